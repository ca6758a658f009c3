// The fall animations: one routine, the two sides as data. The animations
// only show what happened; the callers change the teams' sizes afterwards.
#include "game/tug.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/random.h"
#include "game/contest.h"
#include "game/contest_drawing.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/win_plan.h"
#include "presentation/display.h"
#include "sound/effects.h"

namespace {

const int32_t LEAN_POSE = 3;
const uint32_t HEAVE_MS = 500;
const uint32_t SETTLE_MS = 500;
const float SLIDE_SPEED = 18.0f;
const float FALL_SPEED = 24.0f;
const int32_t FALL_END_Y = 600;
const float DUST_FADE_STEP = 0.05f;
const float ROCKS_SPEED = 28.0f;
const float DUST_SPEED = 18.0f;
// The rocks' step is raised and the dust's lowered by a random 0 to 2 and 0
// to 5 pixels, x and y each.
const uint32_t ROCKS_JITTER = 3;
const uint32_t DUST_JITTER = 6;
// The dust's spin per frame: 20 or 30 degrees, even odds.
const int32_t SPIN_SLOW_CHANCE = 50;
const float SPIN_SLOW = 20.0f;
const float SPIN_FAST = 30.0f;
const uint32_t FALL_SOUND_COUNT = 3;
const float MARKER_SPEED = 8.0f;
const int32_t MARKER_DROP = 56;
// The slide tables' longest, the opponents' (the fourth slides in).
const int32_t MOST_SLIDING = 4;
static_assert(std::size(OpponentSlide) <= MOST_SLIDING && std::size(PlayerSlide) <= MOST_SLIDING);

}  // namespace

const TugSide TugSides[2] = {
    // TUG_WON: the front opponent falls.
    {
        .falling = TEAM_OPPONENTS,
        .lOpponentsShown = OPPONENTS_DRAWN_SLIDING_IN,
        .bPieceBehindLastOpponent = false,
        .bCloudsBeforePlan = true,
        .fLeanAngle = 10.0f,
        .pSlide = OpponentSlide,
        .lSlideEntries = static_cast<int32_t>(std::size(OpponentSlide)),
        .fSlideDirection = -1.0f,
        .faller = IMAGE_BAD_GEEZER_FALL,
        .fallLine = OpponentFall,
        .fFallSpin = -10.0f,
        .rocksLine = OpponentRocks,
        .rocksTwinOffset = {-21, 10},
        .dustLine = OpponentDust,
        .lDustEndY = 310,
        .dustTwinOffset = {-10, 0},
        .fDustStartScale = 0.2f,
        .fDustScaleStep = 0.02f,
        .fDustMaxScale = 0.6f,
        .looseRopeEnd = LOOSE_OPPONENT_ROPE_END,
        .bLooseEndAlways = false,
        .lStandingPose = REST_POSE,
        .bTakesPlanStep = true,
    },
    // TUG_LOST: the player's front man falls.
    {
        .falling = TEAM_PLAYER,
        .lOpponentsShown = OPPONENTS_DRAWN,
        .bPieceBehindLastOpponent = true,
        .bCloudsBeforePlan = false,
        .fLeanAngle = 350.0f,
        .pSlide = PlayerSlide,
        .lSlideEntries = static_cast<int32_t>(std::size(PlayerSlide)),
        .fSlideDirection = 1.0f,
        .faller = IMAGE_GOOD_GEEZER_FALL,
        .fallLine = PlayerFall,
        .fFallSpin = 10.0f,
        .rocksLine = PlayerRocks,
        .rocksTwinOffset = {-21, 25},
        .dustLine = PlayerDust,
        .lDustEndY = 325,
        .dustTwinOffset = {-10, 10},
        .fDustStartScale = 0.1f,
        .fDustScaleStep = 0.03f,
        // The player's dust grows without a bound.
        .fDustMaxScale = std::numeric_limits<float>::infinity(),
        .looseRopeEnd = LOOSE_PLAYER_ROPE_END,
        .bLooseEndAlways = true,
        .lStandingPose = LEAN_POSE,
        .bTakesPlanStep = false,
    },
};

namespace {

TugTeam OtherTeam(TugTeam team)
{
    return team == TEAM_PLAYER ? TEAM_OPPONENTS : TEAM_PLAYER;
}

int32_t TeamSize(const TugScene& scene, TugTeam team)
{
    return team == TEAM_PLAYER ? GameSession.lLives : scene.lShown;
}

const TeamPoint* RestPositions(TugTeam team)
{
    return team == TEAM_PLAYER ? PlayerRest : OpponentRest;
}

void DrawTeam(const TugScene& scene, TugTeam team, int32_t n, const TeamPoint* P, int32_t lPose, float fAngle)
{
    const TugSide& side = *scene.pSide;
    if (team == TEAM_PLAYER)
        DrawPlayerTeam(n, P, lPose, fAngle);
    else
        DrawOpponentTeam(n, side.lOpponentsShown, P, lPose, fAngle, side.bPieceBehindLastOpponent);
}

// Both teams at rest in one pose, the falling one turned by fAngle.
void DrawHeaveFrame(const TugScene& scene, int32_t lPose, float fAngle)
{
    RestoreBackground();
    if (scene.pSide->bCloudsBeforePlan) {
        DrawClouds();
        DrawWinPlan();
    } else {
        DrawWinPlan();
        DrawClouds();
    }
    DrawMoney();
    DrawMainRope(0);
    for (TugTeam team : {TEAM_PLAYER, TEAM_OPPONENTS})
        DrawTeam(scene, team, TeamSize(scene, team), RestPositions(team), lPose,
                 team == scene.pSide->falling ? fAngle : 0.0f);
    DrawCliffs();
}

bool IsPastEnd(const TugSide& side, float x, int32_t lEndX)
{
    return side.fSlideDirection < 0 ? x < static_cast<float>(lEndX) : x > static_cast<float>(lEndX);
}

void Slide(const TugScene& scene)
{
    // Every entry up to one past the team's size moves, drawn or not; the
    // second always passes its end first, in the fifth frame.
    const TugSide& side = *scene.pSide;
    const TugTeam standing = OtherTeam(side.falling);
    const int32_t n = TeamSize(scene, side.falling);
    const int32_t lMoving = std::min(n, side.lSlideEntries - 1) + 1;
    LineMotion slide[MOST_SLIDING];
    TeamPoint at[MOST_SLIDING];
    for (int32_t i = 0; i < lMoving; ++i)
        slide[i] = StartLineMotion(side.pSlide[i], SLIDE_SPEED);
    bool bPassed = false;
    while (!bPassed) {
        for (int32_t i = 0; i < lMoving; ++i) {
            StepLineMotion(&slide[i]);
            at[i] = {slide[i].x, slide[i].y};
            if (IsPastEnd(side, slide[i].x, side.pSlide[i].end.x))
                bPassed = true;
        }
        RestoreBackground();
        DrawClouds();
        DrawMainRope(0);
        DrawTeam(scene, standing, TeamSize(scene, standing), RestPositions(standing), LEAN_POSE, 0.0f);
        DrawWinPlan();
        DrawMoney();
        DrawTeam(scene, side.falling, n, at, LEAN_POSE, side.fLeanAngle);
        DrawCliffs();
        PresentFrame();
    }
}

bool IsPrizeStep(int32_t lStep)
{
    return std::find(std::begin(PrizeSteps), std::end(PrizeSteps), lStep) != std::end(PrizeSteps);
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

// The band once the front man has gone: the rope, the loose end, the
// falling team's men left at rest and the other team in its pose.
void DrawBandAfterFall(const TugScene& scene, bool bLooseEnd)
{
    const TugSide& side = *scene.pSide;
    DrawMainRope(0);
    if (bLooseEnd)
        DrawLooseRopeEnd(side.looseRopeEnd);
    for (TugTeam team : {TEAM_PLAYER, TEAM_OPPONENTS}) {
        bool bFalling = team == side.falling;
        DrawTeam(scene, team, TeamSize(scene, team) - (bFalling ? 1 : 0), RestPositions(team),
                 bFalling ? REST_POSE : side.lStandingPose, 0.0f);
    }
    DrawCliffs();
}

bool IsLooseEndShown(const TugScene& scene)
{
    return scene.pSide->bLooseEndAlways || TeamSize(scene, scene.pSide->falling) <= 1;
}

// The settled picture under the dust and after it.
void DrawSettledPicture(const TugScene& scene)
{
    RestoreBackground();
    DrawClouds();
    DrawBandAfterFall(scene, IsLooseEndShown(scene));
    DrawWinPlan();
    DrawMoney();
}

void DrawFallingMarker(const TugFall& fall)
{
    if (fall.lStep < 0 || fall.lStep >= PLAN_STEP_COUNT)
        return;
    DrawPlanStep(GameSession.WinPlan[fall.lStep], static_cast<int32_t>(fall.marker.x),
                 static_cast<int32_t>(fall.marker.y));
}

// The band is drawn twice: under the plan with the loose rope end, and
// again over it, so that the dropping marker stays behind the fall mask and
// the men.
void DrawPictureUnderMarker(const TugFall& fall)
{
    RestoreBackground();
    DrawFallingMarker(fall);
    DrawWhole(IMAGE_FALL_MASK, FALL_MASK_POS.x, FALL_MASK_POS.y, false);
    DrawClouds();
    DrawBandAfterFall(fall.scene, IsLooseEndShown(fall.scene));

    DrawWinPlan();
    DrawFallingMarker(fall);
    DrawWhole(IMAGE_FALL_MASK, FALL_MASK_POS.x, FALL_MASK_POS.y, false);
    DrawClouds();
    DrawBandAfterFall(fall.scene, false);
    DrawMoney();
}

void Fall(const TugScene& scene)
{
    // One of the three fall sounds.
    PlayEffect(static_cast<uint8_t>(SOUND_FALL + Random(FALL_SOUND_COUNT)));
    TugFall fall = StartTugFall(scene, scene.pSide->bTakesPlanStep ? GameSession.lPlanStep : -1);
    do {
        StepTugFall(&fall);
        DrawTugFallFrame(fall);
        PresentFrame();
        fall.fFallerAngle += scene.pSide->fFallSpin;
    } while (fall.faller.y <= static_cast<float>(FALL_END_Y));
}

void Dust(const TugScene& scene, float fSpin)
{
    PlayEffect(SOUND_THUMP);
    TugDust dust = StartTugDust(scene);
    do {
        StepLineMotion(&dust.dust);
        DrawTugDustFrame(dust);
        PresentFrame();
        AgeTugDust(&dust, fSpin);
    } while (dust.dust.y >= static_cast<float>(scene.pSide->lDustEndY));
}

}  // namespace

TugFall StartTugFall(const TugScene& scene, int32_t lStep)
{
    TugFall fall;
    fall.scene = scene;
    fall.faller = StartLineMotion(scene.pSide->fallLine, FALL_SPEED);
    fall.fFallerAngle = 0.0f;
    fall.rocks = StartLineMotion(scene.pSide->rocksLine, ROCKS_SPEED);
    fall.rocks.fStepX += static_cast<float>(Random(ROCKS_JITTER));
    fall.rocks.fStepY += static_cast<float>(Random(ROCKS_JITTER));
    fall.lStep = lStep;
    LayoutPoint from = {0, 0};
    if (lStep >= 0 && lStep < PLAN_STEP_COUNT)
        from = {GameSession.WinPlan[lStep].x, GameSession.WinPlan[lStep].y};
    fall.marker = StartLineMotion({from, {from.x, from.y + MARKER_DROP}}, MARKER_SPEED);
    fall.fMarkerStopY = static_cast<float>(from.y + MARKER_DROP);
    return fall;
}

void StepTugFall(TugFall* pFall)
{
    StepLineMotion(&pFall->faller);
    StepLineMotion(&pFall->rocks);
    // The marker drops while above its stop and is held there after.
    if (pFall->lStep >= 0 && pFall->marker.y < pFall->fMarkerStopY) {
        StepLineMotion(&pFall->marker);
        if (pFall->marker.y > pFall->fMarkerStopY)
            pFall->marker.y = pFall->fMarkerStopY;
    }
}

void DrawTugFallFrame(const TugFall& fall)
{
    const TugSide& side = *fall.scene.pSide;
    if (side.bTakesPlanStep)
        DrawPictureUnderMarker(fall);
    else
        DrawSettledPicture(fall.scene);
    DrawTransformed(side.faller, WHOLE_IMAGE, static_cast<int32_t>(fall.faller.x), static_cast<int32_t>(fall.faller.y),
                    1.0f, fall.fFallerAngle);
    int32_t x = static_cast<int32_t>(fall.rocks.x), y = static_cast<int32_t>(fall.rocks.y);
    DrawFrame(IMAGE_ROCKS, 0, x, y);
    DrawFrame(IMAGE_ROCKS, 1, x + side.rocksTwinOffset.x, y + side.rocksTwinOffset.y);
}

TugDust StartTugDust(const TugScene& scene)
{
    TugDust dust = {scene, StartLineMotion(scene.pSide->dustLine, DUST_SPEED), 0.0f, 1.0f,
                    scene.pSide->fDustStartScale};
    dust.dust.fStepX -= static_cast<float>(Random(DUST_JITTER));
    dust.dust.fStepY -= static_cast<float>(Random(DUST_JITTER));
    return dust;
}

void DrawTugDustFrame(const TugDust& dust)
{
    const TugSide& side = *dust.scene.pSide;
    DrawSettledPicture(dust.scene);
    int32_t x = static_cast<int32_t>(dust.dust.x), y = static_cast<int32_t>(dust.dust.y);
    DrawTransformed(IMAGE_DUST_CLOUD, WHOLE_IMAGE, x, y, 1.0f, dust.fAngle, dust.fOpacity);
    DrawTransformed(IMAGE_DUST_CLOUD, WHOLE_IMAGE, x + side.dustTwinOffset.x, y + side.dustTwinOffset.y, dust.fScale,
                    0.0f, dust.fOpacity);
}

void AgeTugDust(TugDust* pDust, float fSpin)
{
    const TugSide& side = *pDust->scene.pSide;
    pDust->fScale = std::min(pDust->fScale + side.fDustScaleStep, side.fDustMaxScale);
    pDust->fOpacity -= DUST_FADE_STEP;
    pDust->fAngle += fSpin;
}

void RunTug(const TugSide& side)
{
    const TugScene scene = {&side, std::min(GameSession.lOpponents, side.lOpponentsShown)};
    float fSpin = Chance(SPIN_SLOW_CHANCE) ? SPIN_SLOW : SPIN_FAST;

    PlayEffect(SOUND_HEAVE);
    RunPoseRamp(HEAVE_MS, [&](int32_t lPose) { DrawHeaveFrame(scene, lPose, 0.0f); });
    DrawHeaveFrame(scene, LEAN_POSE, side.fLeanAngle);
    PresentFrame();
    Slide(scene);
    if (side.bTakesPlanStep)
        ScrollPlan();
    Fall(scene);
    Dust(scene, fSpin);
    RunSettle(SETTLE_MS, [&] { DrawSettledPicture(scene); });
    if (side.bTakesPlanStep)
        GameSession.lPlanStep += 1;
}

void TugWon()
{
    RunTug(TugSides[TUG_WON]);
}

void TugLost()
{
    RunTug(TugSides[TUG_LOST]);
}
