// Minimal game until the game rules land: every game is lost at once.
#include "game/contest.h"
#include "game/game_loop.h"
#include "game/game_session.h"
#include "game/question_screen.h"
#include "game/win_plan.h"
#include "shell/touch_input.h"

void PlayGame()
{
    GameSession.lPrizeWon = 0;
    SetGameState(STATE_GAME_OVER);
}
void RedrawQuestionScreen() {}
void DrawContest(int32_t) {}
void DrawWinPlan()
{
    FlushInput();
}
