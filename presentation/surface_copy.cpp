#include "presentation/surface_copy.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct CopyArea
{
    int32_t lSourceX;
    int32_t lSourceY;
    int32_t lTargetX;
    int32_t lTargetY;
    int32_t lWidth;
    int32_t lHeight;
};

// Cuts a copy to both surfaces; false when nothing is left.
bool CutCopy(const Surface* pSource, const Rect& source, const Surface* pTarget, int32_t x, int32_t y, CopyArea* pArea)
{
    if (!pSource || !pTarget || !pSource->pPixels || !pTarget->pPixels || pSource->nBpp != pTarget->nBpp)
        return false;
    // 64-bit so that far-off coordinates cannot overflow.
    int64_t sl = source.lLeft, st = source.lTop, sr = source.lRight, sb = source.lBottom;
    int64_t tx = x, ty = y;
    // The source surface.
    if (sl < 0) {
        tx -= sl;
        sl = 0;
    }
    if (st < 0) {
        ty -= st;
        st = 0;
    }
    sr = std::min<int64_t>(sr, pSource->lWidth);
    sb = std::min<int64_t>(sb, pSource->lHeight);
    // The target surface.
    if (tx < 0) {
        sl -= tx;
        tx = 0;
    }
    if (ty < 0) {
        st -= ty;
        ty = 0;
    }
    sr = std::min<int64_t>(sr, sl + (pTarget->lWidth - tx));
    sb = std::min<int64_t>(sb, st + (pTarget->lHeight - ty));
    if (sl >= sr || st >= sb)
        return false;
    pArea->lSourceX = static_cast<int32_t>(sl);
    pArea->lSourceY = static_cast<int32_t>(st);
    pArea->lTargetX = static_cast<int32_t>(tx);
    pArea->lTargetY = static_cast<int32_t>(ty);
    pArea->lWidth = static_cast<int32_t>(sr - sl);
    pArea->lHeight = static_cast<int32_t>(sb - st);
    return true;
}

template <int BPP> void CopyKeyedRows(const Surface* pSource, Surface* pTarget, const CopyArea& area, uint32_t dwKey)
{
    constexpr int BYTES = BPP / 8;
    for (int32_t row = 0; row < area.lHeight; ++row) {
        const uint8_t* p = GetSurfacePixelAddress(pSource, area.lSourceX, area.lSourceY + row);
        uint8_t* q = GetSurfacePixelAddress(pTarget, area.lTargetX, area.lTargetY + row);
        if constexpr (BPP == 32) {
            // Whole words, the fourth byte left out of the comparison.
            int32_t i = 0;
#if defined(__SSE2__)
            const __m128i vLow = _mm_set1_epi32(0xFFFFFF);
            const __m128i vKey = _mm_set1_epi32(static_cast<int32_t>(dwKey));
            for (; i + 4 <= area.lWidth; i += 4) {
                __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i * 4));
                __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i * 4));
                __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(s, vLow), vKey);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q + i * 4),
                                 _mm_or_si128(_mm_and_si128(isKey, d), _mm_andnot_si128(isKey, s)));
            }
#endif
            for (; i < area.lWidth; ++i) {
                uint32_t w;
                memcpy(&w, p + i * 4, 4);
                if ((w & 0xFFFFFFu) != dwKey)
                    memcpy(q + i * 4, &w, 4);
            }
        } else {
            for (int32_t i = 0; i < area.lWidth; ++i, p += BYTES, q += BYTES) {
                if (ReadRawPixel(p, BPP) != dwKey)
                    memcpy(q, p, BYTES);
            }
        }
    }
}

}  // namespace

void CopySurfaceRect(const Surface* pSource, const Rect& source, Surface* pTarget, int32_t x, int32_t y)
{
    CopyArea area;
    if (!CutCopy(pSource, source, pTarget, x, y, &area))
        return;
    MarkSurfaceRows(pTarget, area.lTargetY, area.lTargetY + area.lHeight);
    size_t nBytes = static_cast<size_t>(area.lWidth) * GetBytesPerPixel(pSource->nBpp);
    for (int32_t row = 0; row < area.lHeight; ++row)
        memmove(GetSurfacePixelAddress(pTarget, area.lTargetX, area.lTargetY + row),
                GetSurfacePixelAddress(pSource, area.lSourceX, area.lSourceY + row), nBytes);
}

void CopySurfaceRectKeyed(const Surface* pSource, const Rect& source, Surface* pTarget, int32_t x, int32_t y,
                          uint32_t dwKey)
{
    CopyArea area;
    if (!CutCopy(pSource, source, pTarget, x, y, &area))
        return;
    MarkSurfaceRows(pTarget, area.lTargetY, area.lTargetY + area.lHeight);
    if (pSource->nBpp == 32)
        CopyKeyedRows<32>(pSource, pTarget, area, dwKey & 0xFFFFFFu);
    else if (pSource->nBpp == 24)
        CopyKeyedRows<24>(pSource, pTarget, area, dwKey & 0xFFFFFFu);
    else
        CopyKeyedRows<16>(pSource, pTarget, area, dwKey & 0xFFFFu);
}

void FillSurfaceRect(Surface* pTarget, const Rect& area, uint32_t dwPixel)
{
    if (!pTarget || !pTarget->pPixels)
        return;
    Rect cut = area;
    if (!CutRect(&cut, {0, 0, pTarget->lWidth, pTarget->lHeight}))
        return;
    int32_t l = cut.lLeft, t = cut.lTop, r = cut.lRight, b = cut.lBottom;
    MarkSurfaceRows(pTarget, t, b);
    int nBytes = GetBytesPerPixel(pTarget->nBpp);
    uint8_t pattern[4];
    WriteRawPixel(pattern, pTarget->nBpp, dwPixel);
    for (int32_t y = t; y < b; ++y) {
        uint8_t* q = GetSurfacePixelAddress(pTarget, l, y);
        if (pTarget->nBpp == 32) {
            // The whole value goes in, as a colour fill writes the word.
            for (int32_t x = l; x < r; ++x, q += 4)
                memcpy(q, &dwPixel, 4);
        } else {
            for (int32_t x = l; x < r; ++x, q += nBytes)
                memcpy(q, pattern, static_cast<size_t>(nBytes));
        }
    }
}
