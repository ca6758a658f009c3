// The drawing onto the back buffer behind DrawSpriteOnBackBuffer
// (presentation/image_cache.h) and BlitSurface
// (presentation/table_pictures.h): only the machine room's drawing
// alternatives call these, the layers above call those two.
#pragma once
#include <cstdint>

#include "core/rect.h"
#include "presentation/image_cache.h"

struct SurfaceInfo;

// Draws the frame of the image (null: the whole image) as
// DrawSpriteOnBackBuffer does.
bool CompositeSpriteOnBackBuffer(ImageSurface* pImage, const FrameRect* pFrame, int32_t x, int32_t y, float fScaleX,
                                 float fScaleY, float fAngle, bool bAlpha, float fAlpha);
// Copies the frame of the table picture as BlitSurface does.
void CopySurfaceToBackBuffer(const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y, const ClipWindow* pClip,
                             bool bKeyed);
