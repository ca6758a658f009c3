// Sprite drawing: one frame of an image onto the back buffer, placed,
// scaled, turned about the unscaled frame's centre and faded.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/compositor.h"
#include "presentation/back_buffer_drawing.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_surface.h"
#include "presentation/surface.h"

namespace {

// Scaled sizes beyond this are cut to it: far larger than the screen, and
// small enough that no conversion overflows.
const float MAX_SCALED_SIDE = 1 << 20;

int32_t ScaleSide(int32_t lSide, float fScale)
{
    if (fScale == 1.0f)
        return lSide;
    // In single precision, as the scale factor is given: 150 x 0.96f is
    // 144 there, where a double product would truncate to 143.
    float v = static_cast<float>(lSide) * fScale;
    if (std::isnan(v))
        return 0;
    if (v > MAX_SCALED_SIDE)
        v = MAX_SCALED_SIDE;
    if (v < -MAX_SCALED_SIDE)
        v = -MAX_SCALED_SIDE;
    return static_cast<int32_t>(v);
}

// An opacity above 1 raises alpha beyond what a mask can: the frame's
// straight alpha is multiplied and clamped into a drawing copy of its own.
SpritePixels* PrepareBoostedFrame(const ImageSurface* pImage, const FrameRect& source, float fAlpha)
{
    int32_t w = source.lRight - source.lLeft, h = source.lBottom - source.lTop;
    uint8_t* pPixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    if (!pPixels)
        return nullptr;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = GetSurfacePixelAddress(&pImage->surface, source.lLeft, source.lTop + y);
        uint8_t* q = pPixels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        memcpy(q, p, static_cast<size_t>(w) * 4);
        for (int32_t x = 0; x < w; ++x) {
            float a = q[x * 4 + 3] * fAlpha;
            q[x * 4 + 3] = static_cast<uint8_t>(a >= 255.0f ? 255 : std::lround(a));
        }
    }
    SpritePixels* pSprite = PrepareSpritePixels(pPixels, w, h, w * 4, false);
    free(pPixels);
    return pSprite;
}

}  // namespace

bool CompositeSpriteOnBackBuffer(ImageSurface* pImage, const FrameRect* pFrame, int32_t x, int32_t y, float fScaleX,
                                 float fScaleY, float fAngle, bool bAlpha, float fAlpha)
{
    if (!pImage)
        return false;
    Surface* pBack = GetBackBuffer();
    if (!pBack)
        return false;
    const Surface& image = pImage->surface;
    FrameRect source = pFrame ? *pFrame : FrameRect{0, 0, image.lWidth, image.lHeight};
    // A rectangle reaching outside the image is cut to it, so no pixel
    // outside the image is ever read.
    if (source.lLeft < 0)
        source.lLeft = 0;
    if (source.lTop < 0)
        source.lTop = 0;
    if (source.lRight > image.lWidth)
        source.lRight = image.lWidth;
    if (source.lBottom > image.lHeight)
        source.lBottom = image.lHeight;
    if (source.lLeft >= source.lRight || source.lTop >= source.lBottom)
        return false;
    int32_t w = source.lRight - source.lLeft, h = source.lBottom - source.lTop;

    SpritePlacement place;
    place.lSourceLeft = source.lLeft;
    place.lSourceTop = source.lTop;
    place.lSourceWidth = w;
    place.lSourceHeight = h;
    place.x = x;
    place.y = y;
    place.lWidth = ScaleSide(w, fScaleX);
    place.lHeight = ScaleSide(h, fScaleY);
    place.fAngle = fAngle;
    // The centre of the unscaled frame placed at (x, y), remainders dropped.
    place.fCentreX = static_cast<double>(x) + (w >> 1);
    place.fCentreY = static_cast<double>(y) + (h >> 1);

    // fAlpha exactly 0 applies no factor at all.
    float fOpacity = 1.0f;
    if (fAlpha != 0.0f)
        fOpacity = fAlpha > 0.0f ? fAlpha : 0.0f;  // a NaN or a negative factor leaves nothing
    if (!(fOpacity > 0.0f))
        return true;

    TargetPixels target = {pBack->pPixels, pBack->lWidth, pBack->lHeight, pBack->lPitch, pBack->nBpp};
    SpritePixels* pBoosted = nullptr;
    const SpritePixels* pSprite;
    if (fOpacity > 1.0f && bAlpha) {
        pBoosted = PrepareBoostedFrame(pImage, source, fOpacity);
        if (!pBoosted)
            return false;
        place.lSourceLeft = 0;
        place.lSourceTop = 0;
        place.fOpacity = 1.0f;
        pSprite = pBoosted;
    } else {
        // A keyed frame is opaque already: more opacity changes nothing.
        place.fOpacity = fOpacity > 1.0f ? 1.0f : fOpacity;
        pSprite = GetDrawingCopy(pImage, !bAlpha);
    }
    int32_t lTop, lBottom;
    bool bOk = CompositeSprite(pSprite, place, target, &lTop, &lBottom);
    MarkSurfaceRows(pBack, lTop, lBottom);
    FreeSpritePixels(pBoosted);
    return bOk;
}
