// What the drawing calls tell as they are made: the machine room links the
// listener (in the game, one that does nothing; in the virtual room, the
// observers a run has set).
#pragma once
#include <cstdint>

#include "core/rect.h"

struct ImageSurface;

// Told of every DrawSprite call before it draws (pFrame null: the whole
// image).
void NoteSpriteDraw(const ImageSurface* pImage, const Rect* pFrame, int32_t x, int32_t y, float fScaleX, float fScaleY,
                    float fAngle, bool bAlpha, float fAlpha);

// Told of the clip window (null for the whole screen) of every BlitSurface
// call onto the back buffer, before it copies.
void NoteBackBufferBlit(const ClipWindow* pClip);
