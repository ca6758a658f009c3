// The machine's clocks: a monotonic millisecond clock that wraps at 2^32,
// a high-resolution clock for clip pacing, and the local calendar time.
// The machine room links one of two clocks behind these: the system's
// (room/real) or one that can run on virtual time (room/virtual).
#pragma once
#include <cstdint>
#include <ctime>

// Milliseconds since an arbitrary start, as an unsigned 32-bit value that
// wraps after about 49.7 days.
uint32_t ReadClockMs();

// True when tNow has reached tDeadline. Right across the wrap-around as long
// as the two are less than 2^31 ms apart.
inline bool HasClockReached(uint32_t tNow, uint32_t tDeadline)
{
    return static_cast<int32_t>(tNow - tDeadline) >= 0;
}

// Nanoseconds from now until ReadClockMs() reaches tDeadline (from the
// first moment of that millisecond); 0 once it has. What a wait that blocks
// in the operating system sleeps for. A virtual clock never makes a wait
// block: it answers 0 without being read (a jumping one moves on to the
// deadline first).
int64_t ReadNsUntilClock(uint32_t tDeadline);

// Gives the processor away until ReadClockMs() reaches tDeadline, waking
// within a fraction of a millisecond of it; returns at once when it has
// been reached already, and under the virtual clock.
void SleepUntilClock(uint32_t tDeadline);

// Reads the clock and tells whether it has reached tDeadline: the test that
// ends a wait's loop. (A virtual clock that answers waits at once moves on
// to the deadline here.)
bool ClockReachedInWait(uint32_t tDeadline);

// Milliseconds since the system started, as an unsigned 32-bit value that
// wraps after about 49.7 days (follows the virtual clock when tests use one).
uint32_t ReadUptimeMs();

// Milliseconds of the calendar clock since 1970 (under the virtual clock, a
// fixed moment plus the virtual time, so that test runs repeat).
uint64_t ReadWallClockMs();

// Nanoseconds of a monotonic high-resolution clock (follows the virtual
// clock when tests use one).
uint64_t ReadPrecisionClockNs();

// Local calendar time now.
void ReadLocalTime(struct tm* pTime);
