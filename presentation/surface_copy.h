// Rectangle copies and fills between surfaces of one depth. Every operation
// is cut to the surfaces involved: nothing is read or written outside them.
#pragma once
#include <cstdint>

#include "presentation/surface.h"

// Copies the rectangle [lLeft, lRight) x [lTop, lBottom) of pSource to the
// point (x, y) of pTarget. Surfaces of different depths copy nothing.
void CopySurfaceRect(const Surface* pSource, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom,
                     Surface* pTarget, int32_t x, int32_t y);

// The same, leaving out every source pixel whose raw value is dwKey.
void CopySurfaceRectKeyed(const Surface* pSource, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom,
                          Surface* pTarget, int32_t x, int32_t y, uint32_t dwKey);

// Fills [lLeft, lRight) x [lTop, lBottom) with a raw pixel value.
void FillSurfaceRect(Surface* pTarget, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom, uint32_t dwPixel);
