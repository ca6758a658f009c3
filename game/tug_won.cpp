// After a correct answer: both teams heave, the opponents lean and slide
// towards the chasm, the plan scrolls, the front opponent falls with the
// rocks while his step's marker drops out of the plan, dust rises and the
// picture settles.
#include "game/tug_won.h"

#include <algorithm>
#include <iterator>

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
const float OPPONENT_LEAN_ANGLE = 10.0f;
const uint32_t HEAVE_MS = 500;
const uint32_t SETTLE_MS = 500;
const float SLIDE_SPEED = 18.0f;
const float FALL_SPEED = 24.0f;
const float FALL_SPIN = -10.0f;
const int32_t FALL_END_Y = 600;
const float MARKER_SPEED = 8.0f;
const int32_t MARKER_DROP = 56;
const int32_t DUST_END_Y = 310;
const float DUST_START_SCALE = 0.2f;
const float DUST_SCALE_STEP = 0.02f;
const float DUST_MAX_SCALE = 0.6f;
const float DUST_FADE_STEP = 0.05f;
const int32_t DUST_TWIN_DX = -10;
const LayoutPoint ROCKS_TWIN_OFFSET = {-21, 10};

bool IsPrizeStep(int32_t lStep)
{
    return std::find(std::begin(PrizeSteps), std::end(PrizeSteps), lStep) != std::end(PrizeSteps);
}

// The settled band after the fall: the rope, a loose end once the last
// opponent has gone, the player's team and the opponents still standing.
void DrawBandAfterFall(int32_t lShown, bool bLooseEnd)
{
    DrawMainRope(0);
    if (bLooseEnd)
        DrawLooseRopeEnd(LOOSE_OPPONENT_ROPE_END);
    DrawPlayerTeam(GameSession.lLives, PlayerRest, 0, 0.0f);
    DrawOpponentTeam(lShown - 1, OPPONENTS_DRAWN_SLIDING_IN, OpponentRest, 0, 0.0f);
    DrawCliffs();
}

void DrawHeaveFrame(int32_t lShown, int32_t lPose, float fOpponentAngle)
{
    RestoreBackground();
    DrawClouds();
    DrawWinPlan();
    DrawMoney();
    DrawMainRope(0);
    DrawPlayerTeam(GameSession.lLives, PlayerRest, lPose, 0.0f);
    DrawOpponentTeam(lShown, OPPONENTS_DRAWN_SLIDING_IN, OpponentRest, lPose, fOpponentAngle);
    DrawCliffs();
}

void Slide(int32_t lShown)
{
    // Every entry up to the fourth moves, drawn or not; the second always
    // passes its end first, in the fifth frame.
    int32_t lMoving = std::min(lShown, 3) + 1;
    LineMotion slide[4];
    TeamPoint at[4];
    for (int32_t i = 0; i < lMoving; ++i)
        slide[i] = StartLineMotion(OpponentSlide[i], SLIDE_SPEED);
    bool bPassed = false;
    while (!bPassed) {
        for (int32_t i = 0; i < lMoving; ++i) {
            StepLineMotion(&slide[i]);
            at[i] = {slide[i].x, slide[i].y};
            if (slide[i].x < static_cast<float>(OpponentSlide[i].end.x))
                bPassed = true;
        }
        RestoreBackground();
        DrawClouds();
        DrawMainRope(0);
        DrawPlayerTeam(GameSession.lLives, PlayerRest, LEAN_POSE, 0.0f);
        DrawWinPlan();
        DrawMoney();
        DrawOpponentTeam(lShown, OPPONENTS_DRAWN_SLIDING_IN, at, LEAN_POSE, OPPONENT_LEAN_ANGLE);
        DrawCliffs();
        PresentFrame();
    }
}

// The plan moves left by the width of the step being taken, and that
// step's marker leaves it.
void ScrollPlan()
{
    int32_t lStep = GameSession.lPlanStep;
    int32_t lScroll = IsPrizeStep(lStep) ? PLAN_SCROLL_PRIZE : PLAN_SCROLL_PLAIN;
    for (WinPlanStep& step : GameSession.WinPlan)
        step.x -= lScroll;
    if (lStep >= 0 && lStep < PLAN_STEP_COUNT)
        GameSession.WinPlan[lStep].bShown = 0;
}

void DrawFallingMarker(const FallingOpponent& fall)
{
    if (fall.lStep < 0 || fall.lStep >= PLAN_STEP_COUNT)
        return;
    DrawPlanStep(GameSession.WinPlan[fall.lStep], static_cast<int32_t>(fall.marker.x),
                 static_cast<int32_t>(fall.marker.y));
}

void Fall(int32_t lShown)
{
    PlayFallSound();
    FallingOpponent fall = StartOpponentFall(lShown, GameSession.lPlanStep);
    do {
        StepOpponentFall(&fall);
        DrawOpponentFallFrame(fall);
        PresentFrame();
        fall.fFallerAngle += FALL_SPIN;
    } while (fall.faller.y <= static_cast<float>(FALL_END_Y));
}

void DrawDustBand(int32_t lShown)
{
    RestoreBackground();
    DrawClouds();
    DrawBandAfterFall(lShown, lShown <= 1);
    DrawWinPlan();
    DrawMoney();
}

void Dust(int32_t lShown, float fSpin)
{
    PlayEffect(SOUND_THUMP);
    LineMotion dust = StartDust(OpponentDust);
    float fAngle = 0.0f, fOpacity = 1.0f, fScale = DUST_START_SCALE;
    do {
        StepLineMotion(&dust);
        DrawDustBand(lShown);
        int32_t x = static_cast<int32_t>(dust.x), y = static_cast<int32_t>(dust.y);
        DrawTransformed(IMAGE_DUST_CLOUD, WHOLE_IMAGE, x, y, 1.0f, fAngle, fOpacity);
        DrawTransformed(IMAGE_DUST_CLOUD, WHOLE_IMAGE, x + DUST_TWIN_DX, y, fScale, 0.0f, fOpacity);
        PresentFrame();
        fScale = std::min(fScale + DUST_SCALE_STEP, DUST_MAX_SCALE);
        fOpacity -= DUST_FADE_STEP;
        fAngle += fSpin;
    } while (dust.y >= static_cast<float>(DUST_END_Y));
}

}  // namespace

FallingOpponent StartOpponentFall(int32_t lShown, int32_t lStep)
{
    FallingOpponent fall;
    fall.lShown = lShown;
    fall.faller = StartLineMotion(OpponentFall, FALL_SPEED);
    fall.fFallerAngle = 0.0f;
    fall.rocks = StartRocks(OpponentRocks);
    fall.lStep = lStep;
    LayoutPoint from = {0, 0};
    if (lStep >= 0 && lStep < PLAN_STEP_COUNT)
        from = {GameSession.WinPlan[lStep].x, GameSession.WinPlan[lStep].y};
    fall.marker = StartLineMotion({from, {from.x, from.y + MARKER_DROP}}, MARKER_SPEED);
    fall.fMarkerStopY = static_cast<float>(from.y + MARKER_DROP);
    return fall;
}

void StepOpponentFall(FallingOpponent* pFall)
{
    StepLineMotion(&pFall->faller);
    StepLineMotion(&pFall->rocks);
    // The marker drops while above its stop and is held there after.
    if (pFall->marker.y < pFall->fMarkerStopY) {
        StepLineMotion(&pFall->marker);
        if (pFall->marker.y > pFall->fMarkerStopY)
            pFall->marker.y = pFall->fMarkerStopY;
    }
}

void DrawOpponentFallFrame(const FallingOpponent& fall)
{
    // The band is drawn twice: under the plan with the loose rope end, and
    // again over it, so that the dropping marker stays behind the fall mask
    // and the men.
    RestoreBackground();
    DrawFallingMarker(fall);
    DrawWhole(IMAGE_FALL_MASK, FALL_MASK_POS.x, FALL_MASK_POS.y, false);
    DrawClouds();
    DrawBandAfterFall(fall.lShown, fall.lShown <= 1);

    DrawWinPlan();
    DrawFallingMarker(fall);
    DrawWhole(IMAGE_FALL_MASK, FALL_MASK_POS.x, FALL_MASK_POS.y, false);
    DrawClouds();
    DrawBandAfterFall(fall.lShown, false);

    DrawMoney();
    DrawTransformed(IMAGE_BAD_GEEZER_FALL, WHOLE_IMAGE, static_cast<int32_t>(fall.faller.x),
                    static_cast<int32_t>(fall.faller.y), 1.0f, fall.fFallerAngle);
    int32_t x = static_cast<int32_t>(fall.rocks.x), y = static_cast<int32_t>(fall.rocks.y);
    DrawFrame(IMAGE_ROCKS, 0, x, y);
    DrawFrame(IMAGE_ROCKS, 1, x + ROCKS_TWIN_OFFSET.x, y + ROCKS_TWIN_OFFSET.y);
}

void TugWon()
{
    int32_t lShown = std::min(GameSession.lOpponents, OPPONENTS_DRAWN_SLIDING_IN);
    float fSpin = ChooseSpinStep();

    PlayEffect(SOUND_HEAVE);
    RunPoseRamp(HEAVE_MS, [&](int32_t lPose) { DrawHeaveFrame(lShown, lPose, 0.0f); });
    DrawHeaveFrame(lShown, LEAN_POSE, OPPONENT_LEAN_ANGLE);
    PresentFrame();
    Slide(lShown);
    ScrollPlan();
    Fall(lShown);
    Dust(lShown, fSpin);
    RunSettle(SETTLE_MS, [&] { DrawDustBand(lShown); });
    GameSession.lPlanStep += 1;
}
