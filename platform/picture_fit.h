// Where the 800 x 600 picture lands on a screen of another size (scaled to
// fit, aspect kept, centred), and the way back for touches.
#pragma once

struct PictureFit
{
    int nX;
    int nY;
    int nWidth;
    int nHeight;
};

PictureFit FitPicture(int nScreenW, int nScreenH);

// A screen pixel to picture coordinates; positions in the bars beside the
// picture come out below 0 or at 800 / 600 and beyond.
void MapScreenToPicture(const PictureFit& fit, int nScreenX, int nScreenY, int* pX, int* pY);
