// The display's surfaces in memory: a front surface and a back buffer that
// exchange their pixels at each flip, and three work surfaces. Surfaces here
// cannot be lost, so nothing restores or retries.
#include "presentation/display.h"

#include <cstring>
#include <utility>

#include "platform/display_mode.h"
#include "platform/window.h"
#include "presentation/image_cache.h"
#include "presentation/surface.h"
#include "presentation/surface_copy.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"

int nDisplayBpp = 32;
uint32_t dwColourKey = 0xFF00FF;

namespace {

const int32_t SCREEN_WIDTH = 800;
const int32_t SCREEN_HEIGHT = 600;
const uint32_t FRAME_INTERVAL_MS = 15;
const int WORK_SURFACES = 3;

Surface* pFrontSurface = nullptr;
Surface* pBackBuffer = nullptr;
Surface* pWorkSurfaces[WORK_SURFACES] = {nullptr, nullptr, nullptr};
bool bDisplayRunning = false;

// The earliest moment of the next flip. The first flip has no deadline at
// all: with wrap-safe clock comparisons a deadline of 0 is not always past.
uint32_t tNextFrame = 0;
bool bFramePaced = false;

void (*fnDisplayFailureHandler)(const char*) = nullptr;

// Cuts a rectangle to the screen; false when nothing is left.
bool CutToScreen(int32_t* pLeft, int32_t* pTop, int32_t* pRight, int32_t* pBottom)
{
    if (*pLeft < 0)
        *pLeft = 0;
    if (*pTop < 0)
        *pTop = 0;
    if (*pRight > SCREEN_WIDTH)
        *pRight = SCREEN_WIDTH;
    if (*pBottom > SCREEN_HEIGHT)
        *pBottom = SCREEN_HEIGHT;
    return *pLeft < *pRight && *pTop < *pBottom;
}

}  // namespace

bool InitDisplay()
{
    if (bDisplayRunning)
        ReleaseDisplay();
    // The screen belongs to the one window already (no device or
    // cooperation level to ask for): what is left is the mode and the
    // surfaces.
    nDisplayBpp = 32;
    for (;;) {
        int nResult = SetDisplayMode(SCREEN_WIDTH, SCREEN_HEIGHT, nDisplayBpp);
        if (nResult == DISPLAY_MODE_SET)
            break;
        if (nResult == DISPLAY_MODE_REFUSED && nDisplayBpp >= 17) {
            nDisplayBpp -= 8;
            continue;
        }
        ReleaseDisplay();
        return false;
    }
    bDisplayRunning = true;
    bFramePaced = false;
    pFrontSurface = CreateSurface(SCREEN_WIDTH, SCREEN_HEIGHT, nDisplayBpp);
    pBackBuffer = CreateSurface(SCREEN_WIDTH, SCREEN_HEIGHT, nDisplayBpp);
    bool bOk = pFrontSurface && pBackBuffer;
    for (int i = 0; i < WORK_SURFACES; ++i) {
        pWorkSurfaces[i] = CreateSurface(SCREEN_WIDTH, SCREEN_HEIGHT, nDisplayBpp);
        bOk = bOk && pWorkSurfaces[i];
    }
    if (!bOk) {
        ReleaseDisplay();
        return false;
    }
    dwColourKey = nDisplayBpp == 16 ? 0xF81Fu : 0xFF00FFu;
    InitImageCache();
    return true;
}

void ReleaseDisplay()
{
    DestroySurface(pBackBuffer);
    pBackBuffer = nullptr;
    DestroySurface(pFrontSurface);
    pFrontSurface = nullptr;
    for (int i = 0; i < WORK_SURFACES; ++i) {
        DestroySurface(pWorkSurfaces[i]);
        pWorkSurfaces[i] = nullptr;
    }
    if (bDisplayRunning)
        ReleaseDisplayMode();
    bDisplayRunning = false;
}

bool IsDisplayRunning()
{
    return bDisplayRunning;
}

Surface* GetBackBuffer()
{
    return pBackBuffer;
}
Surface* GetFrontSurface()
{
    return pFrontSurface;
}

Surface* GetWorkSurface(int nSlot)
{
    if (nSlot < 0 || nSlot >= WORK_SURFACES)
        return nullptr;
    return pWorkSurfaces[nSlot];
}

void SaveRect(int nSlot, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom)
{
    if (!CutToScreen(&lLeft, &lTop, &lRight, &lBottom))
        return;
    CopySurfaceRect(pBackBuffer, lLeft, lTop, lRight, lBottom, GetWorkSurface(nSlot), lLeft, lTop);
}

void RestoreRect(int nSlot, bool bKeyed, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom)
{
    if (!CutToScreen(&lLeft, &lTop, &lRight, &lBottom))
        return;
    if (bKeyed)
        CopySurfaceRectKeyed(GetWorkSurface(nSlot), lLeft, lTop, lRight, lBottom, pBackBuffer, lLeft, lTop,
                             dwColourKey);
    else
        CopySurfaceRect(GetWorkSurface(nSlot), lLeft, lTop, lRight, lBottom, pBackBuffer, lLeft, lTop);
}

void FlipFrame()
{
    if (pBackBuffer && pFrontSurface) {
        // The window waits for the display; afterwards the back buffer holds
        // the frame that was on screen before.
        ShowFramePixels(pBackBuffer->pPixels, pBackBuffer->lPitch, pBackBuffer->nBpp);
        std::swap(pBackBuffer->pPixels, pFrontSurface->pPixels);
    }
    do {
        PumpMessages();
    } while (bFramePaced && !DeadlinePassed(tNextFrame));
    SetDeadline(&tNextFrame, FRAME_INTERVAL_MS);
    bFramePaced = true;
}

void PresentFrame()
{
    FlipFrame();
    if (pBackBuffer && pFrontSurface)
        memcpy(pBackBuffer->pPixels, pFrontSurface->pPixels,
               static_cast<size_t>(pBackBuffer->lPitch) * static_cast<size_t>(pBackBuffer->lHeight));
}

void ClearBackBuffer()
{
    if (pBackBuffer)
        memset(pBackBuffer->pPixels, 0,
               static_cast<size_t>(pBackBuffer->lPitch) * static_cast<size_t>(pBackBuffer->lHeight));
}

void FillRect(int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom, uint32_t dwPixel)
{
    FillSurfaceRect(pBackBuffer, lLeft, lTop, lRight, lBottom, dwPixel);
}

void SetDisplayFailureHandler(void (*fnHandler)(const char* szFile))
{
    fnDisplayFailureHandler = fnHandler;
}

void ReportDisplayFailure(const char* szFile)
{
    ReleaseDisplay();
    if (fnDisplayFailureHandler)
        fnDisplayFailureHandler(szFile);
}
