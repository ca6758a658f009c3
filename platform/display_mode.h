// The display mode of the one screen: the 800 x 600 picture at a depth.
// The frames themselves go out through the window (ShowFramePixels).
#pragma once

enum DisplayModeResult
{
    DISPLAY_MODE_SET = 0,
    DISPLAY_MODE_REFUSED = 1,  // this size or depth is not offered
};

// Takes the screen at nWidth x nHeight and nBpp bits per pixel. The window
// shows 32, 24 and 16-bit pictures of 800 x 600; every other mode is refused.
// The machine room's (room/real, room/virtual).
int SetDisplayMode(int nWidth, int nHeight, int nBpp);

// Gives the screen back; harmless when no mode is set.
void ReleaseDisplayMode();
