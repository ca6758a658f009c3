// Hooks for tests of the presentation layer only; the game never calls them.
#pragma once
#include <cstdint>
#include <functional>

#include "core/rect.h"
#include "presentation/image_cache.h"

// Empties the image cache's list of entries (the surfaces stay with whoever
// holds them), so that each test starts with an empty cache.
void ForgetImageEntries();

// One DrawSprite call as it was made: bWholeImage when no frame rectangle
// was passed.
struct SpriteDrawCall
{
    const ImageSurface* pImage;
    bool bWholeImage;
    FrameRect frame;
    int32_t x;
    int32_t y;
    float fScaleX;
    float fScaleY;
    float fAngle;
    bool bAlpha;
    float fAlpha;
};

// Called with every DrawSprite call before it draws; an empty function
// stops the calls.
void SetSpriteObserver(std::function<void(const SpriteDrawCall&)> fnObserver);

// Called with the clip window (null for the whole screen) of every
// BlitSurface call onto the back buffer, before it copies; an empty
// function stops the calls.
void SetBackBufferBlitObserver(std::function<void(const ClipWindow* pClip)> fnObserver);
