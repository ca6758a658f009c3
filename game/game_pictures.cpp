#include "game/game_pictures.h"

#include "presentation/image_list.h"
#include "presentation/table_pictures.h"

void DrawFrame(ImageId image, int32_t lFrame, int32_t x, int32_t y, bool bAlpha)
{
    DrawSprite(GetPictureImage(image), GetPictureFrame(image, lFrame), x, y, 1.0f, 1.0f, 0.0f, bAlpha, 1.0f);
}

void DrawWhole(ImageId image, int32_t x, int32_t y, bool bAlpha)
{
    DrawSprite(GetPictureImage(image), nullptr, x, y, 1.0f, 1.0f, 0.0f, bAlpha, 1.0f);
}

void DrawTransformed(ImageId image, int32_t lFrame, int32_t x, int32_t y, float fScale, float fAngle, float fOpacity)
{
    const FrameRect* pFrame = lFrame == WHOLE_IMAGE ? nullptr : GetPictureFrame(image, lFrame);
    DrawSprite(GetPictureImage(image), pFrame, x, y, fScale, fScale, fAngle, true, fOpacity);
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
