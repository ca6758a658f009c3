#include "platform/clock.h"

#include <chrono>
#include <thread>

#include "platform/seam_state.h"

namespace {

// The calendar time a virtual clock's runs take place at.
const uint64_t VIRTUAL_WALL_CLOCK_MS = 1700000000000ull;

// The moment the millisecond clock counts from: its first read, so that a
// run starts far from the wrap-around and "0" still reads as a moment
// already passed.
std::chrono::steady_clock::time_point ReadClockOrigin()
{
    static const std::chrono::steady_clock::time_point tFirst = std::chrono::steady_clock::now();
    return tFirst;
}

}  // namespace

uint32_t ReadClockMs()
{
    SeamState& seam = GetSeamState();
    if (seam.bVirtualClock) {
        uint32_t t = seam.tVirtualNow;
        seam.tVirtualNow += seam.lVirtualStep;
        return t;
    }
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now() - ReadClockOrigin()).count();
    return static_cast<uint32_t>(ms + 1);
}

int64_t ReadNsUntilClock(uint32_t tDeadline)
{
    // The virtual clock's side of every blocking wait: it passes at once.
    SeamState& seam = GetSeamState();
    if (seam.bVirtualClock) {
        if (seam.bJumpToDeadlines && !HasClockReached(seam.tVirtualNow, tDeadline))
            seam.tVirtualNow = tDeadline;
        return 0;
    }
    using namespace std::chrono;
    nanoseconds elapsed = steady_clock::now() - ReadClockOrigin();
    int64_t llElapsedMs = duration_cast<milliseconds>(elapsed).count();
    int32_t lLeft = static_cast<int32_t>(tDeadline - static_cast<uint32_t>(llElapsedMs + 1));
    if (lLeft <= 0)
        return 0;
    // The clock reads tDeadline from the first moment of that millisecond.
    return duration_cast<nanoseconds>(milliseconds(llElapsedMs + lLeft) - elapsed).count();
}

void SleepUntilClock(uint32_t tDeadline)
{
    int64_t llLeftNs = ReadNsUntilClock(tDeadline);
    if (llLeftNs > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(llLeftNs));
}

bool ClockReachedInWait(uint32_t tDeadline)
{
    SeamState& seam = GetSeamState();
    if (seam.bVirtualClock && seam.bJumpToDeadlines) {
        if (!HasClockReached(seam.tVirtualNow, tDeadline))
            seam.tVirtualNow = tDeadline;
        return true;
    }
    return HasClockReached(ReadClockMs(), tDeadline);
}

uint32_t ReadUptimeMs()
{
    if (GetSeamState().bVirtualClock)
        return ReadClockMs();
    // Counts the time suspended too, as a machine's running clock does.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

uint64_t ReadWallClockMs()
{
    SeamState& seam = GetSeamState();
    if (seam.bVirtualClock)
        return VIRTUAL_WALL_CLOCK_MS + seam.tVirtualNow;
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

uint64_t ReadPrecisionClockNs()
{
    SeamState& seam = GetSeamState();
    if (seam.bVirtualClock) {
        // Reads the millisecond clock so that both advance together; a
        // long run (some 47,000 simulated games) passes its wrap, which
        // would set this clock back and leave a clip's frame deadline
        // never reached.
        uint32_t t = ReadClockMs();
        seam.llVirtualPreciseMs += static_cast<uint32_t>(t - seam.tVirtualPreciseLast);
        seam.tVirtualPreciseLast = t;
        return seam.llVirtualPreciseMs * 1000000ull;
    }
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

void ReadLocalTime(struct tm* pTime)
{
    time_t now = time(nullptr);
    localtime_r(&now, pTime);
}
