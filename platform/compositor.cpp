#include "platform/compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

struct SpritePixels
{
    uint32_t* pData;  // premultiplied 0xAARRGGBB words, rows packed
    int32_t lWidth;
    int32_t lHeight;
};

namespace {

const double PI = 3.14159265358979323846;

uint32_t PremultiplyPixel(uint32_t b, uint32_t g, uint32_t r, uint32_t a)
{
    // Rounded c * a / 255 without a division.
    auto mul = [a](uint32_t c) {
        uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

pixman_format_code_t ChooseTargetFormat(int nBpp)
{
    if (nBpp == 16)
        return PIXMAN_r5g6b5;
    if (nBpp == 24)
        return PIXMAN_r8g8b8;
    return PIXMAN_x8r8g8b8;
}

}  // namespace

SpritePixels* PrepareSpritePixels(const uint8_t* pBgra, int32_t lWidth, int32_t lHeight, int32_t lPitch, bool bKeyed)
{
    if (!pBgra || lWidth <= 0 || lHeight <= 0)
        return nullptr;
    size_t nPixels = static_cast<size_t>(lWidth) * static_cast<size_t>(lHeight);
    uint32_t* pData = static_cast<uint32_t*>(malloc(nPixels * 4));
    if (!pData)
        return nullptr;
    SpritePixels* pSprite = static_cast<SpritePixels*>(malloc(sizeof(SpritePixels)));
    if (!pSprite) {
        free(pData);
        return nullptr;
    }
    for (int32_t y = 0; y < lHeight; ++y) {
        const uint8_t* p = pBgra + static_cast<size_t>(y) * static_cast<size_t>(lPitch);
        uint32_t* q = pData + static_cast<size_t>(y) * static_cast<size_t>(lWidth);
        for (int32_t x = 0; x < lWidth; ++x, p += 4) {
            if (bKeyed) {
                bool bKey = p[0] == 255 && p[1] == 0 && p[2] == 255;
                q[x] = bKey ? 0 : 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            } else {
                q[x] = PremultiplyPixel(p[0], p[1], p[2], p[3]);
            }
        }
    }
    pSprite->pData = pData;
    pSprite->lWidth = lWidth;
    pSprite->lHeight = lHeight;
    return pSprite;
}

void FreeSpritePixels(SpritePixels* pSprite)
{
    if (!pSprite)
        return;
    free(pSprite->pData);
    free(pSprite);
}

bool CompositeSprite(const SpritePixels* pSprite, const SpritePlacement& place, const TargetPixels& target)
{
    if (!pSprite || !target.pPixels || target.lWidth <= 0 || target.lHeight <= 0)
        return false;
    if (place.lSourceLeft < 0 || place.lSourceTop < 0 || place.lSourceWidth <= 0 || place.lSourceHeight <= 0 ||
        place.lSourceLeft + place.lSourceWidth > pSprite->lWidth ||
        place.lSourceTop + place.lSourceHeight > pSprite->lHeight)
        return false;
    if (place.lWidth == 0 || place.lHeight == 0 || !(place.fOpacity > 0.0f))
        return true;

    bool bTransformed =
        place.fAngle != 0.0 || place.lWidth != place.lSourceWidth || place.lHeight != place.lSourceHeight;

    // The composite area on the target.
    int64_t llBoxLeft, llBoxTop, llBoxRight, llBoxBottom;
    pixman_transform transform;
    if (!bTransformed) {
        llBoxLeft = place.x;
        llBoxTop = place.y;
        llBoxRight = static_cast<int64_t>(place.x) + place.lWidth;
        llBoxBottom = static_cast<int64_t>(place.y) + place.lHeight;
    } else {
        double fRad = place.fAngle * PI / 180.0;
        double c = std::cos(fRad), s = std::sin(fRad);
        double cx = place.fCentreX, cy = place.fCentreY;
        // Corners of the scaled frame, turned about the centre.
        double fMinX = HUGE_VAL, fMinY = HUGE_VAL, fMaxX = -HUGE_VAL, fMaxY = -HUGE_VAL;
        const double cornersX[4] = {0.0, 1.0, 0.0, 1.0};
        const double cornersY[4] = {0.0, 0.0, 1.0, 1.0};
        for (int i = 0; i < 4; ++i) {
            double px = place.x + cornersX[i] * place.lWidth - cx;
            double py = place.y + cornersY[i] * place.lHeight - cy;
            double qx = cx + c * px - s * py;
            double qy = cy + s * px + c * py;
            fMinX = std::min(fMinX, qx);
            fMaxX = std::max(fMaxX, qx);
            fMinY = std::min(fMinY, qy);
            fMaxY = std::max(fMaxY, qy);
        }
        if (!std::isfinite(fMinX) || !std::isfinite(fMinY) || !std::isfinite(fMaxX) || !std::isfinite(fMaxY))
            return false;
        fMinX = std::max(std::floor(fMinX), 0.0);
        fMinY = std::max(std::floor(fMinY), 0.0);
        fMaxX = std::min(std::ceil(fMaxX), static_cast<double>(target.lWidth));
        fMaxY = std::min(std::ceil(fMaxY), static_cast<double>(target.lHeight));
        if (fMinX >= fMaxX || fMinY >= fMaxY)
            return true;
        llBoxLeft = static_cast<int32_t>(fMinX);
        llBoxTop = static_cast<int32_t>(fMinY);
        llBoxRight = static_cast<int32_t>(fMaxX);
        llBoxBottom = static_cast<int32_t>(fMaxY);

        // Target position to sprite position: undo the turn, the placement
        // and the scale.
        double kx = static_cast<double>(place.lSourceWidth) / place.lWidth;
        double ky = static_cast<double>(place.lSourceHeight) / place.lHeight;
        pixman_f_transform f;
        f.m[0][0] = kx * c;
        f.m[0][1] = kx * s;
        f.m[0][2] = kx * (cx - c * cx - s * cy - place.x);
        f.m[1][0] = -ky * s;
        f.m[1][1] = ky * c;
        f.m[1][2] = ky * (cy + s * cx - c * cy - place.y);
        f.m[2][0] = 0.0;
        f.m[2][1] = 0.0;
        f.m[2][2] = 1.0;
        if (!pixman_transform_from_pixman_f_transform(&transform, &f))
            return false;
    }
    // Clipped areas are the drawing layer's to cut; keep the numbers small.
    llBoxLeft = std::max<int64_t>(llBoxLeft, 0);
    llBoxTop = std::max<int64_t>(llBoxTop, 0);
    llBoxRight = std::min<int64_t>(llBoxRight, target.lWidth);
    llBoxBottom = std::min<int64_t>(llBoxBottom, target.lHeight);
    if (llBoxLeft >= llBoxRight || llBoxTop >= llBoxBottom)
        return true;
    int32_t lLeft = static_cast<int32_t>(llBoxLeft), lTop = static_cast<int32_t>(llBoxTop);
    int32_t lAreaWidth = static_cast<int32_t>(llBoxRight - llBoxLeft);
    int32_t lAreaHeight = static_cast<int32_t>(llBoxBottom - llBoxTop);

    uint32_t* pFrameBits = pSprite->pData + static_cast<size_t>(place.lSourceTop) * pSprite->lWidth + place.lSourceLeft;
    pixman_image_t* pSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, place.lSourceWidth, place.lSourceHeight,
                                                       pFrameBits, pSprite->lWidth * 4);
    pixman_image_t* pTarget = pixman_image_create_bits(ChooseTargetFormat(target.nBpp), target.lWidth, target.lHeight,
                                                       reinterpret_cast<uint32_t*>(target.pPixels), target.lPitch);
    pixman_image_t* pMask = nullptr;
    if (place.fOpacity < 1.0f) {
        uint16_t wAlpha = static_cast<uint16_t>(std::lround(place.fOpacity * 65535.0f));
        pixman_color_t colour = {wAlpha, wAlpha, wAlpha, wAlpha};
        pMask = pixman_image_create_solid_fill(&colour);
    }
    bool bOk = pSource && pTarget && (place.fOpacity >= 1.0f || pMask);
    if (bOk) {
        if (bTransformed) {
            pixman_image_set_transform(pSource, &transform);
            pixman_image_set_filter(pSource, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            // Unturned, the area drawn is the destination rectangle itself:
            // its edge pixels take the frame's edge colours rather than
            // fading into the transparent outside.
            if (place.fAngle == 0.0)
                pixman_image_set_repeat(pSource, PIXMAN_REPEAT_PAD);
            // Source and target share one coordinate space through the transform.
            pixman_image_composite32(PIXMAN_OP_OVER, pSource, pMask, pTarget, lLeft, lTop, 0, 0, lLeft, lTop,
                                     lAreaWidth, lAreaHeight);
        } else {
            int32_t lSourceX = static_cast<int32_t>(llBoxLeft - place.x);
            int32_t lSourceY = static_cast<int32_t>(llBoxTop - place.y);
            pixman_image_composite32(PIXMAN_OP_OVER, pSource, pMask, pTarget, lSourceX, lSourceY, 0, 0, lLeft, lTop,
                                     lAreaWidth, lAreaHeight);
        }
    }
    if (pMask)
        pixman_image_unref(pMask);
    if (pTarget)
        pixman_image_unref(pTarget);
    if (pSource)
        pixman_image_unref(pSource);
    return bOk;
}
