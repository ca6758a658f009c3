// The opening of a game: the taut rope with a glass set down, the Take the
// strain banner pulsed, both teams taking the strain, a hold on the banner
// that a touch ends, and a short wait.
#include "game/banner_pulse.h"
#include "game/contest.h"
#include "game/contest_drawing.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/tug_motion.h"
#include "game/win_plan.h"
#include "presentation/display.h"
#include "presentation/image_list.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "shell/touch_input.h"
#include "sound/effects.h"

namespace {

const int32_t TAUT_ROPE = 1;
const int32_t SLACK_ROPE = 0;
const int32_t STRAIN_POSE = 3;
const uint32_t FIRST_LOOK_MS = 1000;
const uint32_t STRAIN_MS = 600;
const uint32_t HOLD_MS = 1200;
const uint32_t AFTER_HOLD_MS = 500;

// The teams' rows only: the win plan above and the banner below stay.
void DrawTeamsRow(int32_t lRopeFrame, int32_t lPose)
{
    RestoreBackground(OPENING_TEAMS_AREA);
    DrawClouds();
    DrawMainRope(lRopeFrame);
    DrawPlayerTeam(GameSession.lLives, PlayerRest, lPose, 0.0f);
    DrawOpponentTeam(GameSession.lOpponents, OPPONENTS_DRAWN, OpponentRest, lPose, 0.0f);
    DrawCliffs();
}

}  // namespace

void PlayOpeningScene()
{
    RestoreBackground();
    DrawMainRope(TAUT_ROPE);
    PlayEffect(SOUND_GLASS_DOWN);
    DrawContest(TAUT_ROPE);
    DrawWinPlan();
    PresentFrame();
    WaitOrTouchAnimating(FIRST_LOOK_MS, TAUT_ROPE);

    PlayEffect(SOUND_PRESS);
    PulseBanner(IMAGE_TAKE_THE_STRAIN, OPENING_PULSE);

    PlayEffect(SOUND_STRAIN);
    RunPoseRamp(STRAIN_MS, [](int32_t lPose) { DrawTeamsRow(TAUT_ROPE, lPose); });

    RestoreBackground(OPENING_BANNER_AREA);
    DrawWhole(IMAGE_TAKE_THE_STRAIN, BANNER_POS.x, BANNER_POS.y);
    FlushInput();
    uint32_t tHoldEnd;
    SetDeadline(&tHoldEnd, HOLD_MS);
    while (!DeadlinePassed(tHoldEnd) && nTouchX == -1) {
        DrawTeamsRow(SLACK_ROPE, STRAIN_POSE);
        PresentFrame();
        PumpMessages();
    }
    WaitOrTouchAnimating(AFTER_HOLD_MS, SLACK_ROPE);
}
