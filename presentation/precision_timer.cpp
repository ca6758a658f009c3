#include "presentation/precision_timer.h"

#include "platform/clock.h"

namespace {

const int64_t NANOSECONDS_PER_SECOND = 1000000000;

int64_t ReadCount()
{
    return static_cast<int64_t>(ReadPrecisionClockNs());
}

}  // namespace

PrecisionTimer::PrecisionTimer() : llDeadline(0) {}

void PrecisionTimer::Arm(double fSeconds)
{
    llDeadline = ReadCount() + static_cast<int64_t>(fSeconds * static_cast<double>(NANOSECONDS_PER_SECOND));
}

bool PrecisionTimer::Expired() const
{
    return ReadCount() > llDeadline;
}
