#include "game/tug_motion.h"

#include <cmath>

#include "shell/clock_routines.h"

namespace {

// A ramp read in four steps; its end reads 4, which shows the last pose.
const uint32_t POSE_STEPS = 4;
const uint32_t LAST_POSE = 3;

}  // namespace

LineMotion StartLineMotion(const LayoutLine& line, float fSpeed)
{
    float t = AngleBetween(line.start.x, line.start.y, line.end.x, line.end.y);
    return {static_cast<float>(line.start.x), static_cast<float>(line.start.y), fSpeed * std::cos(t),
            fSpeed * std::sin(t)};
}

void StepLineMotion(LineMotion* pMotion)
{
    pMotion->x += pMotion->fStepX;
    pMotion->y += pMotion->fStepY;
}

int32_t RampPose()
{
    uint32_t lPose = RampValue(POSE_STEPS);
    return static_cast<int32_t>(lPose > LAST_POSE ? LAST_POSE : lPose);
}
