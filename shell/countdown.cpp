#include "shell/countdown.h"

#include "platform/clock.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"

namespace {

int32_t lTimerDuration = 0;
int32_t lTimerLeft = 0;
uint32_t tTimerStarted = 0;
bool bTimerRunning = false;
bool bTimerFrozen = false;
int32_t lTimerFrozenLeft = 0;

const int32_t DIAL_X = 342;
const int32_t DIAL_Y = 1;

void DrawDialFrame(int32_t lFrame)
{
    DrawSprite(GetPictureImage(IMAGE_TIMER), GetPictureFrame(IMAGE_TIMER, lFrame), DIAL_X, DIAL_Y, 1.0f, 1.0f, 0.0f,
               true, 1.0f);
}

}  // namespace

void TimerStart(int32_t lMs, bool bNoDraw)
{
    if (!bNoDraw) {
        DrawDialFrame(lMs / 1000);
        PresentFrame();
    }
    lTimerDuration = lMs;
    lTimerLeft = lMs;
    bTimerRunning = false;
    bTimerFrozen = false;
}

void TimerRun()
{
    if (!bTimerRunning) {
        tTimerStarted = ReadClockMs();
        bTimerRunning = true;
    }
}

void TimerPause()
{
    if (bTimerRunning) {
        lTimerLeft -= static_cast<int32_t>(ReadClockMs() - tTimerStarted);
        if (lTimerLeft < 0)
            lTimerLeft = 0;
        bTimerRunning = false;
    }
}

void TimerFreeze()
{
    lTimerFrozenLeft = lTimerDuration - static_cast<int32_t>(ReadClockMs() - tTimerStarted);
    bTimerFrozen = true;
}

int32_t TimerRemaining()
{
    if (bTimerFrozen)
        return lTimerFrozenLeft;
    int32_t r = lTimerLeft;
    if (bTimerRunning)
        r -= static_cast<int32_t>(ReadClockMs() - tTimerStarted);
    if (r <= 0)
        TimerPause();
    return r;
}

int32_t TimerDialFrame()
{
    int32_t s = TimerRemaining() / 1000;
    return TimerRemaining() > 0 ? s : 0;
}

void TimerDraw()
{
    DrawDialFrame(TimerDialFrame());
}
