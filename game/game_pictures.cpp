#include "game/game_pictures.h"

#include "platform/drawing_switch.h"
#include "presentation/image_cache.h"
#include "presentation/table_pictures.h"

// With drawing switched off the frames are not even looked up: the
// screens draw dozens a frame.
void DrawFrame(ImageSurface* pImage, const char* szPath, int32_t lFrame, int32_t x, int32_t y, bool bAlpha)
{
    if (IsDrawingSwitchedOff())
        return;
    DrawSprite(pImage, GetFrameRect(szPath, lFrame), x, y, 1.0f, 1.0f, 0.0f, bAlpha, 1.0f);
}

void DrawWhole(ImageSurface* pImage, int32_t x, int32_t y, bool bAlpha)
{
    if (IsDrawingSwitchedOff())
        return;
    DrawSprite(pImage, nullptr, x, y, 1.0f, 1.0f, 0.0f, bAlpha, 1.0f);
}

void DrawTransformed(ImageSurface* pImage, const char* szPath, int32_t lFrame, int32_t x, int32_t y, float fScale,
                     float fAngle, float fOpacity)
{
    if (IsDrawingSwitchedOff())
        return;
    const FrameRect* pFrame = lFrame == WHOLE_IMAGE ? nullptr : GetFrameRect(szPath, lFrame);
    DrawSprite(pImage, pFrame, x, y, fScale, fScale, fAngle, true, fOpacity);
}

void RestoreBackground()
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
}

void RestoreBackground(const LayoutBox& box, bool bKeyed)
{
    ClipWindow clip = {box.lLeft, box.lRight, box.lTop, box.lBottom};
    BlitSurface(&infoPlayBackground, 0, 0, 0, &clip, bKeyed);
}
