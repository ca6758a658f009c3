#include "presentation/surface.h"

#include <cstdlib>
#include <cstring>

namespace {

// Larger than any picture of the machine; keeps sizes far from overflow.
const int32_t MAX_SURFACE_SIDE = 32768;

}  // namespace

bool AllocateSurfacePixels(Surface* pSurface, int32_t lWidth, int32_t lHeight, int nBpp)
{
    if (lWidth <= 0 || lHeight <= 0 || lWidth > MAX_SURFACE_SIDE || lHeight > MAX_SURFACE_SIDE)
        return false;
    if (nBpp != 32 && nBpp != 24 && nBpp != 16)
        return false;
    int32_t lPitch = (lWidth * GetBytesPerPixel(nBpp) + 3) & ~3;
    uint8_t* pPixels = static_cast<uint8_t*>(calloc(static_cast<size_t>(lPitch) * static_cast<size_t>(lHeight), 1));
    if (!pPixels)
        return false;
    pSurface->lWidth = lWidth;
    pSurface->lHeight = lHeight;
    pSurface->nBpp = nBpp;
    pSurface->lPitch = lPitch;
    pSurface->pPixels = pPixels;
    ClearSurfaceMark(pSurface);
    return true;
}

void FreeSurfacePixels(Surface* pSurface)
{
    if (!pSurface)
        return;
    free(pSurface->pPixels);
    pSurface->pPixels = nullptr;
}

Surface* CreateSurface(int32_t lWidth, int32_t lHeight, int nBpp)
{
    Surface* pSurface = static_cast<Surface*>(malloc(sizeof(Surface)));
    if (!pSurface)
        return nullptr;
    if (!AllocateSurfacePixels(pSurface, lWidth, lHeight, nBpp)) {
        free(pSurface);
        return nullptr;
    }
    return pSurface;
}

void DestroySurface(Surface* pSurface)
{
    if (!pSurface)
        return;
    FreeSurfacePixels(pSurface);
    free(pSurface);
}

void FindChangedRows(const Surface* pA, const Surface* pB, int32_t lFrom, int32_t lTo, int32_t* pTop, int32_t* pBottom)
{
    size_t nRowBytes = static_cast<size_t>(pA->lWidth) * static_cast<size_t>(GetBytesPerPixel(pA->nBpp));
    lFrom = lFrom < 0 ? 0 : lFrom;
    lTo = lTo > pA->lHeight ? pA->lHeight : lTo;
    int32_t lTop = lFrom;
    while (lTop < lTo && memcmp(GetSurfaceRow(pA, lTop), GetSurfaceRow(pB, lTop), nRowBytes) == 0)
        ++lTop;
    int32_t lBottom = lTo > lTop ? lTo : lTop;
    while (lBottom > lTop && memcmp(GetSurfaceRow(pA, lBottom - 1), GetSurfaceRow(pB, lBottom - 1), nRowBytes) == 0)
        --lBottom;
    *pTop = lTop;
    *pBottom = lBottom;
}
