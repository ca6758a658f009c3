// Sprite compositing (pixman): pixels made ready once, then drawn source-over
// into a frame of pixels with placement, scaling, rotation and opacity.
#pragma once
#include <cstdint>

// A sprite's pixels premultiplied by their alpha, ready to draw.
struct SpritePixels;

// Makes the drawing copy of 32-bit straight-alpha pixels (bytes blue, green,
// red, alpha). With bKeyed the fourth byte is ignored instead: magenta
// (255, 0, 255) becomes fully transparent and every other pixel opaque.
// Null on memory shortage or an empty picture.
SpritePixels* PrepareSpritePixels(const uint8_t* pBgra, int32_t lWidth, int32_t lHeight, int32_t lPitch, bool bKeyed);
void FreeSpritePixels(SpritePixels* pSprite);

// Where the pixels go: 32 bits (B, G, R, unused), 24 (B, G, R) or 16 (RGB565);
// the pitch must be a multiple of 4.
struct TargetPixels
{
    uint8_t* pPixels;
    int32_t lWidth;
    int32_t lHeight;
    int32_t lPitch;
    int nBpp;
};

struct SpritePlacement
{
    // The part of the sprite drawn; it must lie inside the sprite.
    int32_t lSourceLeft;
    int32_t lSourceTop;
    int32_t lSourceWidth;
    int32_t lSourceHeight;
    // Where it lands before any rotation: top left and size on the target
    // (a negative size mirrors, 0 draws nothing).
    int32_t x;
    int32_t y;
    int32_t lWidth;
    int32_t lHeight;
    // Degrees, positive turning clockwise on the screen, about this point.
    double fAngle;
    double fCentreX;
    double fCentreY;
    // 0 to 1, multiplied into every pixel's alpha.
    float fOpacity;
};

// Draws the sprite source-over, cut to the target. Drawn at its own size and
// unrotated the pixels land exactly; otherwise they are resampled
// bilinearly. False when the drawing layer could not do it. The target's
// rows [*pTop, *pBottom) are the ones it may have written (none when equal).
// The machine room's (room/real, room/virtual).
bool CompositeSprite(const SpritePixels* pSprite, const SpritePlacement& place, const TargetPixels& target,
                     int32_t* pTop, int32_t* pBottom);
