#include "shell/clock_routines.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "shell/main_window.h"
#include "shell/touch_input.h"

namespace {

bool bRampDone = true;
uint32_t lRampDuration = 0;
uint32_t tRampStart = 0;

const uint32_t PUMP_INTERVAL_MS = 250;

void (*fnAnimatingRedraw)(int32_t) = nullptr;

}  // namespace

void SetDeadline(uint32_t* pDeadline, uint32_t lMs)
{
    *pDeadline = ReadClockMs() + lMs;
}

bool DeadlinePassed(uint32_t tDeadline)
{
    return HasClockReached(ReadClockMs(), tDeadline);
}

void Delay(uint32_t lMs)
{
    uint32_t tPump = ReadClockMs();
    uint32_t tStart = ReadClockMs();
    uint32_t tEnd = tStart + lMs;
    // Until start + ms is no longer later than the clock.
    while (!ClockReachedInWait(tEnd)) {
        if (DeadlinePassed(tPump)) {
            PumpMessages();
            SetDeadline(&tPump, PUMP_INTERVAL_MS);
        } else if (WaitForWindowEvent(HasClockReached(tPump, tEnd) ? tEnd : tPump)) {
            PumpMessages();
        }
    }
}

void WaitOrTouch(uint32_t lMs)
{
    FlushInput();
    uint32_t tDeadline;
    SetDeadline(&tDeadline, lMs);
    while (!ClockReachedInWait(tDeadline) && nTouchX == -1) {
        PumpMessages();
        if (nTouchX == -1)
            WaitForWindowEvent(tDeadline);
    }
}

void PumpMessagesUntil(uint32_t tDeadline, bool (*fnDone)())
{
    for (;;) {
        PumpMessages();
        if (DeadlinePassed(tDeadline) || fnDone())
            return;
        WaitForWindowEvent(tDeadline);
    }
}

void WaitOrTouchAnimating(uint32_t lMs, int32_t lRopeFrame)
{
    FlushInput();
    uint32_t tDeadline;
    SetDeadline(&tDeadline, lMs);
    while (!ClockReachedInWait(tDeadline) && nTouchX == -1) {
        if (fnAnimatingRedraw)
            fnAnimatingRedraw(lRopeFrame);
        PresentFrame();
        PumpMessages();
    }
}

void SetAnimatingRedraw(void (*fnRedraw)(int32_t))
{
    fnAnimatingRedraw = fnRedraw;
}

void WaitFlushing(uint32_t lMs)
{
    uint32_t tDeadline;
    SetDeadline(&tDeadline, lMs);
    do {
        FlushInput();
        Delay(20);
    } while (!ClockReachedInWait(tDeadline));
}

float AngleBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return static_cast<float>(atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1)));
}

void RampStart(uint32_t lMs)
{
    bRampDone = false;
    lRampDuration = lMs;
    tRampStart = ReadClockMs();
}

uint32_t RampValue(uint32_t lMax)
{
    uint32_t lElapsed = ReadClockMs() - tRampStart;
    if (lElapsed >= lRampDuration) {
        lElapsed = lRampDuration;
        bRampDone = true;
    }
    if (lRampDuration == 0)
        return lMax;
    // 64-bit so that long ramps with large maxima do not overflow.
    return static_cast<uint32_t>(static_cast<uint64_t>(lMax) * lElapsed / lRampDuration);
}

bool RampDone()
{
    if (bRampDone)
        return true;
    bRampDone = ReadClockMs() - tRampStart >= lRampDuration;
    return false;
}
