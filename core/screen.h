// The one screen every layer draws for: 800 x 600 pixels, x to the right,
// y downwards, origin top left.
#pragma once
#include <cstdint>

#include "core/rect.h"

inline constexpr int32_t SCREEN_WIDTH = 800;
inline constexpr int32_t SCREEN_HEIGHT = 600;

inline constexpr Rect SCREEN_RECT = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
inline constexpr ClipWindow SCREEN_WINDOW = {0, SCREEN_WIDTH, 0, SCREEN_HEIGHT};
