#include "presentation/image_surface.h"

#include <cstdlib>

#include "platform/compositor.h"

ImageSurface* CreateImageSurface(int32_t lWidth, int32_t lHeight)
{
    ImageSurface* pImage = static_cast<ImageSurface*>(malloc(sizeof(ImageSurface)));
    if (!pImage)
        return nullptr;
    if (!AllocateSurfacePixels(&pImage->surface, lWidth, lHeight, 32)) {
        free(pImage);
        return nullptr;
    }
    pImage->pBlended = nullptr;
    pImage->pKeyed = nullptr;
    return pImage;
}

bool FinishImageSurface(ImageSurface* pImage)
{
    if (!pImage)
        return false;
    const Surface& s = pImage->surface;
    FreeSpritePixels(pImage->pBlended);
    FreeSpritePixels(pImage->pKeyed);
    pImage->pBlended = PrepareSpritePixels(s.pPixels, s.lWidth, s.lHeight, s.lPitch, false);
    pImage->pKeyed = PrepareSpritePixels(s.pPixels, s.lWidth, s.lHeight, s.lPitch, true);
    return pImage->pBlended && pImage->pKeyed;
}

void DestroyImageSurface(ImageSurface* pImage)
{
    if (!pImage)
        return;
    FreeSpritePixels(pImage->pBlended);
    FreeSpritePixels(pImage->pKeyed);
    FreeSurfacePixels(&pImage->surface);
    free(pImage);
}
