#include "menus/button_press.h"

#include "presentation/image_list.h"
#include "shell/clock_routines.h"

namespace {

const float PRESSED_SCALE = 0.94f;
const int PRESS_FRAMES = 15;
const uint32_t PRESS_FRAME_MS = 20;

}  // namespace

void DrawPictureButton(const PictureButton* pButton)
{
    DrawSprite(GetPictureImage(pButton->image), GetPictureFrame(pButton->image, 0), pButton->x, pButton->y, 1.0f, 1.0f,
               0.0f, true, 1.0f);
}

void AnimateButtonPress(const PictureButton* pButton, const SurfaceInfo* pBackground, const ClipWindow* pArea)
{
    BlitSurface(pBackground, 0, 0, 0, pArea, false);
    // The shake offset comes from the whole sheet's size, frames and all.
    double w = GetPictureWidth(pButton->image);
    int32_t lHeight = GetPictureHeight(pButton->image);
    int32_t dx = static_cast<int32_t>((w - PRESSED_SCALE * w) / 2);
    int32_t dy = static_cast<int32_t>((static_cast<double>(lHeight / 3) - PRESSED_SCALE * lHeight / 3.0) / 2);
    for (int k = PRESS_FRAMES - 1; k >= 0; --k) {
        BlitSurface(pBackground, 0, 0, 0, pArea, false);
        bool bOdd = (k & 1) != 0;
        DrawSprite(GetPictureImage(pButton->image), GetPictureFrame(pButton->image, 0), pButton->x + (bOdd ? dx : 0),
                   pButton->y + (bOdd ? dy : 0), PRESSED_SCALE, PRESSED_SCALE, 0.0f, true, 1.0f);
        PresentFrame();
        Delay(PRESS_FRAME_MS);
    }
}
