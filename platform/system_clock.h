// The operating system's clocks, as the machine's clocks (platform/clock.h)
// read them. Only the machine room's clock alternatives call these: the
// layers above read platform/clock.h.
#pragma once
#include <cstdint>

// The monotonic millisecond clock, counted from its first read plus one.
uint32_t ReadSystemClockMs();
// Nanoseconds until ReadSystemClockMs() reaches tDeadline; 0 once it has.
int64_t ReadNsUntilSystemClock(uint32_t tDeadline);
// Sleeps until ReadSystemClockMs() reaches tDeadline.
void SleepUntilSystemClock(uint32_t tDeadline);
// Milliseconds since the system started, time suspended included.
uint32_t ReadSystemUptimeMs();
// Milliseconds of the calendar clock since 1970.
uint64_t ReadSystemWallClockMs();
// Nanoseconds of the monotonic high-resolution clock.
uint64_t ReadSystemPrecisionClockNs();
