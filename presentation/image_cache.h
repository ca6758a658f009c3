// Images (TGA and BMP files with frames stacked vertically), loaded once at
// start and found by name, and the sprite drawing over them.
#pragma once
#include <cstdint>

struct ImageSurface;

// Left, top, right, bottom.
struct FrameRect
{
    int32_t lLeft;
    int32_t lTop;
    int32_t lRight;
    int32_t lBottom;
};

// Started by InitDisplay: seeds the random generator with the calendar
// time (the start-up seeds it again later). The key colour needs no
// setting: each image's keyed drawing copy is made when it loads.
void InitImageCache();

ImageSurface* GetImage(const char* szPath, int32_t lFrames = 1);
const FrameRect* GetFrameRect(const char* szPath, int32_t lFrame);
int32_t GetImageWidth(const char* szPath);
int32_t GetImageHeight(const char* szPath);
void LoadAllImages();

bool DrawSprite(ImageSurface* pImage, const FrameRect* pFrame, int32_t x, int32_t y, float fScaleX, float fScaleY,
                float fAngle, bool bAlpha, float fAlpha);
