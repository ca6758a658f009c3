// The machine's clocks on virtual time when a run asks for it, the
// system's otherwise.
#include "platform/clock.h"
#include "platform/system_clock.h"
#include "room/virtual/machine_room.h"

namespace {

// The calendar time a virtual clock's runs take place at.
const uint64_t VIRTUAL_WALL_CLOCK_MS = 1700000000000ull;

bool bVirtualClock = false;
uint32_t tVirtualNow = 0;
uint32_t lVirtualStep = 1;
// The virtual high-resolution clock in milliseconds, carried on in 64 bits
// past the millisecond clock's wrap, as the real one never wraps, and the
// millisecond reading it last followed.
uint64_t llVirtualPreciseMs = 0;
uint32_t tVirtualPreciseLast = 0;
// The virtual clock stands still between reads and a busy wait moves it on
// to its deadline at once.
bool bJumpToDeadlines = false;

}  // namespace

void UseVirtualClock(uint32_t tStart, uint32_t lStepMs)
{
    bVirtualClock = true;
    tVirtualNow = tStart;
    llVirtualPreciseMs = tStart;
    tVirtualPreciseLast = tStart;
    lVirtualStep = lStepMs;
    bJumpToDeadlines = false;
}

void UseJumpingVirtualClock(uint32_t tStart)
{
    UseVirtualClock(tStart, 0);
    bJumpToDeadlines = true;
}

void UseRealClock()
{
    bVirtualClock = false;
    bJumpToDeadlines = false;
}

bool IsClockVirtual()
{
    return bVirtualClock;
}

void AdvanceVirtualClock(uint32_t lMs)
{
    tVirtualNow += lMs;
}

uint32_t PeekVirtualClock()
{
    return tVirtualNow;
}

uint32_t ReadClockMs()
{
    if (!bVirtualClock)
        return ReadSystemClockMs();
    uint32_t t = tVirtualNow;
    tVirtualNow += lVirtualStep;
    return t;
}

int64_t ReadNsUntilClock(uint32_t tDeadline)
{
    // A wait on the virtual clock never blocks; a jumping one moves on to
    // the wait's deadline, as in ClockReachedInWait.
    if (!bVirtualClock)
        return ReadNsUntilSystemClock(tDeadline);
    if (bJumpToDeadlines && !HasClockReached(tVirtualNow, tDeadline))
        tVirtualNow = tDeadline;
    return 0;
}

void SleepUntilClock(uint32_t tDeadline)
{
    // The virtual clock only moves when read.
    if (!bVirtualClock)
        SleepUntilSystemClock(tDeadline);
}

bool ClockReachedInWait(uint32_t tDeadline)
{
    if (bVirtualClock && bJumpToDeadlines) {
        if (!HasClockReached(tVirtualNow, tDeadline))
            tVirtualNow = tDeadline;
        return true;
    }
    return HasClockReached(ReadClockMs(), tDeadline);
}

uint32_t ReadUptimeMs()
{
    return bVirtualClock ? ReadClockMs() : ReadSystemUptimeMs();
}

uint64_t ReadWallClockMs()
{
    return bVirtualClock ? VIRTUAL_WALL_CLOCK_MS + tVirtualNow : ReadSystemWallClockMs();
}

uint64_t ReadPrecisionClockNs()
{
    if (!bVirtualClock)
        return ReadSystemPrecisionClockNs();
    // Reads the millisecond clock so that both advance together; a long run
    // (some 47,000 simulated games) passes its wrap, which would set this
    // clock back and leave a clip's frame deadline never reached.
    uint32_t t = ReadClockMs();
    llVirtualPreciseMs += static_cast<uint32_t>(t - tVirtualPreciseLast);
    tVirtualPreciseLast = t;
    return llVirtualPreciseMs * 1000000ull;
}
