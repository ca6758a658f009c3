#include "game/game_session.h"

GameSessionRecord GameSession;

uint8_t GetGameState()
{
    return GameSession.bGameState;
}
void SetGameState(uint8_t bState)
{
    GameSession.bGameState = bState;
}

int32_t GetRound()
{
    return GameSession.lRound;
}
