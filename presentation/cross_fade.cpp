// The cross-fade between two snapshots of work surfaces 0 and 1.
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/byte_order.h"
#include "core/screen.h"
#include "platform/cpu_features.h"
#include "presentation/display.h"
#include "presentation/surface.h"

namespace {

// Four bytes per pixel of the screen, the channel values in the first three
// and the fourth unused: bytes 0, 1, 2 at 32 and 24 bits, red, green, blue
// at 16 bits (every channel fits a byte). A from work surface 0, B from 1.
// At 32 bits a snapshot row is a copy of the surface's row.
const int SNAPSHOT_BYTES = 4;
uint8_t bSnapshotA[SCREEN_HEIGHT][SCREEN_WIDTH * SNAPSHOT_BYTES];
uint8_t bSnapshotB[SCREEN_HEIGHT][SCREEN_WIDTH * SNAPSHOT_BYTES];

// The window cut to the screen (a null window is the whole screen).
bool CutWindow(const ClipWindow* pWindow, ClipWindow* pCut)
{
    Rect cut = ToRect(pWindow ? *pWindow : SCREEN_WINDOW);
    bool bLeft = CutRect(&cut, SCREEN_RECT);
    *pCut = ToClipWindow(cut);
    return bLeft;
}

// q / 100 truncated towards zero, for |q| up to 25500 (255 x 100): the
// multiply-and-shift is exact over that range (the tests try every pair),
// and unlike a division it runs on vector units.
inline int32_t DivideBy100(int32_t q)
{
    int32_t s = q >> 31;
    int32_t m = (q ^ s) - s;
    int32_t r = (m * 5243) >> 19;
    return (r ^ s) - s;
}

inline int32_t Clamp(int32_t v, int32_t lMax)
{
    return v < 0 ? 0 : (v > lMax ? lMax : v);
}

const uint32_t KEY = 0xFF00FFu;
const uint32_t CHANNEL_BITS = 0x00FFFFFFu;

// The percent's 65536ths rounded up: |A - B| x percent / 100 rounded down
// is |A - B| x it >> 16, as the excess stays below 255 / 65536 while a
// product not whole falls at least 1 / 100 short of the next whole number.
// Percents 0 and 100, whose factor does not fit, are B and A.
inline int16_t FadeFactor(int32_t lPercent)
{
    return static_cast<int16_t>(static_cast<uint16_t>((lPercent * 65536 + 99) / 100));
}

#if defined(__SSE2__)
// Eight pixels at a time of the row below, where the processor has AVX2;
// returns how many pixels it did.
__attribute__((target("avx2"))) int32_t BlendRow32Wide(const uint8_t* pA, const uint8_t* pB, int32_t lPixels,
                                                       int32_t lPercent, bool bKeyed, uint8_t* pRow, uint8_t* pBack)
{
    const __m256i vScale = _mm256_set1_epi16(FadeFactor(lPercent));
    const __m256i vZero = _mm256_setzero_si256();
    const __m256i vFourth = _mm256_set1_epi32(static_cast<int32_t>(~CHANNEL_BITS));
    const __m256i vChannels = _mm256_set1_epi32(static_cast<int32_t>(CHANNEL_BITS));
    const __m256i vKey = _mm256_set1_epi32(static_cast<int32_t>(KEY));
    int32_t x = 0;
    for (; x + 8 <= lPixels; x += 8) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pA + x * 4));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pB + x * 4));
        __m256i v = lPercent == 0 ? b : a;
        if (lPercent != 0 && lPercent != 100) {
            __m256i up = _mm256_subs_epu8(a, b), down = _mm256_subs_epu8(b, a);
            __m256i d = _mm256_or_si256(up, down);
            __m256i r = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(d, vZero), vScale),
                                            _mm256_mulhi_epu16(_mm256_unpackhi_epi8(d, vZero), vScale));
            v = _mm256_subs_epu8(_mm256_adds_epu8(b, _mm256_min_epu8(r, up)), _mm256_min_epu8(r, down));
        }
        if (bKeyed)
            v = _mm256_blendv_epi8(v, vKey, _mm256_cmpeq_epi32(_mm256_and_si256(a, vChannels), vKey));
        __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pRow + x * 4));
        v = _mm256_blendv_epi8(v, old, vFourth);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pRow + x * 4), v);
        if (bKeyed) {
            __m256i back = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pBack + x * 4));
            v = _mm256_blendv_epi8(v, back, _mm256_cmpeq_epi32(_mm256_and_si256(v, vChannels), vKey));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pBack + x * 4), v);
    }
    return x;
}
#endif

// One 32-bit row: every channel B + (A - B) x percent / 100 into the work
// surface's row, with bKeyed the key where A holds it; the fourth byte of
// each pixel stays. The same pass puts the row on the back buffer as the
// restore of the work surface would (keyed: the key lets it show through).
void BlendRow32(const uint8_t* pA, const uint8_t* pB, int32_t lPixels, int32_t lPercent, bool bKeyed, uint8_t* pRow,
                uint8_t* pBack)
{
    int32_t x = 0;
#if defined(__SSE2__)
    if (CpuHasAvx2())
        x = BlendRow32Wide(pA, pB, lPixels, lPercent, bKeyed, pRow, pBack);
    const __m128i vScale = _mm_set1_epi16(FadeFactor(lPercent));
    const __m128i vZero = _mm_setzero_si128();
    const __m128i vChannels = _mm_set1_epi32(static_cast<int32_t>(CHANNEL_BITS));
    const __m128i vKey = _mm_set1_epi32(static_cast<int32_t>(KEY));
    for (; x + 4 <= lPixels; x += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pA + x * 4));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pB + x * 4));
        __m128i v;
        if (lPercent == 0) {
            v = b;
        } else if (lPercent == 100) {
            v = a;
        } else {
            // Upward and downward distances, one of them 0 in each byte.
            __m128i up = _mm_subs_epu8(a, b), down = _mm_subs_epu8(b, a);
            __m128i d = _mm_or_si128(up, down);
            __m128i r = _mm_packus_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(d, vZero), vScale),
                                         _mm_mulhi_epu16(_mm_unpackhi_epi8(d, vZero), vScale));
            v = _mm_subs_epu8(_mm_adds_epu8(b, _mm_min_epu8(r, up)), _mm_min_epu8(r, down));
        }
        if (bKeyed) {
            __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(a, vChannels), vKey);
            v = _mm_or_si128(_mm_and_si128(isKey, vKey), _mm_andnot_si128(isKey, v));
        }
        __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + x * 4));
        v = _mm_or_si128(_mm_and_si128(v, vChannels), _mm_andnot_si128(vChannels, old));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + x * 4), v);
        if (bKeyed) {
            __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBack + x * 4));
            __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(v, vChannels), vKey);
            v = _mm_or_si128(_mm_and_si128(isKey, back), _mm_andnot_si128(isKey, v));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pBack + x * 4), v);
    }
#endif
    for (; x < lPixels; ++x) {
        const uint8_t* a = pA + x * 4;
        const uint8_t* b = pB + x * 4;
        uint8_t* q = pRow + x * 4;
        if (bKeyed && a[0] == 255 && a[1] == 0 && a[2] == 255) {
            q[0] = 255;
            q[1] = 0;
            q[2] = 255;
        } else {
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<uint8_t>(b[c] + DivideBy100((a[c] - b[c]) * lPercent));
        }
        if (!bKeyed || q[0] != 255 || q[1] != 0 || q[2] != 255)
            memcpy(pBack + x * 4, q, 4);
    }
}

// The 24 and 16-bit rows, one pixel at a time from the channel values.
void WriteRowPixelsOther(const uint8_t* pA, const uint8_t* pB, int32_t lPixels, int32_t lPercent, bool bKeyed, int nBpp,
                         uint8_t* pRow)
{
    // The key as channel values.
    int32_t k0 = 255, k1 = 0, k2 = 255, lMax0 = 255, lMax1 = 255, lMax2 = 255;
    if (nBpp == 16) {
        k0 = 31;
        k2 = 31;
        lMax0 = 31;
        lMax1 = 63;
        lMax2 = 31;
    }
    int nBytes = GetBytesPerPixel(nBpp);
    uint8_t* q = pRow;
    for (int32_t x = 0; x < lPixels; ++x, pA += SNAPSHOT_BYTES, pB += SNAPSHOT_BYTES, q += nBytes) {
        int32_t c0 = pB[0] + DivideBy100((pA[0] - pB[0]) * lPercent);
        int32_t c1 = pB[1] + DivideBy100((pA[1] - pB[1]) * lPercent);
        int32_t c2 = pB[2] + DivideBy100((pA[2] - pB[2]) * lPercent);
        if (bKeyed) {
            if (pA[0] == k0 && pA[1] == k1 && pA[2] == k2) {
                c0 = k0;
                c1 = k1;
                c2 = k2;
            } else {
                c0 = Clamp(c0, lMax0);
                c1 = Clamp(c1, lMax1);
                c2 = Clamp(c2, lMax2);
            }
        }
        if (nBpp == 16) {
            uint32_t w = (static_cast<uint32_t>(c0 & 0x1F) << 11) | (static_cast<uint32_t>(c1 & 0x3F) << 5) |
                         static_cast<uint32_t>(c2 & 0x1F);
            q[0] = static_cast<uint8_t>(w);
            q[1] = static_cast<uint8_t>(w >> 8);
        } else {
            q[0] = static_cast<uint8_t>(c0);
            q[1] = static_cast<uint8_t>(c1);
            q[2] = static_cast<uint8_t>(c2);
        }
    }
}

}  // namespace

// The work surfaces are plain memory: nothing to lock, nothing to restore.
void SnapshotSave(int nSlot, const ClipWindow* pWindow)
{
    if (nSlot != 0 && nSlot != 1)
        return;
    const Surface* pWork = GetWorkSurface(nSlot);
    ClipWindow window;
    if (!pWork || !CutWindow(pWindow, &window))
        return;
    uint8_t(*pSnapshot)[SCREEN_WIDTH * SNAPSHOT_BYTES] = nSlot == 0 ? bSnapshotA : bSnapshotB;
    int nBpp = pWork->nBpp;
    int nBytes = GetBytesPerPixel(nBpp);
    for (int32_t y = window.lTop; y < window.lBottom; ++y) {
        const uint8_t* p = GetSurfacePixelAddress(pWork, window.lLeft, y);
        uint8_t* q = pSnapshot[y] + window.lLeft * SNAPSHOT_BYTES;
        if (nBpp == 32) {
            memcpy(q, p, static_cast<size_t>(window.lRight - window.lLeft) * SNAPSHOT_BYTES);
            continue;
        }
        for (int32_t x = window.lLeft; x < window.lRight; ++x, p += nBytes, q += SNAPSHOT_BYTES) {
            if (nBpp == 16) {
                uint32_t w = ReadLe16(p);
                q[0] = static_cast<uint8_t>((w >> 11) & 0x1F);
                q[1] = static_cast<uint8_t>((w >> 5) & 0x3F);
                q[2] = static_cast<uint8_t>(w & 0x1F);
            } else {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
            q[3] = 0;
        }
    }
}

void CrossFade(int32_t lPercent, const ClipWindow* pWindow, bool bKeyed)
{
    if (lPercent < 0 || lPercent > 100)
        return;
    Surface* pWork = GetWorkSurface(0);
    ClipWindow window;
    if (!pWork || !CutWindow(pWindow, &window))
        return;
    int nBpp = pWork->nBpp;
    int32_t lPixels = window.lRight - window.lLeft;
    Surface* pBack = GetBackBuffer();
    MarkSurfaceRows(pWork, window.lTop, window.lBottom);
    if (nBpp == 32 && pBack && pBack->nBpp == 32) {
        // The rows go onto the back buffer in the same pass (a restore
        // of the other depths marks them itself).
        MarkSurfaceRows(pBack, window.lTop, window.lBottom);
        for (int32_t y = window.lTop; y < window.lBottom; ++y)
            BlendRow32(bSnapshotA[y] + window.lLeft * SNAPSHOT_BYTES, bSnapshotB[y] + window.lLeft * SNAPSHOT_BYTES,
                       lPixels, lPercent, bKeyed, GetSurfacePixelAddress(pWork, window.lLeft, y),
                       GetSurfacePixelAddress(pBack, window.lLeft, y));
        return;
    }
    for (int32_t y = window.lTop; y < window.lBottom; ++y)
        WriteRowPixelsOther(bSnapshotA[y] + window.lLeft * SNAPSHOT_BYTES, bSnapshotB[y] + window.lLeft * SNAPSHOT_BYTES,
                            lPixels, lPercent, bKeyed, nBpp, GetSurfacePixelAddress(pWork, window.lLeft, y));
    RestoreRect(0, bKeyed, window.lLeft, window.lTop, window.lRight, window.lBottom);
}
