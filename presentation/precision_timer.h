// A deadline on the high-resolution clock, for pacing the clip frames.
#pragma once
#include <cstdint>

class PrecisionTimer
{
public:
    PrecisionTimer();
    // The deadline: now plus the seconds, cut to a whole count of the clock.
    void Arm(double fSeconds);
    // True once the clock is strictly past the deadline.
    bool Expired() const;

private:
    int64_t llDeadline;  // on the clock, in nanoseconds
};
