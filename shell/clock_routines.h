// Deadlines, waits and the progress ramp.
// Each wait is a loop on the millisecond clock that passes its time blocked
// in the operating system until the next window event or its deadline
// (WaitForWindowEvent), so an idle wait costs nothing and still takes a
// touch within a millisecond.
#pragma once
#include <cstdint>

void SetDeadline(uint32_t* pDeadline, uint32_t lMs);
bool DeadlinePassed(uint32_t tDeadline);

// Returns after lMs; pumps messages at once and then every 250 ms.
void Delay(uint32_t lMs);
// Discards pending input, then waits up to lMs or until a touch is pending.
void WaitOrTouch(uint32_t lMs);
// As WaitOrTouch, running the animating redraw, then presenting, each pass.
void WaitOrTouchAnimating(uint32_t lMs, int32_t lRopeFrame);
// The redraw WaitOrTouchAnimating runs (the game hands in its contest band
// and win plan); without one each pass only presents.
void SetAnimatingRedraw(void (*fnRedraw)(int32_t lRopeFrame));
// Waits lMs, discarding every touch made meanwhile.
void WaitFlushing(uint32_t lMs);
// Pumps messages as they come until fnDone() is true or tDeadline has
// passed; at least one pass.
void PumpMessagesUntil(uint32_t tDeadline, bool (*fnDone)());

// The direction from point 1 to point 2 in radians.
float AngleBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Progress ramp for fades and slides.
void RampStart(uint32_t lMs);
uint32_t RampValue(uint32_t lMax);
bool RampDone();
