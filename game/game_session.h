// GameSession: the global record of the game being played.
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

struct GameSessionRecord
{
    uint8_t bGameState;
    int32_t lRound;
    int32_t CurrentQuestion;
    int32_t RoundQuestionTarget[8];
    uint8_t bDifficultyProfile;
    int32_t lLives;
    int32_t lOpponents;
    uint8_t bPasses;
    uint8_t bFirstQuestion;
    int32_t lCurrentPrize;
    int32_t lPrizeWon;
};

extern GameSessionRecord GameSession;

uint8_t GetGameState();
void SetGameState(uint8_t bState);
