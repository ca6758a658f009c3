#include "platform/seam_state.h"

#include "platform/clock.h"
#include "platform/drawing_switch.h"

bool bDrawingSwitchedOff = false;

bool TakeScriptedPress(int* pX, int* pY)
{
    SeamState& seam = GetSeamState();
    if (seam.fnTouchSource && seam.fnTouchSource(pX, pY))
        return true;
    if (seam.listTouches.empty())
        return false;
    // Peek at the clock without advancing a virtual one.
    uint32_t tNow = seam.bVirtualClock ? seam.tVirtualNow : ReadClockMs();
    if (!HasClockReached(tNow, seam.listTouches.front().tAt))
        return false;
    *pX = seam.listTouches.front().nX;
    *pY = seam.listTouches.front().nY;
    seam.listTouches.pop_front();
    return true;
}

void TakeDueLoopbackPieces(uint32_t tNow)
{
    SeamState& seam = GetSeamState();
    while (!seam.listLoopbackLate.empty() && HasClockReached(tNow, seam.listLoopbackLate.front().tDue)) {
        seam.szLoopbackReplies += seam.listLoopbackLate.front().szBytes;
        seam.listLoopbackLate.pop_front();
    }
}
