// Rectangle copies and fills between surfaces of one depth. Every operation
// is cut to the surfaces involved: nothing is read or written outside them.
#pragma once
#include <cstdint>

#include "core/rect.h"
#include "presentation/surface.h"

// Copies the rectangle source of pSource to the point (x, y) of pTarget.
// Surfaces of different depths copy nothing.
void CopySurfaceRect(const Surface* pSource, const Rect& source, Surface* pTarget, int32_t x, int32_t y);

// The same, leaving out every source pixel whose raw value is dwKey.
void CopySurfaceRectKeyed(const Surface* pSource, const Rect& source, Surface* pTarget, int32_t x, int32_t y,
                          uint32_t dwKey);

// Fills the rectangle with a raw pixel value.
void FillSurfaceRect(Surface* pTarget, const Rect& area, uint32_t dwPixel);
