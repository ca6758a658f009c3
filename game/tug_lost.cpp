// After a wrong answer or a time-out: both teams heave, the player's men
// lean and slide towards the chasm, the front man falls with the rocks,
// dust rises and the picture settles. The teams' sizes are the caller's.
#include "game/tug_lost.h"

#include <algorithm>

#include "game/contest.h"
#include "game/contest_drawing.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/win_plan.h"
#include "presentation/display.h"
#include "presentation/image_list.h"
#include "sound/effects.h"

namespace {

const int32_t LEAN_POSE = 3;
const float PLAYER_LEAN_ANGLE = 350.0f;
const uint32_t HEAVE_MS = 500;
const uint32_t SETTLE_MS = 500;
const float SLIDE_SPEED = 18.0f;
const float FALL_SPEED = 24.0f;
const float FALL_SPIN = 10.0f;
const int32_t FALL_END_Y = 600;
const int32_t DUST_END_Y = 325;
const float DUST_START_SCALE = 0.1f;
const float DUST_SCALE_STEP = 0.03f;
const float DUST_FADE_STEP = 0.05f;
const LayoutPoint DUST_TWIN_OFFSET = {-10, 10};
const LayoutPoint ROCKS_TWIN_OFFSET = {-21, 25};

// The opponents of this animation: each one drawn, the last included,
// holds a rope piece.
void DrawOpponents(int32_t lShown, int32_t lPose)
{
    DrawOpponentTeam(lShown, OPPONENTS_DRAWN, OpponentRest, lPose, 0.0f, true);
}

void DrawHeaveFrame(int32_t lShown, int32_t lPose, float fPlayerAngle)
{
    RestoreBackground();
    DrawWinPlan();
    DrawClouds();
    DrawMoney();
    DrawMainRope(0);
    DrawPlayerTeam(GameSession.lLives, PlayerRest, lPose, fPlayerAngle);
    DrawOpponents(lShown, lPose);
    DrawCliffs();
}

void Slide(int32_t lShown)
{
    // The entries up to the third move, drawn or not; the second always
    // passes its end first, in the fifth frame.
    int32_t lMoving = std::min(GameSession.lLives, 2) + 1;
    LineMotion slide[3];
    TeamPoint at[3];
    for (int32_t i = 0; i < lMoving; ++i)
        slide[i] = StartLineMotion(PlayerSlide[i], SLIDE_SPEED);
    bool bPassed = false;
    while (!bPassed) {
        for (int32_t i = 0; i < lMoving; ++i) {
            StepLineMotion(&slide[i]);
            at[i] = {slide[i].x, slide[i].y};
            if (slide[i].x > static_cast<float>(PlayerSlide[i].end.x))
                bPassed = true;
        }
        RestoreBackground();
        DrawClouds();
        DrawMainRope(0);
        DrawOpponents(lShown, LEAN_POSE);
        DrawWinPlan();
        DrawMoney();
        DrawPlayerTeam(GameSession.lLives, at, LEAN_POSE, PLAYER_LEAN_ANGLE);
        DrawCliffs();
        PresentFrame();
    }
}

// The band after the front man has gone: his rope end lies loose, the men
// behind him stand at rest, the opponents still lean.
void DrawBandAfterFall(int32_t lShown)
{
    RestoreBackground();
    DrawClouds();
    DrawMainRope(0);
    DrawLooseRopeEnd(LOOSE_PLAYER_ROPE_END);
    DrawPlayerTeam(GameSession.lLives - 1, PlayerRest, 0, 0.0f);
    DrawOpponents(lShown, LEAN_POSE);
    DrawCliffs();
    DrawWinPlan();
    DrawMoney();
}

void Fall(int32_t lShown)
{
    PlayFallSound();
    LineMotion man = StartLineMotion(PlayerFall, FALL_SPEED);
    LineMotion rocks = StartRocks(PlayerRocks);
    float fAngle = 0.0f;
    do {
        StepLineMotion(&man);
        StepLineMotion(&rocks);
        DrawBandAfterFall(lShown);
        DrawTransformed(IMAGE_GOOD_GEEZER_FALL, WHOLE_IMAGE, static_cast<int32_t>(man.x),
                        static_cast<int32_t>(man.y), 1.0f, fAngle);
        int32_t x = static_cast<int32_t>(rocks.x), y = static_cast<int32_t>(rocks.y);
        DrawFrame(IMAGE_ROCKS, 0, x, y);
        DrawFrame(IMAGE_ROCKS, 1, x + ROCKS_TWIN_OFFSET.x, y + ROCKS_TWIN_OFFSET.y);
        PresentFrame();
        fAngle += FALL_SPIN;
    } while (man.y <= static_cast<float>(FALL_END_Y));
}

void Dust(int32_t lShown, float fSpin)
{
    PlayEffect(SOUND_THUMP);
    RisingDust dust = StartPlayerDust(lShown);
    do {
        StepLineMotion(&dust.dust);
        DrawPlayerDustFrame(dust);
        PresentFrame();
        AgePlayerDust(&dust, fSpin);
    } while (dust.dust.y >= static_cast<float>(DUST_END_Y));
}

}  // namespace

RisingDust StartPlayerDust(int32_t lShown)
{
    return {lShown, StartDust(PlayerDust), 0.0f, 1.0f, DUST_START_SCALE};
}

void DrawPlayerDustFrame(const RisingDust& dust)
{
    DrawBandAfterFall(dust.lShown);
    int32_t x = static_cast<int32_t>(dust.dust.x), y = static_cast<int32_t>(dust.dust.y);
    DrawTransformed(IMAGE_DUST_CLOUD, WHOLE_IMAGE, x, y, 1.0f, dust.fAngle, dust.fOpacity);
    DrawTransformed(IMAGE_DUST_CLOUD, WHOLE_IMAGE, x + DUST_TWIN_OFFSET.x, y + DUST_TWIN_OFFSET.y, dust.fScale,
                    0.0f, dust.fOpacity);
}

void AgePlayerDust(RisingDust* pDust, float fSpin)
{
    pDust->fScale += DUST_SCALE_STEP;
    pDust->fOpacity -= DUST_FADE_STEP;
    pDust->fAngle += fSpin;
}

void TugLost()
{
    int32_t lShown = std::min(GameSession.lOpponents, OPPONENTS_DRAWN);
    float fSpin = ChooseSpinStep();

    PlayEffect(SOUND_HEAVE);
    RunPoseRamp(HEAVE_MS, [&](int32_t lPose) { DrawHeaveFrame(lShown, lPose, 0.0f); });
    DrawHeaveFrame(lShown, LEAN_POSE, PLAYER_LEAN_ANGLE);
    PresentFrame();
    Slide(lShown);
    Fall(lShown);
    Dust(lShown, fSpin);
    RunSettle(SETTLE_MS, [&] { DrawBandAfterFall(lShown); });
}
