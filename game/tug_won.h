// The correct-answer animation's fall: its moving parts and one frame of it,
// apart from TugWon so that the frame can be measured on its own.
#pragma once
#include <cstdint>

#include "game/tug_motion.h"

struct FallingOpponent
{
    int32_t lShown;  // opponents shown before the fall, at most four
    LineMotion faller;
    float fFallerAngle;
    LineMotion rocks;
    // The marker of the step being taken, dropping below the plan.
    int32_t lStep;
    LineMotion marker;
    float fMarkerStopY;
};

// The fall as it starts: nothing has moved yet (the random draws of the
// rocks are made here).
FallingOpponent StartOpponentFall(int32_t lShown, int32_t lStep);
// One frame's moves.
void StepOpponentFall(FallingOpponent* pFall);
// Composes one frame of the fall on the back buffer (no present).
void DrawOpponentFallFrame(const FallingOpponent& fall);
