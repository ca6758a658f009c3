// The tug-of-war contest pictures.
#pragma once
#include <cstdint>

// Redraws the contest band with the rope in the given frame.
void DrawContest(int32_t lRopeFrame);
