#include "game/tug_motion.h"

#include <cmath>

#include "core/random.h"
#include "shell/clock_routines.h"
#include "sound/effects.h"

namespace {

const float ROCKS_SPEED = 28.0f;
const float DUST_SPEED = 18.0f;
const uint32_t ROCKS_JITTER = 3;
const uint32_t DUST_JITTER = 6;
const int32_t SPIN_SLOW_CHANCE = 50;
const float SPIN_SLOW = 20.0f;
const float SPIN_FAST = 30.0f;
const uint32_t FALL_SOUND_COUNT = 3;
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

LineMotion StartRocks(const LayoutLine& line)
{
    LineMotion rocks = StartLineMotion(line, ROCKS_SPEED);
    rocks.fStepX += static_cast<float>(Random(ROCKS_JITTER));
    rocks.fStepY += static_cast<float>(Random(ROCKS_JITTER));
    return rocks;
}

LineMotion StartDust(const LayoutLine& line)
{
    LineMotion dust = StartLineMotion(line, DUST_SPEED);
    dust.fStepX -= static_cast<float>(Random(DUST_JITTER));
    dust.fStepY -= static_cast<float>(Random(DUST_JITTER));
    return dust;
}

float ChooseSpinStep()
{
    return Chance(SPIN_SLOW_CHANCE) ? SPIN_SLOW : SPIN_FAST;
}

void PlayFallSound()
{
    PlayEffect(static_cast<uint8_t>(SOUND_FALL + Random(FALL_SOUND_COUNT)));
}

int32_t RampPose()
{
    uint32_t lPose = RampValue(POSE_STEPS);
    return static_cast<int32_t>(lPose > LAST_POSE ? LAST_POSE : lPose);
}
