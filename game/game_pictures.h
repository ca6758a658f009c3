// The few drawing calls every game screen shares, each naming its picture
// by id: a sprite frame at natural size, turned, scaled or faded, and the
// game background restored over the whole screen or within a box.
#pragma once
#include <cstdint>

#include "game/layout.h"
#include "presentation/image_list.h"
#include "presentation/picture_table.h"

// Inline: the screens make dozens of these calls a frame, and with drawing
// switched off each ends at once in its caller.
// One frame at natural size, unrotated, with the image's alpha
// (bAlpha true) or magenta as the transparent colour (bAlpha false).
inline void DrawFrame(ImageId image, int32_t lFrame, int32_t x, int32_t y, bool bAlpha = true)
{
    DrawSprite(GetPictureImage(image), GetPictureFrame(image, lFrame), x, y, 1.0f, 1.0f, 0.0f, bAlpha, 1.0f);
}
// The whole image (every frame of a sheet) at natural size, with its alpha
// or keyed.
inline void DrawWhole(ImageId image, int32_t x, int32_t y, bool bAlpha = true)
{
    DrawSprite(GetPictureImage(image), nullptr, x, y, 1.0f, 1.0f, 0.0f, bAlpha, 1.0f);
}
// Frame WHOLE_IMAGE stands for the whole image.
const int32_t WHOLE_IMAGE = -1;
// A frame with its alpha, scaled by fScale both ways, turned by fAngle
// degrees about the unscaled frame's centre and faded by fOpacity.
inline void DrawTransformed(ImageId image, int32_t lFrame, int32_t x, int32_t y, float fScale, float fAngle,
                            float fOpacity = 1.0f)
{
    const FrameRect* pFrame = lFrame == WHOLE_IMAGE ? nullptr : GetPictureFrame(image, lFrame);
    DrawSprite(GetPictureImage(image), pFrame, x, y, fScale, fScale, fAngle, true, fOpacity);
}
// The game background over the whole back buffer, or within a box (keyed:
// the background's magenta left out).
void RestoreBackground();
void RestoreBackground(const LayoutBox& box, bool bKeyed = false);
