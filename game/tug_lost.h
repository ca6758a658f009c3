// The wrong-answer animation's dust: its moving parts and one frame of it,
// apart from TugLost so that the frame can be measured on its own.
#pragma once
#include <cstdint>

#include "game/tug_motion.h"

struct RisingDust
{
    int32_t lShown;  // opponents shown, at most three
    LineMotion dust;
    float fAngle;
    float fOpacity;
    float fScale;
};

// The dust as it starts at the foot of the man's fall (the random draws of
// its step are made here).
RisingDust StartPlayerDust(int32_t lShown);
// Composes one frame of the dust on the back buffer (no present).
void DrawPlayerDustFrame(const RisingDust& dust);
// The changes after a frame: grows, fades and turns by fSpin.
void AgePlayerDust(RisingDust* pDust, float fSpin);
