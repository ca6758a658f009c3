#include "game/banner_pulse.h"

#include "game/contest_drawing.h"
#include "game/game_pictures.h"
#include "game/win_plan.h"
#include "presentation/display.h"
#include "presentation/image_list.h"
#include "shell/clock_routines.h"

namespace {

const int32_t PULSE_FRAMES = 13;
const double PULSE_SCALE = 0.96;

}  // namespace

const BannerPulse ROUND_END_PULSE = {BANNER_AREA, true, 30, 0};
const BannerPulse OPENING_PULSE = {OPENING_BANNER_AREA, false, 20, 1};

void PulseBanner(ImageId banner, const BannerPulse& pulse)
{
    // The margins that keep the smaller banner centred on the larger.
    int32_t lWidth = GetPictureWidth(banner), lHeight = GetPictureHeight(banner);
    int32_t h = static_cast<int32_t>((lWidth - PULSE_SCALE * lWidth) / 2);
    int32_t v = static_cast<int32_t>((lHeight - PULSE_SCALE * lHeight) / 2);
    const float fScale = static_cast<float>(PULSE_SCALE);
    for (int32_t i = PULSE_FRAMES - 1; i >= 0; --i) {
        RestoreBackground(pulse.area);
        if (pulse.bDrawMoney)
            DrawMoney();
        if (i % 2 == 1)
            DrawTransformed(banner, WHOLE_IMAGE, BANNER_POS.x + h, BANNER_POS.y + v, fScale, 0.0f, 1.0f);
        else
            DrawWhole(banner, BANNER_POS.x, BANNER_POS.y);
        PresentFrame();
        WaitOrTouchAnimating(pulse.lWaitMs, pulse.lRopeFrame);
    }
}
