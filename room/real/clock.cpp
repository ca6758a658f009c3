// The machine's clocks are the system's.
#include "platform/clock.h"
#include "platform/system_clock.h"

uint32_t ReadClockMs()
{
    return ReadSystemClockMs();
}

int64_t ReadNsUntilClock(uint32_t tDeadline)
{
    return ReadNsUntilSystemClock(tDeadline);
}

void SleepUntilClock(uint32_t tDeadline)
{
    SleepUntilSystemClock(tDeadline);
}

bool ClockReachedInWait(uint32_t tDeadline)
{
    return HasClockReached(ReadSystemClockMs(), tDeadline);
}

uint32_t ReadUptimeMs()
{
    return ReadSystemUptimeMs();
}

uint64_t ReadWallClockMs()
{
    return ReadSystemWallClockMs();
}

uint64_t ReadPrecisionClockNs()
{
    return ReadSystemPrecisionClockNs();
}
