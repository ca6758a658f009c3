// A banner pulsed in the lower half of the screen: thirteen frames that
// alternate between full size and 96 per cent, with the contest moving on
// between them.
#pragma once
#include <cstdint>

#include "game/layout.h"
#include "presentation/picture_table.h"

struct BannerPulse
{
    LayoutBox area;      // restored behind the banner each frame
    bool bDrawMoney;     // the prize box stands in that area
    uint32_t lWaitMs;    // the wait after each frame, which a touch shortens
    int32_t lRopeFrame;  // the rope drawn during those waits
};

// The round-end scene's pulse and the opening scene's.
extern const BannerPulse ROUND_END_PULSE;
extern const BannerPulse OPENING_PULSE;

// The banner drawn whole.
void PulseBanner(ImageId banner, const BannerPulse& pulse);
