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

bool FinishImageSurface(ImageSurface* pImage, bool bDrawnKeyed)
{
    if (!pImage)
        return false;
    FreeSpritePixels(pImage->pBlended);
    FreeSpritePixels(pImage->pKeyed);
    pImage->pBlended = nullptr;
    pImage->pKeyed = nullptr;
    return GetDrawingCopy(pImage, bDrawnKeyed) != nullptr;
}

const SpritePixels* GetDrawingCopy(ImageSurface* pImage, bool bKeyed)
{
    if (!pImage)
        return nullptr;
    SpritePixels*& pCopy = bKeyed ? pImage->pKeyed : pImage->pBlended;
    if (!pCopy) {
        const Surface& s = pImage->surface;
        pCopy = PrepareSpritePixels(s.pPixels, s.lWidth, s.lHeight, s.lPitch, bKeyed);
    }
    return pCopy;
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
