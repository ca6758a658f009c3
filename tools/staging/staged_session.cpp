#include "tools/staging/staged_session.h"

#include "core/random.h"
#include "game/contest.h"
#include "game/game_session.h"
#include "game/layout.h"

void StageTeams(int32_t lLives, int32_t lOpponents)
{
    GameSession.lLives = lLives;
    GameSession.lOpponents = lOpponents;
    int32_t lFallen = START_OPPONENTS - lOpponents;
    GameSession.lPlanStep = lFallen;
    // Each fall scrolls the plan by the width of the step it took.
    int32_t lScroll = 0;
    for (int32_t i = 0; i < lFallen && i < PLAN_STEP_COUNT; ++i)
        lScroll += GameSession.WinPlan[i].bPlain ? PLAN_SCROLL_PLAIN : PLAN_SCROLL_PRIZE;
    for (int32_t i = 0; i < PLAN_STEP_COUNT; ++i) {
        GameSession.WinPlan[i].x = PlanPos[i].x - lScroll;
        GameSession.WinPlan[i].bShown = i >= lFallen ? 1 : 0;
    }
}

uint32_t FindRoundEndSeed(int32_t lPassChance, bool bPass, bool bMan)
{
    for (uint32_t lSeed = 1;; ++lSeed) {
        SeedRandom(lSeed);
        bool bPassDrawn = Chance(lPassChance);
        bool bManDrawn = Chance(MAN_CHANCE);
        if (bPassDrawn == bPass && (bPass || bManDrawn == bMan))
            return lSeed;
    }
}
