// An image surface: the straight-alpha pixels of one loaded image and the
// two drawing copies made from them when it loads.
#pragma once
#include <cstdint>

#include "presentation/surface.h"

struct SpritePixels;

struct ImageSurface
{
    Surface surface;         // 32 bits, bytes blue, green, red, alpha (straight)
    SpritePixels* pBlended;  // premultiplied, for drawing with the image's alpha
    SpritePixels* pKeyed;    // opaque, magenta transparent, for keyed drawing
};

// A new image surface of that size, pixels zeroed, no drawing copies yet;
// null on a bad size or a memory shortage.
ImageSurface* CreateImageSurface(int32_t lWidth, int32_t lHeight);

// Makes the drawing copies once the pixels are in place; false on a memory
// shortage.
bool FinishImageSurface(ImageSurface* pImage);

void DestroyImageSurface(ImageSurface* pImage);
