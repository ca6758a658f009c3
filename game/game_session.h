// GameSession: the global record of the game being played, with its prize
// ladder, win plan and cloud state. StartOfGame resets it; it keeps its
// last values after a game until the next one starts.
#pragma once
#include <cstdint>

enum GameStateValue : uint8_t
{
    STATE_GAME_OVER = 0,
    STATE_PLAYING = 1,
    STATE_WON = 2,
    STATE_TAKE_THE_STRAIN = 3,
    STATE_WRONG = 5,
    STATE_CORRECT = 6,
};

const int ROUND_COUNT = 7;  // three main rounds, four of Take the strain
const int PLAN_STEP_COUNT = 30;
const int32_t START_OPPONENTS = 30;

// One step of the win plan: one per opponent, in the order they fall.
struct WinPlanStep
{
    int32_t x;  // lowered as the plan scrolls
    int32_t y;
    uint8_t bPlain;  // 1 ordinary step, 0 prize step
    int32_t lValue;  // the ladder value of a prize step, 0 otherwise
    uint8_t bShown;  // 1 while its marker stands on the plan
};

struct GameSessionRecord
{
    uint8_t bGameState;  // through GetGameState and SetGameState only
    int32_t lRound;      // 1..3 main rounds, 4..7 Take the strain, 8 after round 7
    int32_t CurrentQuestion;
    int32_t RoundQuestionTarget[ROUND_COUNT + 1];  // by lRound; entry 0 belongs to no round
    uint8_t bDifficultyProfile;
    int32_t lLives;
    int32_t lOpponents;
    uint8_t bPasses;
    uint8_t bFirstQuestion;
    int32_t lCurrentPrize;
    int32_t lPrizeWon;

    // The prize ladder: entry r - 1 belongs to round r; above 0 an amount in
    // pence, below 0 a marker that is never an amount.
    int32_t Prizes[ROUND_COUNT];
    WinPlanStep WinPlan[PLAN_STEP_COUNT];
    int32_t lPlanStep;  // the next step to take, = opponents fallen so far

    // The drifting clouds.
    int32_t lCloud1X;
    int32_t lCloud1Y;
    uint32_t tCloud1Due;
    int32_t lCloud3X;
    int32_t lCloud3Y;
    uint32_t tCloud3Due;
};

extern GameSessionRecord GameSession;

uint8_t GetGameState();
void SetGameState(uint8_t bState);
int32_t GetRound();
