#include "game/win_plan.h"

#include <cstdio>
#include <cstring>

#include "core/random.h"
#include "credit/payout.h"
#include "game/contest.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "presentation/display.h"
#include "presentation/image_list.h"
#include "presentation/text.h"
#include "shell/clock_routines.h"
#include "shell/touch_input.h"

// Low ladders, for the bands where the machine has paid out most: the
// amounts come late or only on the top rung.
const int32_t PrizeRowsLow[3][7] = {
    {-1, -2, -3, -4, -5, 100, 200},
    {-1, -2, -3, -4, -5, -6, 100},
    {-1, -2, -3, -4, -5, -6, 100},
};
// By the live payout balance: above -200, down to -300, below that.
const int32_t PrizeRowsByBalance[3][7] = {
    {-1, -2, -3, 100, 200, 300, 400},
    {-1, -2, -3, 200, 300, 400, 500},
    {-1, -2, -3, 200, 300, 400, 500},
};

const uint8_t ProfileByBand[7][6] = {
    {6, 6, 6, 6, 6, 6}, {5, 5, 6, 6, 6, 6}, {4, 4, 4, 5, 5, 5}, {3, 3, 3, 4, 4, 4},
    {2, 2, 2, 3, 3, 3}, {1, 1, 1, 2, 2, 2}, {0, 0, 0, 1, 1, 1},
};

const uint8_t LivesByLevel[5] = {1, 1, 2, 3, 3};
const uint8_t PassesByLevel[5] = {0, 1, 1, 2, 2};

namespace {

const int32_t ROUND_TARGETS[ROUND_COUNT + 1] = {0, 3, 3, 4, 5, 5, 5, 5};
const int LOW_LADDER_BANDS = 2;  // bands 0 and 1
const float BALANCE_ROW_1 = -200.0f;
const float BALANCE_ROW_2 = -300.0f;

// Values frames: 100..1000 by hundreds, then 1200..2000 by two hundreds.
const int32_t VALUES_BY_HUNDRED_TOP = 1000;
const int32_t VALUES_BY_TWO_HUNDRED_TOP = 2000;
const int32_t VALUES_MARKER_FRAME = 0;

const uint32_t MONEY_FORMAT = DT_WORDBREAK | DT_NOPREFIX | DT_CENTER | DT_VCENTER;

const int32_t* ChooseLadderRow(int nBand)
{
    if (nBand < LOW_LADDER_BANDS)
        return PrizeRowsLow[Random(3)];
    float fBalance = GetPayoutBalance(0);
    if (fBalance > BALANCE_ROW_1)
        return PrizeRowsByBalance[0];
    if (fBalance > BALANCE_ROW_2)
        return PrizeRowsByBalance[1];
    return PrizeRowsByBalance[2];
}

void FillWinPlan()
{
    for (int i = 0; i < PLAN_STEP_COUNT; ++i) {
        WinPlanStep& step = GameSession.WinPlan[i];
        step.x = PlanPos[i].x;
        step.y = PlanPos[i].y;
        step.bPlain = 1;
        step.bShown = 1;
    }
    for (int r = 0; r < ROUND_COUNT; ++r) {
        WinPlanStep& step = GameSession.WinPlan[PrizeSteps[r]];
        step.bPlain = 0;
        step.lValue = GameSession.Prizes[r];
    }
}

}  // namespace

int32_t ValueFrame(int32_t lValue)
{
    if (lValue <= -4 && lValue >= -6)
        return -1;
    if (lValue > 0 && lValue <= VALUES_BY_HUNDRED_TOP && lValue % 100 == 0)
        return lValue / 100;
    if (lValue > VALUES_BY_HUNDRED_TOP && lValue <= VALUES_BY_TWO_HUNDRED_TOP && lValue % 200 == 0)
        return 10 + (lValue - VALUES_BY_HUNDRED_TOP) / 200;
    // The markers of the main rounds, and anything unknown.
    return VALUES_MARKER_FRAME;
}

void StartOfGame()
{
    int nBand = GetPayoutBand();
    GameSession.bFirstQuestion = 1;
    GameSession.lCurrentPrize = 0;
    GameSession.lRound = 1;
    GameSession.lPlanStep = 0;
    GameSession.CurrentQuestion = 0;
    GameSession.lLives = 0;
    GameSession.bPasses = 0;
    GameSession.lOpponents = START_OPPONENTS;
    GameSession.bDifficultyProfile = ProfileByBand[nBand][Random(6)];
    memcpy(GameSession.Prizes, ChooseLadderRow(nBand), sizeof GameSession.Prizes);
    memset(GameSession.WinPlan, 0, sizeof GameSession.WinPlan);
    GameSession.bPasses = PassesByLevel[wGameLevels[LEVEL_SLOT_PASSES]];
    GameSession.lLives = LivesByLevel[wGameLevels[LEVEL_SLOT_LIVES]];
    GameSession.lCloud1X = CLOUD1_START.x;
    GameSession.lCloud1Y = CLOUD1_START.y;
    GameSession.lCloud3X = CLOUD3_START.x;
    GameSession.lCloud3Y = CLOUD3_START.y;
    SetGameState(STATE_PLAYING);
    FlushInput();
    FillWinPlan();
    memcpy(GameSession.RoundQuestionTarget, ROUND_TARGETS, sizeof ROUND_TARGETS);
    // Both clouds move on their first draw.
    SetDeadline(&GameSession.tCloud1Due, 0);
    SetDeadline(&GameSession.tCloud3Due, 0);
    PlayOpeningScene();
}

void DrawWinPlan()
{
    FlushInput();
    // Thirty steps of pieces: with nothing to draw on none is worked out.
    if (!GetBackBuffer())
        return;
    RestoreBackground(WIN_PLAN_AREA);
    DrawWhole(IMAGE_WIN_PLAN_BACK, WIN_PLAN_BACK_POS.x, WIN_PLAN_BACK_POS.y);
    for (const WinPlanStep& step : GameSession.WinPlan)
        if (step.bShown == 1)
            DrawPlanStep(step, step.x, step.y);
}

void DrawPlanStep(const WinPlanStep& step, int32_t x, int32_t y)
{
    if (step.bPlain) {
        DrawFrame(IMAGE_WIN_MAN, 0, x, y);
        return;
    }
    DrawFrame(IMAGE_WIN_MAN, 0, x + PRIZE_MARKER_OFFSET.x, y + PRIZE_MARKER_OFFSET.y);
    int32_t lFrame = ValueFrame(step.lValue);
    if (lFrame == -1)
        return;
    DrawWhole(IMAGE_WIN_PLAN_BLANK, x, y);
    DrawFrame(IMAGE_VALUES, lFrame, x + PRIZE_VALUE_OFFSET.x, y + PRIZE_VALUE_OFFSET.y, false);
}

void DrawMoney()
{
    DrawWhole(IMAGE_PRIZE_BOX, PRIZE_BOX_POS.x, PRIZE_BOX_POS.y);
    DrawMoneyText();
}

void DrawMoneyText()
{
    // Formatting the amount is the dearest part of drawing it, and the
    // amount changes far less often than it is drawn.
    static char szMoney[16];
    static int32_t lFormatted = INT32_MIN;
    if (GameSession.lCurrentPrize != lFormatted) {
        snprintf(szMoney, sizeof szMoney, "%2.2f", GameSession.lCurrentPrize / 100.0);
        lFormatted = GameSession.lCurrentPrize;
    }
    TextRect box = {MONEY_TEXT_BOX.lLeft, MONEY_TEXT_BOX.lTop, MONEY_TEXT_BOX.lRight, MONEY_TEXT_BOX.lBottom};
    DrawTextBox(fontMenu, szMoney, -1, &box, MONEY_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, -1);
}
