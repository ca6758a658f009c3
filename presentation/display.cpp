// The display's surfaces in memory: a front surface and a back buffer that
// exchange their pixels at each flip, and three work surfaces. Surfaces here
// cannot be lost, so nothing restores or retries.
#include "presentation/display.h"

#include <cstring>
#include <utility>

#include "core/screen.h"
#include "platform/clock.h"
#include "platform/display_mode.h"
#include "platform/window.h"
#include "presentation/surface.h"
#include "presentation/surface_copy.h"

int nDisplayBpp = 32;
uint32_t dwColourKey = 0xFF00FF;

namespace {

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
// The front surface holds the picture last handed to the window (false
// until the first flip of a display).
bool bFrontShown = false;

void (*fnDisplayFailureHandler)(const char*) = nullptr;
void (*fnFramePump)() = nullptr;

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
    bFrontShown = false;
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

bool bDrawingSwitchedOff = false;

// The one gate of the drawing switch: while drawing is switched off, no
// drawing call finds a surface to draw on.
Surface* GetBackBuffer()
{
    return IsDrawingSwitchedOff() ? nullptr : pBackBuffer;
}
Surface* GetFrontSurface()
{
    return IsDrawingSwitchedOff() ? nullptr : pFrontSurface;
}

Surface* GetWorkSurface(int nSlot)
{
    if (nSlot < 0 || nSlot >= WORK_SURFACES || IsDrawingSwitchedOff())
        return nullptr;
    return pWorkSurfaces[nSlot];
}

void SaveRect(int nSlot, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom)
{
    Rect area = {lLeft, lTop, lRight, lBottom};
    if (!CutRect(&area, SCREEN_RECT))
        return;
    CopySurfaceRect(GetBackBuffer(), area, GetWorkSurface(nSlot), area.lLeft, area.lTop);
}

void RestoreRect(int nSlot, bool bKeyed, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom)
{
    Rect area = {lLeft, lTop, lRight, lBottom};
    if (!CutRect(&area, SCREEN_RECT))
        return;
    if (bKeyed)
        CopySurfaceRectKeyed(GetWorkSurface(nSlot), area, GetBackBuffer(), area.lLeft, area.lTop, dwColourKey);
    else
        CopySurfaceRect(GetWorkSurface(nSlot), area, GetBackBuffer(), area.lLeft, area.lTop);
}

namespace {

// Pumps messages and holds the frame pace.
void HoldFramePace()
{
    for (;;) {
        if (fnFramePump)
            fnFramePump();
        if (!bFramePaced || ClockReachedInWait(tNextFrame))
            break;
        // Nothing is drawn before the deadline: the rest of the frame time
        // is passed blocked, woken by an event for the pump to take at once.
        WaitForWindowEvent(tNextFrame);
    }
    tNextFrame = ReadClockMs() + FRAME_INTERVAL_MS;
    bFramePaced = true;
}

// Shows the back buffer, then holds the frame pace. bFlip: the back buffer
// and the front surface change places, as a flipping chain's do, so the
// back buffer then holds the frame that was on screen before. Either way
// the front surface holds the picture on screen afterwards.
void ShowBackBuffer(bool bFlip)
{
    if (GetBackBuffer() && GetFrontSurface()) {
        // Outside the rows drawn into since the last present the back
        // buffer is the picture on screen; of those rows only the ones that
        // differ from it go out again, and a pass that drew nothing new
        // sends none.
        int32_t lTop = 0, lBottom = pBackBuffer->lHeight;
        if (bFrontShown)
            FindChangedRows(pBackBuffer, pFrontSurface, pBackBuffer->lMarkTop, pBackBuffer->lMarkBottom, &lTop,
                            &lBottom);
        ShowFramePixels(pBackBuffer->pPixels, pBackBuffer->lPitch, pBackBuffer->nBpp, lTop, lBottom);
        ClearSurfaceMark(pBackBuffer);
        if (bFlip) {
            // The back buffer now holds the picture before, which differs
            // from the one shown only in the rows just sent.
            std::swap(pBackBuffer->pPixels, pFrontSurface->pPixels);
            MarkSurfaceRows(pBackBuffer, lTop, lBottom);
        } else if (lTop < lBottom) {
            memcpy(GetSurfaceRow(pFrontSurface, lTop), GetSurfaceRow(pBackBuffer, lTop),
                   static_cast<size_t>(pBackBuffer->lPitch) * static_cast<size_t>(lBottom - lTop));
        }
        bFrontShown = true;
    }
    HoldFramePace();
}

}  // namespace

void FlipFrame()
{
    ShowBackBuffer(true);
}

// A flip followed by a copy of the visible picture back into the back
// buffer leaves the back buffer as it was: showing it without the flip
// gives the same picture and the same back buffer without the copy.
void PresentFrame()
{
    ShowBackBuffer(false);
}

void PresentShownFrame()
{
    // No rows changed: the window only paints the picture again where it
    // lost it.
    if (GetFrontSurface() && bFrontShown)
        ShowFramePixels(pFrontSurface->pPixels, pFrontSurface->lPitch, pFrontSurface->nBpp, 0, 0);
    HoldFramePace();
}

void ClearBackBuffer()
{
    if (GetBackBuffer()) {
        memset(pBackBuffer->pPixels, 0,
               static_cast<size_t>(pBackBuffer->lPitch) * static_cast<size_t>(pBackBuffer->lHeight));
        MarkSurfaceRows(pBackBuffer, 0, pBackBuffer->lHeight);
    }
}

void FillRect(int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom, uint32_t dwPixel)
{
    FillSurfaceRect(GetBackBuffer(), {lLeft, lTop, lRight, lBottom}, dwPixel);
}

void SetFramePump(void (*fnPump)())
{
    fnFramePump = fnPump;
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
