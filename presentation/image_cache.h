// Images (TGA and BMP files with frames stacked vertically), loaded once at
// start and found by name, and the sprite drawing over them.
#pragma once
#include <cstdint>

#include "core/rect.h"
#include "presentation/display.h"

struct ImageSurface;

// One frame of an image, in the image's pixels.
using FrameRect = Rect;

ImageSurface* GetImage(const char* szPath, int32_t lFrames = 1);
const FrameRect* GetFrameRect(const char* szPath, int32_t lFrame);
int32_t GetImageWidth(const char* szPath);
int32_t GetImageHeight(const char* szPath);
void LoadAllImages();
// Frees the memory the loads reuse from one file to the next (the start-up
// list calls it once it is done).
void ReleaseImageLoadBuffers();

// Draws the frame of the image (null: the whole image) onto the back buffer;
// the machine room's (room/real, room/virtual).
bool DrawSpriteOnBackBuffer(ImageSurface* pImage, const FrameRect* pFrame, int32_t x, int32_t y, float fScaleX,
                            float fScaleY, float fAngle, bool bAlpha, float fAlpha);
// The screens make dozens of these calls a frame: with drawing switched off
// they end here, in the caller, before any call is made.
inline bool DrawSprite(ImageSurface* pImage, const FrameRect* pFrame, int32_t x, int32_t y, float fScaleX,
                       float fScaleY, float fAngle, bool bAlpha, float fAlpha)
{
    return IsDrawingSwitchedOff() ||
           DrawSpriteOnBackBuffer(pImage, pFrame, x, y, fScaleX, fScaleY, fAngle, bAlpha, fAlpha);
}
