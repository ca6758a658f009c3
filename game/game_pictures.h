// The few drawing calls every game screen shares, each naming its picture
// by id: a sprite frame at natural size, turned, scaled or faded, and the
// game background restored over the whole screen or within a box.
#pragma once
#include <cstdint>

#include "game/layout.h"
#include "presentation/picture_table.h"

// One frame at natural size, unrotated, with the image's alpha
// (bAlpha true) or magenta as the transparent colour (bAlpha false).
void DrawFrame(ImageId image, int32_t lFrame, int32_t x, int32_t y, bool bAlpha = true);
// The whole image (every frame of a sheet) at natural size, with its alpha
// or keyed.
void DrawWhole(ImageId image, int32_t x, int32_t y, bool bAlpha = true);
// Frame WHOLE_IMAGE stands for the whole image.
const int32_t WHOLE_IMAGE = -1;
// A frame with its alpha, scaled by fScale both ways, turned by fAngle
// degrees about the unscaled frame's centre and faded by fOpacity.
void DrawTransformed(ImageId image, int32_t lFrame, int32_t x, int32_t y, float fScale, float fAngle,
                     float fOpacity = 1.0f);
// The game background over the whole back buffer, or within a box (keyed:
// the background's magenta left out).
void RestoreBackground();
void RestoreBackground(const LayoutBox& box, bool bKeyed = false);
