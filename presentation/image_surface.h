// An image surface: the straight-alpha pixels of one loaded image and the
// two drawing copies made from them.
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

// Makes the drawing copy the image is drawn with (bDrawnKeyed: the opaque,
// keyed one) once the pixels are in place; false on a memory shortage.
// The other copy is made when it is first drawn with: only one image
// (the win scene's frame) is drawn both ways, so loading makes half the
// copies.
bool FinishImageSurface(ImageSurface* pImage, bool bDrawnKeyed);

// The drawing copy for that way of drawing, made at its first use; null on
// a memory shortage.
const SpritePixels* GetDrawingCopy(ImageSurface* pImage, bool bKeyed);

void DestroyImageSurface(ImageSurface* pImage);
