#include "platform/clock.h"

#include <chrono>
#include <thread>

#include "platform/system_clock.h"

namespace {

// The moment the millisecond clock counts from: its first read, so that a
// run starts far from the wrap-around and "0" still reads as a moment
// already passed.
std::chrono::steady_clock::time_point ReadClockOrigin()
{
    static const std::chrono::steady_clock::time_point tFirst = std::chrono::steady_clock::now();
    return tFirst;
}

}  // namespace

uint32_t ReadSystemClockMs()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now() - ReadClockOrigin()).count();
    return static_cast<uint32_t>(ms + 1);
}

int64_t ReadNsUntilSystemClock(uint32_t tDeadline)
{
    using namespace std::chrono;
    nanoseconds elapsed = steady_clock::now() - ReadClockOrigin();
    int64_t llElapsedMs = duration_cast<milliseconds>(elapsed).count();
    int32_t lLeft = static_cast<int32_t>(tDeadline - static_cast<uint32_t>(llElapsedMs + 1));
    if (lLeft <= 0)
        return 0;
    // The clock reads tDeadline from the first moment of that millisecond.
    return duration_cast<nanoseconds>(milliseconds(llElapsedMs + lLeft) - elapsed).count();
}

void SleepUntilSystemClock(uint32_t tDeadline)
{
    int64_t llLeftNs = ReadNsUntilSystemClock(tDeadline);
    if (llLeftNs > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(llLeftNs));
}

uint32_t ReadSystemUptimeMs()
{
    // Counts the time suspended too, as a machine's running clock does.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

uint64_t ReadSystemWallClockMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

uint64_t ReadSystemPrecisionClockNs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

void ReadLocalTime(struct tm* pTime)
{
    time_t now = time(nullptr);
    localtime_r(&now, pTime);
}
