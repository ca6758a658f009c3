// The cross-fade between two snapshots of work surfaces 0 and 1.
#include <cstring>

#include "presentation/display.h"
#include "presentation/surface.h"

namespace {

const int32_t SCREEN_WIDTH = 800;
const int32_t SCREEN_HEIGHT = 600;
const int CHANNELS = 3;

// Three channel values per pixel of the screen: bytes 0, 1, 2 at 32 and 24
// bits, red, green, blue at 16 bits. A from work surface 0, B from 1.
int32_t lSnapshotA[SCREEN_HEIGHT][SCREEN_WIDTH * CHANNELS];
int32_t lSnapshotB[SCREEN_HEIGHT][SCREEN_WIDTH * CHANNELS];

// The window cut to the screen (a null window is the whole screen).
bool CutWindow(const ClipWindow* pWindow, ClipWindow* pCut)
{
    *pCut = pWindow ? *pWindow : ClipWindow{0, SCREEN_WIDTH, 0, SCREEN_HEIGHT};
    if (pCut->lLeft < 0)
        pCut->lLeft = 0;
    if (pCut->lTop < 0)
        pCut->lTop = 0;
    if (pCut->lRight > SCREEN_WIDTH)
        pCut->lRight = SCREEN_WIDTH;
    if (pCut->lBottom > SCREEN_HEIGHT)
        pCut->lBottom = SCREEN_HEIGHT;
    return pCut->lLeft < pCut->lRight && pCut->lTop < pCut->lBottom;
}

// q / 100 truncated towards zero, for |q| up to 25500 (255 x 100): the
// multiply-and-shift is exact over that range and, unlike a division,
// lets the blend loop run on vector units.
inline int32_t DivideBy100(int32_t q)
{
    int32_t s = q >> 31;
    int32_t m = (q ^ s) - s;
    int32_t r = (m * 5243) >> 19;
    return (r ^ s) - s;
}

inline int32_t Clamp(int32_t v, int32_t lMax) { return v < 0 ? 0 : (v > lMax ? lMax : v); }

void BlendRow(const int32_t* pA, const int32_t* pB, int32_t* pOut, int32_t lCount, int32_t lPercent)
{
    for (int32_t i = 0; i < lCount; ++i)
        pOut[i] = pB[i] + DivideBy100((pA[i] - pB[i]) * lPercent);
}

}  // namespace

void SnapshotSave(int nSlot, const ClipWindow* pWindow)
{
    if (nSlot != 0 && nSlot != 1)
        return;
    const Surface* pWork = GetWorkSurface(nSlot);
    ClipWindow window;
    if (!pWork || !CutWindow(pWindow, &window))
        return;
    int32_t (*pSnapshot)[SCREEN_WIDTH * CHANNELS] = nSlot == 0 ? lSnapshotA : lSnapshotB;
    int nBpp = pWork->nBpp;
    int nBytes = BytesPerPixel(nBpp);
    for (int32_t y = window.lTop; y < window.lBottom; ++y) {
        const uint8_t* p = SurfacePixelAddress(pWork, window.lLeft, y);
        int32_t* q = pSnapshot[y] + window.lLeft * CHANNELS;
        for (int32_t x = window.lLeft; x < window.lRight; ++x, p += nBytes, q += CHANNELS) {
            if (nBpp == 16) {
                uint32_t w = static_cast<uint32_t>(p[0] | (p[1] << 8));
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
    if (lPercent < 0 || lPercent > 100)
        return;
    Surface* pWork = GetWorkSurface(0);
    ClipWindow window;
    if (!pWork || !CutWindow(pWindow, &window))
        return;
    int nBpp = pWork->nBpp;
    int nBytes = BytesPerPixel(nBpp);
    // The key as channel values.
    int32_t k0 = 255, k1 = 0, k2 = 255, lMax0 = 255, lMax1 = 255, lMax2 = 255;
    if (nBpp == 16) {
        k0 = 31;
        k2 = 31;
        lMax0 = 31;
        lMax1 = 63;
        lMax2 = 31;
    }
    int32_t lBlended[SCREEN_WIDTH * CHANNELS];
    int32_t lCount = (window.lRight - window.lLeft) * CHANNELS;
    for (int32_t y = window.lTop; y < window.lBottom; ++y) {
        const int32_t* pA = lSnapshotA[y] + window.lLeft * CHANNELS;
        const int32_t* pB = lSnapshotB[y] + window.lLeft * CHANNELS;
        BlendRow(pA, pB, lBlended, lCount, lPercent);
        uint8_t* q = SurfacePixelAddress(pWork, window.lLeft, y);
        for (int32_t i = 0; i < lCount; i += CHANNELS, q += nBytes) {
            int32_t c0 = lBlended[i], c1 = lBlended[i + 1], c2 = lBlended[i + 2];
            if (bKeyed) {
                if (pA[i] == k0 && pA[i + 1] == k1 && pA[i + 2] == k2) {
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
    RestoreRect(0, bKeyed, window.lLeft, window.lTop, window.lRight, window.lBottom);
}
