#include "game/game_pictures.h"

#include "presentation/image_cache.h"
#include "presentation/table_pictures.h"

void DrawFrame(ImageSurface* pImage, const char* szPath, int32_t lFrame, int32_t x, int32_t y, bool bAlpha)
{
    DrawSprite(pImage, GetFrameRect(szPath, lFrame), x, y, 1.0f, 1.0f, 0.0f, bAlpha, 1.0f);
}

void DrawWhole(ImageSurface* pImage, int32_t x, int32_t y)
{
    DrawSprite(pImage, nullptr, x, y, 1.0f, 1.0f, 0.0f, true, 1.0f);
}

void RestoreBackground()
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
}

void RestoreBackground(const LayoutBox& box)
{
    ClipWindow clip = {box.lLeft, box.lRight, box.lTop, box.lBottom};
    BlitSurface(&infoPlayBackground, 0, 0, 0, &clip, false);
}
