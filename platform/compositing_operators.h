// The compositor's two ways of drawing a sprite behind CompositeSprite
// (platform/compositor.h, see there): only the machine room's drawing
// alternatives call these, the layers above call CompositeSprite.
#pragma once
#include <cstdint>

struct SpritePixels;
struct SpritePlacement;
struct TargetPixels;

// With the faster paths wherever the target has one (32 bits), else
// pixman's general operator.
bool CompositeSpriteByFastPaths(const SpritePixels* pSprite, const SpritePlacement& place, const TargetPixels& target,
                                int32_t* pTop, int32_t* pBottom);
// With pixman's general operator for every sprite, which the faster paths
// match to the byte.
bool CompositeSpriteByGeneralOperator(const SpritePixels* pSprite, const SpritePlacement& place,
                                      const TargetPixels& target, int32_t* pTop, int32_t* pBottom);
