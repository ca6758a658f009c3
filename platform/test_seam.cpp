#include "platform/test_seam.h"

#include <deque>

#include "platform/clock.h"
#include "platform/seam_state.h"

namespace {

struct ScriptedTouch
{
    uint32_t tAt;
    int nX;
    int nY;
};

std::deque<ScriptedTouch> listTouches;

}  // namespace

SeamState& GetSeamState()
{
    static SeamState state;
    return state;
}

void UseVirtualClock(uint32_t tStart, uint32_t lStepMs)
{
    SeamState& seam = GetSeamState();
    seam.bVirtualClock = true;
    seam.tVirtualNow = tStart;
    seam.lVirtualStep = lStepMs;
}

void UseRealClock()
{
    GetSeamState().bVirtualClock = false;
}
bool IsClockVirtual()
{
    return GetSeamState().bVirtualClock;
}
void AdvanceVirtualClock(uint32_t lMs)
{
    GetSeamState().tVirtualNow += lMs;
}
uint32_t PeekVirtualClock()
{
    return GetSeamState().tVirtualNow;
}

void RunWithoutDisplay(bool bHeadless)
{
    GetSeamState().bHeadless = bHeadless;
}
bool IsRunningWithoutDisplay()
{
    return GetSeamState().bHeadless;
}

void RefuseDisplayDepthsAbove(int nBpp)
{
    GetSeamState().nMaxDisplayBpp = nBpp;
}

void ScriptTouchAt(uint32_t tAt, int nX, int nY)
{
    listTouches.push_back({tAt, nX, nY});
}

void SetTouchSource(std::function<bool(int*, int*)> fnSource)
{
    GetSeamState().fnTouchSource = std::move(fnSource);
}

void ClearTouchScript()
{
    listTouches.clear();
    GetSeamState().fnTouchSource = nullptr;
}

void SetFrameObserver(std::function<void(const void*, int, int)> fnObserver)
{
    GetSeamState().fnFrameObserver = std::move(fnObserver);
}

void SetImmediateExitHook(std::function<void(int)> fnHook)
{
    GetSeamState().fnExitHook = std::move(fnHook);
}

bool TakeScriptedPress(int* pX, int* pY)
{
    SeamState& seam = GetSeamState();
    if (seam.fnTouchSource && seam.fnTouchSource(pX, pY))
        return true;
    if (listTouches.empty())
        return false;
    // Peek at the clock without advancing a virtual one.
    uint32_t tNow = seam.bVirtualClock ? seam.tVirtualNow : ReadClockMs();
    if (!HasClockReached(tNow, listTouches.front().tAt))
        return false;
    *pX = listTouches.front().nX;
    *pY = listTouches.front().nY;
    listTouches.pop_front();
    return true;
}
