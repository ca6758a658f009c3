#include "platform/clock.h"

#include <chrono>

#include "platform/seam_state.h"

uint32_t ReadClockMs()
{
    SeamState& seam = GetSeamState();
    if (seam.bVirtualClock) {
        uint32_t t = seam.tVirtualNow;
        seam.tVirtualNow += seam.lVirtualStep;
        return t;
    }
    // Counted from the first read, so that a run starts far from the
    // wrap-around and "0" still reads as a moment already passed.
    using namespace std::chrono;
    static const steady_clock::time_point tFirst = steady_clock::now();
    auto ms = duration_cast<milliseconds>(steady_clock::now() - tFirst).count();
    return static_cast<uint32_t>(ms + 1);
}

uint64_t ReadPrecisionClockNs()
{
    SeamState& seam = GetSeamState();
    if (seam.bVirtualClock) {
        // Reads the millisecond clock so that both advance together.
        return static_cast<uint64_t>(ReadClockMs()) * 1000000ull;
    }
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

void ReadLocalTime(struct tm* pTime)
{
    time_t now = time(nullptr);
    localtime_r(&now, pTime);
}
