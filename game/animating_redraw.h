// What the shell's animated waits redraw while a game is on screen; the
// machine hands it to SetAnimatingRedraw at start-up.
#pragma once
#include <cstdint>

// The contest band with the rope in the given frame, then the win plan.
void DrawContestAndWinPlan(int32_t lRopeFrame);
