// The window: the display's, or none at all when a run goes without a
// display; presses from a script or a touch source before the display's
// own events; every frame shown to a run that watches, and counted.
#include <deque>

#include "platform/clock.h"
#include "platform/display_mode.h"
#include "platform/display_window.h"
#include "platform/screen_modes.h"
#include "presentation/display.h"
#include "room/virtual/machine_room.h"

namespace {

struct ScriptedTouch
{
    uint32_t tAt;
    int nX;
    int nY;
};

bool bHeadless = false;
int nMaxDisplayBpp = 32;
std::function<bool(int*, int*)> fnTouchSource;
std::deque<ScriptedTouch> listTouches;
std::function<void(const void*, int, int)> fnFrameObserver;
uint32_t lFramesDrawn = 0;   // frames the window drew
uint32_t lRowsUploaded = 0;  // picture rows it uploaded for them

// Delivers a scripted press that is due; false when none is.
bool TakeScriptedPress(int* pX, int* pY)
{
    if (fnTouchSource && fnTouchSource(pX, pY))
        return true;
    if (listTouches.empty())
        return false;
    // Peek at the clock without advancing a virtual one.
    uint32_t tNow = IsClockVirtual() ? PeekVirtualClock() : ReadClockMs();
    if (!HasClockReached(tNow, listTouches.front().tAt))
        return false;
    *pX = listTouches.front().nX;
    *pY = listTouches.front().nY;
    listTouches.pop_front();
    return true;
}

}  // namespace

void RunWithoutDisplay(bool bWithout)
{
    bHeadless = bWithout;
}

bool IsRunningWithoutDisplay()
{
    return bHeadless;
}

void SwitchDrawingOff(bool bOff)
{
    bDrawingSwitchedOff = bOff;
}

void RefuseDisplayDepthsAbove(int nBpp)
{
    nMaxDisplayBpp = nBpp;
}

int SetDisplayMode(int nWidth, int nHeight, int nBpp)
{
    if (nBpp > nMaxDisplayBpp)
        return DISPLAY_MODE_REFUSED;
    return SetScreenMode(nWidth, nHeight, nBpp);
}

void ScriptTouchAt(uint32_t tAt, int nX, int nY)
{
    listTouches.push_back({tAt, nX, nY});
}

void SetTouchSource(std::function<bool(int*, int*)> fnSource)
{
    fnTouchSource = std::move(fnSource);
}

void ClearTouchScript()
{
    listTouches.clear();
    fnTouchSource = nullptr;
}

void SetFrameObserver(std::function<void(const void*, int, int)> fnObserver)
{
    fnFrameObserver = std::move(fnObserver);
}

uint32_t CountFramesDrawn()
{
    return lFramesDrawn;
}

uint32_t CountRowsUploaded()
{
    return lRowsUploaded;
}

bool OpenMainWindow()
{
    return bHeadless || OpenDisplayWindow();
}

bool TakeWindowEvent(WindowEvent* pEvent)
{
    int x, y;
    if (TakeScriptedPress(&x, &y)) {
        pEvent->nKind = WINDOW_EVENT_PRESS;
        pEvent->nX = x;
        pEvent->nY = y;
        return true;
    }
    return TakeDisplayEvent(pEvent);
}

bool WaitForWindowEvent(uint32_t tDeadline)
{
    // Scripted presses are asked for on every poll, and there is no display
    // event without a display: the wait looks again a millisecond on. (On
    // the virtual clock it passes at once.)
    if (IsClockVirtual() || (!bHeadless && !fnTouchSource && listTouches.empty()))
        return WaitForDisplayEvent(tDeadline);
    uint32_t tLook = ReadClockMs() + 1;
    return WaitForDisplayEvent(HasClockReached(tLook, tDeadline) ? tDeadline : tLook);
}

void ShowFramePixels(const void* pPixels, int nPitch, int nBpp, int nChangedTop, int nChangedBottom)
{
    if (fnFrameObserver)
        fnFrameObserver(pPixels, nPitch, nBpp);
    int nRows = ShowFrameOnDisplay(pPixels, nPitch, nBpp, nChangedTop, nChangedBottom);
    if (nRows < 0)
        return;
    ++lFramesDrawn;
    lRowsUploaded += static_cast<uint32_t>(nRows);
}
