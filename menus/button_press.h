// The short press animation of a picture button: pressed in and shaking
// for about a third of a second.
#pragma once
#include <cstdint>

#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/picture_table.h"
#include "presentation/table_pictures.h"

struct PictureButton
{
    ImageId image;
    int32_t x;
    int32_t y;
};

// Draws frame 0 of the button at its place and natural size.
void DrawPictureButton(const PictureButton* pButton);

// Animates a press; each of its 15 frames first restores `area` from the
// background picture.
void AnimateButtonPress(const PictureButton* pButton, const SurfaceInfo* pBackground, const ClipWindow* pArea);
