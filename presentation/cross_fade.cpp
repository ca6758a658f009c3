// The cross-fade between two snapshots of work surfaces 0 and 1.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

#include "core/byte_order.h"
#include "core/screen.h"
#include "platform/cpu_features.h"
#include "platform/drawing_switch.h"
#include "presentation/display.h"
#include "presentation/surface.h"

namespace {

const int CHANNELS = 3;

// Three channel values per pixel of the screen: bytes 0, 1, 2 at 32 and 24
// bits, red, green, blue at 16 bits. A from work surface 0, B from 1.
int32_t lSnapshotA[SCREEN_HEIGHT][SCREEN_WIDTH * CHANNELS];
int32_t lSnapshotB[SCREEN_HEIGHT][SCREEN_WIDTH * CHANNELS];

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

// Room for a vector load that starts at the last pixel of a row.
const int ROW_SLACK = 16;

// One row of blended channel values, B + (A - B) x percent / 100, as bytes
// (at 32 and 24 bits, where every channel runs 0 to 255, the byte
// conversion is the clamp), and with bKeyed a byte per channel that is
// 0xFF where A holds that channel of the key.
void BlendRowToBytes(const int32_t* pA, const int32_t* pB, int32_t lCount, int32_t lPercent, bool bKeyed, uint8_t* pOut,
                     uint8_t* pKeyMask)
{
    const uint8_t KEY[3] = {255, 0, 255};
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i vPercent = _mm_set1_epi16(static_cast<int16_t>(lPercent));
    const __m128i vMagic = _mm_set1_epi16(5243);
    // The key's channels for the three phases a run of eight channels can
    // start in.
    __m128i vKey[3];
    for (int nPhase = 0; nPhase < 3; ++nPhase) {
        int16_t k[8];
        for (int j = 0; j < 8; ++j)
            k[j] = KEY[(nPhase + j) % 3];
        vKey[nPhase] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k));
    }
    int nPhase = 0;
    for (; i + 16 <= lCount; i += 16) {
        __m128i vBytes[2], vMasks[2];
        for (int half = 0; half < 2; ++half) {
            const int32_t* a = pA + i + half * 8;
            const int32_t* b = pB + i + half * 8;
            // Channel values fit 16 bits, and so does (A - B) x percent.
            __m128i va = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4)));
            __m128i vb = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4)));
            __m128i q = _mm_mullo_epi16(_mm_sub_epi16(va, vb), vPercent);
            __m128i sign = _mm_srai_epi16(q, 15);
            __m128i m = _mm_sub_epi16(_mm_xor_si128(q, sign), sign);
            __m128i r = _mm_srli_epi16(_mm_mulhi_epu16(m, vMagic), 3);
            r = _mm_sub_epi16(_mm_xor_si128(r, sign), sign);
            vBytes[half] = _mm_add_epi16(vb, r);
            vMasks[half] = _mm_cmpeq_epi16(va, vKey[nPhase]);
            nPhase = (nPhase + 2) % 3;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + i), _mm_packus_epi16(vBytes[0], vBytes[1]));
        if (bKeyed)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pKeyMask + i), _mm_packs_epi16(vMasks[0], vMasks[1]));
    }
#endif
    for (; i < lCount; ++i) {
        pOut[i] = static_cast<uint8_t>(Clamp(pB[i] + DivideBy100((pA[i] - pB[i]) * lPercent), 255));
        if (bKeyed)
            pKeyMask[i] = pA[i] == KEY[i % 3] ? 0xFF : 0;
    }
}

// Bytes of blended channels into 32-bit pixels; keyed pixels (all three
// mask bytes set) take the key. The fourth byte of each pixel stays.
void WriteRowPixels32(const uint8_t* pBytes, const uint8_t* pKeyMask, bool bKeyed, int32_t lPixels, uint8_t* pRow)
{
    for (int32_t x = 0; x < lPixels; ++x) {
        uint32_t v, old;
        memcpy(&v, pBytes + x * 3, 4);
        v &= 0xFFFFFFu;
        if (bKeyed) {
            uint32_t k;
            memcpy(&k, pKeyMask + x * 3, 4);
            if ((k & 0xFFFFFFu) == 0xFFFFFFu)
                v = 0xFF00FFu;
        }
        memcpy(&old, pRow + x * 4, 4);
        v |= old & 0xFF000000u;
        memcpy(pRow + x * 4, &v, 4);
    }
}

#if defined(__SSE2__)
// The same four pixels at a time, where the processor can shuffle bytes.
__attribute__((target("ssse3"))) void WriteRowPixels32Shuffled(const uint8_t* pBytes, const uint8_t* pKeyMask,
                                                               bool bKeyed, int32_t lPixels, uint8_t* pRow)
{
    const __m128i vSpread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i vFourth = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i vKey = _mm_set1_epi32(0xFF00FF);
    const __m128i vAll = _mm_set1_epi32(-1);
    int32_t x = 0;
    for (; x + 4 <= lPixels; x += 4) {
        __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pBytes + x * 3)), vSpread);
        if (bKeyed) {
            __m128i k = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pKeyMask + x * 3)), vSpread);
            __m128i isKey = _mm_cmpeq_epi32(_mm_or_si128(k, vFourth), vAll);
            v = _mm_or_si128(_mm_and_si128(isKey, vKey), _mm_andnot_si128(isKey, v));
        }
        __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + x * 4));
        v = _mm_or_si128(v, _mm_and_si128(old, vFourth));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + x * 4), v);
    }
    WriteRowPixels32(pBytes + x * 3, pKeyMask + x * 3, bKeyed, lPixels - x, pRow + x * 4);
}

#endif

// The 24 and 16-bit rows, one pixel at a time from the channel values.
void WriteRowPixelsOther(const int32_t* pA, const int32_t* pB, int32_t lPixels, int32_t lPercent, bool bKeyed, int nBpp,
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
    for (int32_t x = 0; x < lPixels; ++x, pA += CHANNELS, pB += CHANNELS, q += nBytes) {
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
    if ((nSlot != 0 && nSlot != 1) || IsDrawingSwitchedOff())
        return;
    const Surface* pWork = GetWorkSurface(nSlot);
    ClipWindow window;
    if (!pWork || !CutWindow(pWindow, &window))
        return;
    int32_t(*pSnapshot)[SCREEN_WIDTH * CHANNELS] = nSlot == 0 ? lSnapshotA : lSnapshotB;
    int nBpp = pWork->nBpp;
    int nBytes = GetBytesPerPixel(nBpp);
    for (int32_t y = window.lTop; y < window.lBottom; ++y) {
        const uint8_t* p = GetSurfacePixelAddress(pWork, window.lLeft, y);
        int32_t* q = pSnapshot[y] + window.lLeft * CHANNELS;
        for (int32_t x = window.lLeft; x < window.lRight; ++x, p += nBytes, q += CHANNELS) {
            if (nBpp == 16) {
                uint32_t w = ReadLe16(p);
                q[0] = static_cast<int32_t>((w >> 11) & 0x1F);
                q[1] = static_cast<int32_t>((w >> 5) & 0x3F);
                q[2] = static_cast<int32_t>(w & 0x1F);
            } else {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        }
    }
}

void CrossFade(int32_t lPercent, const ClipWindow* pWindow, bool bKeyed)
{
    if (lPercent < 0 || lPercent > 100 || IsDrawingSwitchedOff())
        return;
    Surface* pWork = GetWorkSurface(0);
    ClipWindow window;
    if (!pWork || !CutWindow(pWindow, &window))
        return;
    int nBpp = pWork->nBpp;
    int32_t lPixels = window.lRight - window.lLeft;
    uint8_t bBytes[SCREEN_WIDTH * CHANNELS + ROW_SLACK];
    uint8_t bKeyMask[SCREEN_WIDTH * CHANNELS + ROW_SLACK];
    memset(bBytes + lPixels * CHANNELS, 0, ROW_SLACK);
    memset(bKeyMask + lPixels * CHANNELS, 0, ROW_SLACK);
    for (int32_t y = window.lTop; y < window.lBottom; ++y) {
        const int32_t* pA = lSnapshotA[y] + window.lLeft * CHANNELS;
        const int32_t* pB = lSnapshotB[y] + window.lLeft * CHANNELS;
        uint8_t* pRow = GetSurfacePixelAddress(pWork, window.lLeft, y);
        if (nBpp != 32) {
            WriteRowPixelsOther(pA, pB, lPixels, lPercent, bKeyed, nBpp, pRow);
            continue;
        }
        BlendRowToBytes(pA, pB, lPixels * CHANNELS, lPercent, bKeyed, bBytes, bKeyMask);
#if defined(__SSE2__)
        if (CpuHasSsse3()) {
            WriteRowPixels32Shuffled(bBytes, bKeyMask, bKeyed, lPixels, pRow);
            continue;
        }
#endif
        WriteRowPixels32(bBytes, bKeyMask, bKeyed, lPixels, pRow);
    }
    RestoreRect(0, bKeyed, window.lLeft, window.lTop, window.lRight, window.lBottom);
}
