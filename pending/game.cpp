// Minimal tug of war and end scenes until theirs land: each makes the state
// changes the game relies on (plan steps, passes, men, free falls, the
// payment) and draws nothing.
#include "core/random.h"
#include "credit/accounting.h"
#include "game/contest.h"
#include "game/end_scenes.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "game/question_screen.h"
#include "shell/clock_routines.h"
#include "sound/effects.h"

void DrawContest(int32_t) {}
void DrawClouds() {}

void TugWon()
{
    int32_t lStep = GameSession.lPlanStep;
    bool bPrizeStep = false;
    for (int32_t lPrizeStep : PrizeSteps)
        bPrizeStep = bPrizeStep || lPrizeStep == lStep;
    for (WinPlanStep& step : GameSession.WinPlan)
        step.x -= bPrizeStep ? PLAN_SCROLL_PRIZE : PLAN_SCROLL_PLAIN;
    GameSession.WinPlan[lStep].bShown = 0;
    ++GameSession.lPlanStep;
}

void TugLost() {}

void RoundEndTug()
{
    static const int32_t PASS_CHANCE_BY_ROUND[5] = {0, 0, 50, 60, 70};
    PlayEffect(SOUND_PRESS);
    if (Chance(PASS_CHANCE_BY_ROUND[GameSession.lRound])) {
        UpdatePassBox(1, true);
        return;
    }
    if (Chance(50) && GameSession.lLives < 3) {
        ++GameSession.lLives;
        return;
    }
    --GameSession.RoundQuestionTarget[GameSession.lRound];
    TugWon();
    if (GameSession.lOpponents > 0)
        --GameSession.lOpponents;
}

void PlayOpeningScene() {}

void WinScene(int32_t lPrize)
{
    PayPrize(static_cast<int16_t>(lPrize));
}

void GameOverScene() {}
