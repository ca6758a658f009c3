#include "platform/compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/compositing_operators.h"

// A stretch of one sprite row that is not wholly transparent: copied as it
// is when every pixel in it is opaque, else blended.
struct SpriteRun
{
    int32_t lStart;
    int32_t lEnd;
    bool bOpaque;
};

struct SpritePixels
{
    uint32_t* pData;  // premultiplied 0xAARRGGBB words, rows packed
    int32_t lWidth;
    int32_t lHeight;
    // The runs of row y, left to right, are pRuns[pRowRuns[y]] up to
    // pRuns[pRowRuns[y + 1]]; what lies between them is transparent.
    SpriteRun* pRuns;
    int32_t* pRowRuns;
};

namespace {

const double PI = 3.14159265358979323846;

// Opaque stretches shorter than this are blended with their neighbours
// rather than copied: a copy call costs more than it saves on a few pixels.
const int32_t MIN_COPIED_RUN = 8;
// Transparent gaps up to this long stay inside a blended run: blending a
// transparent pixel leaves the target as it was.
const int32_t MAX_BLENDED_GAP = 4;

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

// The first index from x below lEnd whose pixel passes fnOne; fnLanes is
// the same test on four pixels at once, giving all ones in each lane that
// passes. Sprites are mostly long stretches of one kind.
template <typename Lanes, typename One>
int32_t FindFirstPixel(const uint32_t* pRow, int32_t x, int32_t lEnd, Lanes fnLanes, One fnOne)
{
#if defined(__SSE2__)
    for (; x + 4 <= lEnd; x += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + x));
        int nMask = _mm_movemask_ps(_mm_castsi128_ps(fnLanes(v)));
        if (nMask)
            return x + __builtin_ctz(static_cast<unsigned>(nMask));
    }
#else
    (void)fnLanes;
#endif
    while (x < lEnd && !fnOne(pRow[x]))
        ++x;
    return x;
}

#if defined(__SSE2__)
using PixelLanes = __m128i;
inline __m128i ZeroLanes(__m128i v)
{
    return _mm_cmpeq_epi32(v, _mm_setzero_si128());
}
inline __m128i OpaqueLanes(__m128i v)
{
    return _mm_cmpeq_epi32(_mm_srli_epi32(v, 24), _mm_set1_epi32(0xFF));
}
inline __m128i NotLanes(__m128i v)
{
    return _mm_xor_si128(v, _mm_set1_epi32(-1));
}
#else
using PixelLanes = int;
inline int ZeroLanes(int v) { return v; }
inline int OpaqueLanes(int v) { return v; }
inline int NotLanes(int v) { return v; }
#endif

int32_t FindVisible(const uint32_t* pRow, int32_t x, int32_t lEnd)
{
    return FindFirstPixel(
        pRow, x, lEnd, [](PixelLanes v) { return NotLanes(ZeroLanes(v)); }, [](uint32_t p) { return p != 0; });
}

int32_t FindTransparent(const uint32_t* pRow, int32_t x, int32_t lEnd)
{
    return FindFirstPixel(pRow, x, lEnd, ZeroLanes, [](uint32_t p) { return p == 0; });
}

int32_t FindOpaque(const uint32_t* pRow, int32_t x, int32_t lEnd)
{
    return FindFirstPixel(pRow, x, lEnd, OpaqueLanes, [](uint32_t p) { return (p >> 24) == 0xFF; });
}

int32_t FindNotOpaque(const uint32_t* pRow, int32_t x, int32_t lEnd)
{
    return FindFirstPixel(
        pRow, x, lEnd, [](PixelLanes v) { return NotLanes(OpaqueLanes(v)); },
        [](uint32_t p) { return (p >> 24) != 0xFF; });
}

// The runs of one row, written to pOut. Returns how many.
int32_t SplitRowIntoRuns(const uint32_t* pRow, int32_t lWidth, SpriteRun* pOut)
{
    int32_t n = 0;
    auto Emit = [&](int32_t lStart, int32_t lEnd, bool bOpaque) { pOut[n++] = {lStart, lEnd, bOpaque}; };
    int32_t x = 0;
    while ((x = FindVisible(pRow, x, lWidth)) < lWidth) {
        // A stretch of visible pixels with its short gaps.
        int32_t lStart = x, lEnd = x;
        for (;;) {
            x = lEnd = FindTransparent(pRow, x, lWidth);
            int32_t g = FindVisible(pRow, x, lWidth);
            if (g == lWidth || g - x > MAX_BLENDED_GAP)
                break;
            x = g;
        }
        // Long enough opaque stretches inside it are copied, the rest blended.
        int32_t lBlendFrom = lStart;
        for (int32_t i = lStart; (i = FindOpaque(pRow, i, lEnd)) < lEnd;) {
            int32_t j = FindNotOpaque(pRow, i, lEnd);
            if (j - i >= MIN_COPIED_RUN) {
                if (i > lBlendFrom)
                    Emit(lBlendFrom, i, false);
                Emit(i, j, true);
                lBlendFrom = j;
            }
            i = j;
        }
        if (lEnd > lBlendFrom)
            Emit(lBlendFrom, lEnd, false);
    }
    return n;
}

bool BuildRuns(SpritePixels* pSprite)
{
    const int32_t w = pSprite->lWidth, h = pSprite->lHeight;
    pSprite->pRowRuns = static_cast<int32_t*>(malloc((static_cast<size_t>(h) + 1) * sizeof(int32_t)));
    if (!pSprite->pRowRuns)
        return false;
    // One pass: the list grows as needed; a row has at most w runs.
    size_t nCapacity = static_cast<size_t>(h) * 2 + static_cast<size_t>(w) + 1;
    pSprite->pRuns = static_cast<SpriteRun*>(malloc(nCapacity * sizeof(SpriteRun)));
    if (!pSprite->pRuns)
        return false;
    int32_t lTotal = 0;
    for (int32_t y = 0; y < h; ++y) {
        if (static_cast<size_t>(lTotal) + static_cast<size_t>(w) + 1 > nCapacity) {
            nCapacity = nCapacity * 2 + static_cast<size_t>(w);
            SpriteRun* pGrown = static_cast<SpriteRun*>(realloc(pSprite->pRuns, nCapacity * sizeof(SpriteRun)));
            if (!pGrown)
                return false;
            pSprite->pRuns = pGrown;
        }
        pSprite->pRowRuns[y] = lTotal;
        lTotal += SplitRowIntoRuns(pSprite->pData + static_cast<size_t>(y) * w, w, pSprite->pRuns + lTotal);
    }
    pSprite->pRowRuns[h] = lTotal;
    return true;
}

// The blend of the drawing layer's source-over, to the bit: every byte of the
// target, the fourth included, becomes s + d x (255 - sa) / 255, the product
// rounded as x * a / 255 = (t + (t >> 8)) >> 8 with t = x * a + 128, and
// the sum saturated. With a fade m below 255 the source is first multiplied
// by m the same way.
#if defined(__SSE2__)
inline __m128i MultiplyLanes(__m128i x, __m128i a)
{
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x0080));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
}

inline __m128i SpreadAlpha(__m128i x)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Four pixels; the source lanes already faded.
inline __m128i BlendLanes(__m128i sLow, __m128i sHigh, __m128i d)
{
    const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(0x00FF);
    __m128i dLow = MultiplyLanes(_mm_unpacklo_epi8(d, zero), _mm_xor_si128(SpreadAlpha(sLow), ff));
    __m128i dHigh = MultiplyLanes(_mm_unpackhi_epi8(d, zero), _mm_xor_si128(SpreadAlpha(sHigh), ff));
    return _mm_adds_epu8(_mm_packus_epi16(sLow, sHigh), _mm_packus_epi16(dLow, dHigh));
}
#else
inline uint32_t MultiplyChannel(uint32_t x, uint32_t a)
{
    uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t MultiplyPixel(uint32_t p, uint32_t a)
{
    return MultiplyChannel(p & 0xFF, a) | (MultiplyChannel((p >> 8) & 0xFF, a) << 8) |
           (MultiplyChannel((p >> 16) & 0xFF, a) << 16) | (MultiplyChannel(p >> 24, a) << 24);
}

inline uint32_t BlendPixel(uint32_t s, uint32_t d)
{
    uint32_t d2 = MultiplyPixel(d, 255 - (s >> 24));
    uint32_t out = 0;
    for (int nShift = 0; nShift < 32; nShift += 8) {
        uint32_t c = ((s >> nShift) & 0xFF) + ((d2 >> nShift) & 0xFF);
        out |= (c > 255 ? 255 : c) << nShift;
    }
    return out;
}
#endif

void BlendRow(const uint32_t* pSource, uint32_t* pTarget, int32_t n)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pTarget + i));
        __m128i out = BlendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpackhi_epi8(s, zero), d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pTarget + i), out);
    }
    for (; i < n; ++i) {
        __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(pSource[i])), zero);
        __m128i d = _mm_cvtsi32_si128(static_cast<int32_t>(pTarget[i]));
        pTarget[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(BlendLanes(s, zero, d)));
    }
#else
    for (; i < n; ++i)
        pTarget[i] = BlendPixel(pSource[i], pTarget[i]);
#endif
}

void BlendRowFaded(const uint32_t* pSource, uint32_t* pTarget, int32_t n, uint32_t m)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i fade = _mm_set1_epi16(static_cast<int16_t>(m));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pTarget + i));
        __m128i sLow = MultiplyLanes(_mm_unpacklo_epi8(s, zero), fade);
        __m128i sHigh = MultiplyLanes(_mm_unpackhi_epi8(s, zero), fade);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pTarget + i), BlendLanes(sLow, sHigh, d));
    }
    for (; i < n; ++i) {
        __m128i s = MultiplyLanes(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(pSource[i])), zero), fade);
        __m128i d = _mm_cvtsi32_si128(static_cast<int32_t>(pTarget[i]));
        pTarget[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(BlendLanes(s, zero, d)));
    }
#else
    for (; i < n; ++i)
        pTarget[i] = BlendPixel(MultiplyPixel(pSource[i], m), pTarget[i]);
#endif
}

// The fade as the drawing layer's solid mask holds it: 16 bits cut to 8.
uint32_t FadeOf(float fOpacity)
{
    if (fOpacity >= 1.0f)
        return 255;
    return static_cast<uint16_t>(std::lround(fOpacity * 65535.0f)) >> 8;
}

struct Area
{
    int32_t lLeft;
    int32_t lTop;
    int32_t lWidth;
    int32_t lHeight;
};

// An unturned sprite at its own size onto 32 bits, run by run: transparent
// stretches are skipped, opaque ones copied, the rest blended.
void DrawRuns(const SpritePixels* pSprite, const SpritePlacement& place, const Area& area, const TargetPixels& target)
{
    uint32_t m = FadeOf(place.fOpacity);
    int32_t lSourceX = place.lSourceLeft + (area.lLeft - place.x);
    int32_t lSourceEnd = lSourceX + area.lWidth;
    int32_t lShift = area.lLeft - lSourceX;  // target x of a source x
    for (int32_t row = 0; row < area.lHeight; ++row) {
        int32_t lSourceY = place.lSourceTop + (area.lTop + row - place.y);
        const uint32_t* pSourceRow = pSprite->pData + static_cast<size_t>(lSourceY) * pSprite->lWidth;
        uint32_t* pTargetRow = reinterpret_cast<uint32_t*>(target.pPixels + static_cast<size_t>(area.lTop + row) *
                                                                                static_cast<size_t>(target.lPitch)) +
                               lShift;
        const SpriteRun* pRun = pSprite->pRuns + pSprite->pRowRuns[lSourceY];
        const SpriteRun* pEnd = pSprite->pRuns + pSprite->pRowRuns[lSourceY + 1];
        for (; pRun < pEnd && pRun->lStart < lSourceEnd; ++pRun) {
            int32_t s = std::max(pRun->lStart, lSourceX), e = std::min(pRun->lEnd, lSourceEnd);
            if (s >= e)
                continue;
            if (m < 255)
                BlendRowFaded(pSourceRow + s, pTargetRow + s, e - s, m);
            else if (pRun->bOpaque)
                memcpy(pTargetRow + s, pSourceRow + s, static_cast<size_t>(e - s) * 4);
            else
                BlendRow(pSourceRow + s, pTargetRow + s, e - s);
        }
    }
}

// The part of the frame that holds any visible pixel, in frame
// coordinates (right and bottom inclusive); false when it has none.
bool FindVisibleBounds(const SpritePixels* pSprite, const SpritePlacement& place, int32_t* pLeft, int32_t* pTop,
                       int32_t* pRight, int32_t* pBottom)
{
    int32_t lLeft = INT32_MAX, lRight = INT32_MIN, lTop = -1, lBottom = -1;
    int32_t lFrameEnd = place.lSourceLeft + place.lSourceWidth;
    for (int32_t row = 0; row < place.lSourceHeight; ++row) {
        int32_t y = place.lSourceTop + row;
        const SpriteRun* pRun = pSprite->pRuns + pSprite->pRowRuns[y];
        const SpriteRun* pEnd = pSprite->pRuns + pSprite->pRowRuns[y + 1];
        bool bAny = false;
        for (; pRun < pEnd && pRun->lStart < lFrameEnd; ++pRun) {
            int32_t s = std::max(pRun->lStart, place.lSourceLeft), e = std::min(pRun->lEnd, lFrameEnd);
            if (s >= e)
                continue;
            bAny = true;
            lLeft = std::min(lLeft, s);
            lRight = std::max(lRight, e - 1);
        }
        if (bAny) {
            if (lTop < 0)
                lTop = row;
            lBottom = row;
        }
    }
    if (lTop < 0)
        return false;
    *pLeft = lLeft - place.lSourceLeft;
    *pRight = lRight - place.lSourceLeft;
    *pTop = lTop;
    *pBottom = lBottom;
    return true;
}

// The target columns [*pLeft, *pRight) of one row whose pixel centres map,
// through u = a x + b, into [fLow, fHigh), widened by a pixel each side.
void CutColumns(double a, double b, double fLow, double fHigh, int32_t* pLeft, int32_t* pRight)
{
    if (std::fabs(a) < 1e-12) {
        if (b < fLow || b >= fHigh)
            *pRight = *pLeft;
        return;
    }
    double x0 = (fLow - b) / a, x1 = (fHigh - b) / a;
    if (x0 > x1)
        std::swap(x0, x1);
    // x is a pixel centre: column c has its centre at c + 0.5.
    double c0 = std::floor(x0 - 0.5) - 1.0, c1 = std::ceil(x1 - 0.5) + 2.0;
    if (c0 > *pLeft)
        *pLeft = c0 >= *pRight ? *pRight : static_cast<int32_t>(c0);
    if (c1 < *pRight)
        *pRight = c1 <= *pLeft ? *pLeft : static_cast<int32_t>(c1);
}

#if defined(__SSE2__)
// One bilinear sample at the 16.16 point (x, y), as the drawing layer takes
// it: the four pixel centres around the point, weights of 7 bits, and
// outside the frame transparent pixels or, with bPad, the nearest edge
// pixel. The vertical then horizontal sums are exact, so the result is the
// drawing layer's single truncation of the weighted sum.
inline __m128i SampleBilinear(const uint32_t* pFrame, int32_t lStride, int32_t w, int32_t h, int32_t x, int32_t y,
                              bool bPad)
{
    int32_t x1 = x - 0x8000, y1 = y - 0x8000;
    int32_t wx = (x1 >> 9) & 0x7F, wy = (y1 >> 9) & 0x7F;
    int32_t ix = x1 >> 16, iy = y1 >> 16;
    uint32_t tl, tr, bl, br;
    if (ix >= 0 && iy >= 0 && ix < w - 1 && iy < h - 1) {
        const uint32_t* p = pFrame + static_cast<std::ptrdiff_t>(iy) * lStride + ix;
        tl = p[0];
        tr = p[1];
        bl = p[lStride];
        br = p[lStride + 1];
    } else {
        auto At = [&](int32_t px, int32_t py) -> uint32_t {
            if (bPad) {
                px = std::clamp(px, 0, w - 1);
                py = std::clamp(py, 0, h - 1);
            } else if (px < 0 || py < 0 || px >= w || py >= h) {
                return 0;
            }
            return pFrame[static_cast<std::ptrdiff_t>(py) * lStride + px];
        };
        tl = At(ix, iy);
        tr = At(ix + 1, iy);
        bl = At(ix, iy + 1);
        br = At(ix + 1, iy + 1);
    }
    if ((tl | tr | bl | br) == 0)
        return _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(tl)), _mm_cvtsi32_si128(static_cast<int32_t>(tr))),
        zero);
    __m128i bottom = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(bl)), _mm_cvtsi32_si128(static_cast<int32_t>(br))),
        zero);
    __m128i column = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<int16_t>(128 - wy))),
                                   _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<int16_t>(wy))));
    // Left and right sums side by side per channel, then weighed.
    __m128i pairs = _mm_unpacklo_epi16(column, _mm_srli_si128(column, 8));
    __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32((wx << 16) | (128 - wx)));
    sum = _mm_srli_epi32(sum, 14);
    // Back to 16-bit lanes, as BlendLanes takes a pixel.
    return _mm_packs_epi32(sum, zero);
}

// A turned or scaled sprite onto 32 bits, pixel by pixel as the drawing
// layer resamples it, only where it can show: a target pixel whose four
// samples all lie on transparent pixels of the frame keeps what it has, so
// each row is cut to the columns whose samples reach the frame's visible
// part.
void DrawResampled(const SpritePixels* pSprite, const SpritePlacement& place, const pixman_f_transform& f,
                   const pixman_transform& transform, const Area& area, const TargetPixels& target)
{
    int32_t lLeft, lTop, lRight, lBottom;
    if (!FindVisibleBounds(pSprite, place, &lLeft, &lTop, &lRight, &lBottom))
        return;
    // Samples at u pick columns floor(u - 0.5) and the next: they meet the
    // visible columns when u lies in [left - 0.5, right + 1.5). A pixel more
    // each side covers the fixed-point rounding of the positions.
    const double fLowU = lLeft - 1.5, fHighU = lRight + 2.5;
    const double fLowV = lTop - 1.5, fHighV = lBottom + 2.5;
    const bool bPad = place.fAngle == 0.0;
    const uint32_t m = FadeOf(place.fOpacity);
    const __m128i fade = _mm_set1_epi16(static_cast<int16_t>(m));
    const __m128i zero = _mm_setzero_si128();
    const uint32_t* pFrame =
        pSprite->pData + static_cast<size_t>(place.lSourceTop) * pSprite->lWidth + place.lSourceLeft;
    const pixman_fixed_t ux = transform.matrix[0][0], uy = transform.matrix[1][0];
    for (int32_t y = area.lTop; y < area.lTop + area.lHeight; ++y) {
        double yc = y + 0.5;
        int32_t l = area.lLeft, r = area.lLeft + area.lWidth;
        CutColumns(f.m[0][0], f.m[0][1] * yc + f.m[0][2], fLowU, fHighU, &l, &r);
        CutColumns(f.m[1][0], f.m[1][1] * yc + f.m[1][2], fLowV, fHighV, &l, &r);
        if (l >= r)
            continue;
        // The sample point of the row's first pixel centre; each pixel
        // further adds the first column of the matrix.
        pixman_vector v = {
            {pixman_int_to_fixed(l) + pixman_fixed_1 / 2, pixman_int_to_fixed(y) + pixman_fixed_1 / 2, pixman_fixed_1}};
        if (!pixman_transform_point_3d(&transform, &v))
            continue;
        pixman_fixed_t sx = v.vector[0], sy = v.vector[1];
        uint32_t* pRow =
            reinterpret_cast<uint32_t*>(target.pPixels + static_cast<size_t>(y) * static_cast<size_t>(target.lPitch));
        for (int32_t x = l; x < r; ++x, sx += ux, sy += uy) {
            __m128i s = SampleBilinear(pFrame, pSprite->lWidth, place.lSourceWidth, place.lSourceHeight, sx, sy, bPad);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(s, zero)) == 0xFFFF)
                continue;
            if (m < 255)
                s = MultiplyLanes(s, fade);
            __m128i d = _mm_cvtsi32_si128(static_cast<int32_t>(pRow[x]));
            pRow[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(BlendLanes(s, zero, d)));
        }
    }
}
#endif

// One row of the opaque drawing copy: magenta transparent, every other
// pixel made opaque.
void PrepareKeyedRow(const uint8_t* p, int32_t lWidth, uint32_t* q)
{
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i vChannels = _mm_set1_epi32(0xFFFFFF), vKey = _mm_set1_epi32(0xFF00FF);
    const __m128i vOpaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    for (; x + 4 <= lWidth; x += 4) {
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x * 4));
        __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(w, vChannels), vKey);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q + x), _mm_andnot_si128(isKey, _mm_or_si128(w, vOpaque)));
    }
#endif
    for (; x < lWidth; ++x) {
        const uint8_t* c = p + x * 4;
        bool bKey = c[0] == 255 && c[1] == 0 && c[2] == 255;
        q[x] = bKey ? 0 : 0xFF000000u | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
    }
}

// One row of the premultiplied drawing copy, rounded as PremultiplyPixel.
void PrepareBlendedRow(const uint8_t* p, int32_t lWidth, uint32_t* q)
{
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The alpha lane of each pixel keeps its value.
    const __m128i vAlphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto Premultiply = [&](__m128i c) {
        __m128i m = MultiplyLanes(c, SpreadAlpha(c));
        return _mm_or_si128(_mm_and_si128(vAlphaLane, c), _mm_andnot_si128(vAlphaLane, m));
    };
    for (; x + 4 <= lWidth; x += 4) {
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x * 4));
        __m128i v = _mm_packus_epi16(Premultiply(_mm_unpacklo_epi8(w, zero)), Premultiply(_mm_unpackhi_epi8(w, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q + x), v);
    }
#endif
    for (; x < lWidth; ++x) {
        const uint8_t* c = p + x * 4;
        q[x] = PremultiplyPixel(c[0], c[1], c[2], c[3]);
    }
}

}  // namespace

SpritePixels* PrepareSpritePixels(const uint8_t* pBgra, int32_t lWidth, int32_t lHeight, int32_t lPitch, bool bKeyed)
{
    if (!pBgra || lWidth <= 0 || lHeight <= 0)
        return nullptr;
    size_t nPixels = static_cast<size_t>(lWidth) * static_cast<size_t>(lHeight);
    SpritePixels* pSprite = static_cast<SpritePixels*>(calloc(1, sizeof(SpritePixels)));
    if (!pSprite)
        return nullptr;
    pSprite->pData = static_cast<uint32_t*>(malloc(nPixels * 4));
    pSprite->lWidth = lWidth;
    pSprite->lHeight = lHeight;
    if (!pSprite->pData) {
        FreeSpritePixels(pSprite);
        return nullptr;
    }
    for (int32_t y = 0; y < lHeight; ++y) {
        const uint8_t* p = pBgra + static_cast<size_t>(y) * static_cast<size_t>(lPitch);
        uint32_t* q = pSprite->pData + static_cast<size_t>(y) * static_cast<size_t>(lWidth);
        if (bKeyed)
            PrepareKeyedRow(p, lWidth, q);
        else
            PrepareBlendedRow(p, lWidth, q);
    }
    if (!BuildRuns(pSprite)) {
        FreeSpritePixels(pSprite);
        return nullptr;
    }
    return pSprite;
}

void FreeSpritePixels(SpritePixels* pSprite)
{
    if (!pSprite)
        return;
    free(pSprite->pData);
    free(pSprite->pRuns);
    free(pSprite->pRowRuns);
    free(pSprite);
}

namespace {

// bGeneral: pixman's general operator for every sprite, never the faster
// paths.
bool Composite(const SpritePixels* pSprite, const SpritePlacement& place, const TargetPixels& target, bool bGeneral,
               int32_t* pTop, int32_t* pBottom)
{
    *pTop = 0;
    *pBottom = 0;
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
    pixman_f_transform f = {};
    pixman_transform transform = {};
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
    Area area = {static_cast<int32_t>(llBoxLeft), static_cast<int32_t>(llBoxTop),
                 static_cast<int32_t>(llBoxRight - llBoxLeft), static_cast<int32_t>(llBoxBottom - llBoxTop)};
    *pTop = area.lTop;
    *pBottom = area.lTop + area.lHeight;

    if (target.nBpp == 32 && !bGeneral) {
#if defined(__SSE2__)
        if (bTransformed)
            DrawResampled(pSprite, place, f, transform, area, target);
        else
            DrawRuns(pSprite, place, area, target);
        return true;
#else
        if (!bTransformed) {
            DrawRuns(pSprite, place, area, target);
            return true;
        }
#endif
    }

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
            pixman_image_composite32(PIXMAN_OP_OVER, pSource, pMask, pTarget, area.lLeft, area.lTop, 0, 0, area.lLeft,
                                     area.lTop, area.lWidth, area.lHeight);
        } else {
            int32_t lSourceX = static_cast<int32_t>(llBoxLeft - place.x);
            int32_t lSourceY = static_cast<int32_t>(llBoxTop - place.y);
            pixman_image_composite32(PIXMAN_OP_OVER, pSource, pMask, pTarget, lSourceX, lSourceY, 0, 0, area.lLeft,
                                     area.lTop, area.lWidth, area.lHeight);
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

}  // namespace

bool CompositeSpriteByFastPaths(const SpritePixels* pSprite, const SpritePlacement& place, const TargetPixels& target,
                                int32_t* pTop, int32_t* pBottom)
{
    return Composite(pSprite, place, target, false, pTop, pBottom);
}

bool CompositeSpriteByGeneralOperator(const SpritePixels* pSprite, const SpritePlacement& place,
                                      const TargetPixels& target, int32_t* pTop, int32_t* pBottom)
{
    return Composite(pSprite, place, target, true, pTop, pBottom);
}
