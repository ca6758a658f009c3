#include "game/game_loop.h"

#include "core/random.h"
#include "credit/payout.h"
#include "game/contest.h"
#include "game/end_scenes.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/question_screen.h"
#include "game/take_the_strain.h"
#include "game/win_plan.h"
#include "presentation/display.h"
#include "presentation/table_pictures.h"
#include "questions/question_bank.h"
#include "questions/question_files.h"
#include "records/meters.h"
#include "shell/clock_routines.h"
#include "shell/touch_input.h"

const uint8_t DifficultyPlan[4][7][5] = {
    {},
    {{0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0},
     {0, 0, 0, 1, 2},
     {0, 0, 1, 2, 3},
     {0, 2, 3, 3, 4}},
    {{1, 1, 1, 1, 1},
     {1, 1, 1, 1, 1},
     {1, 1, 1, 2, 2},
     {1, 1, 2, 2, 2},
     {1, 2, 2, 2, 2},
     {3, 3, 3, 3, 3},
     {4, 4, 4, 4, 4}},
    {{1, 1, 2, 2, 2},
     {1, 2, 2, 2, 2},
     {2, 2, 2, 3, 3},
     {2, 2, 3, 3, 3},
     {2, 3, 3, 3, 3},
     {4, 4, 4, 4, 4},
     {4, 4, 4, 4, 4}},
};

namespace {

const int32_t LAST_MAIN_ROUND = 3;

void RedrawContestAndPlan()
{
    DrawContest(0);
    DrawWinPlan();
    PresentFrame();
}

// The contest screen composed whole before it is shown: redrawing only the
// band and the plan would show it over what is left of the question screen
// below. The judged mark stays on screen until this frame replaces it.
void ShowWholeContest()
{
    RestoreBackground();
    DrawContest(0);
    DrawWinPlan();
    DrawMoney();
    PresentFrame();
}

}  // namespace

void PlayGame()
{
    // A game is lost until its end says otherwise.
    GameSession.lPrizeWon = 0;
    SetUpGameLevels(GetGamesPlayed());
    RunGameLoop();
    if (GetGameState() == STATE_TAKE_THE_STRAIN)
        TakeTheStrain();
    if (GetGameState() == STATE_GAME_OVER) {
        GameSession.lPrizeWon = 0;
        GameOverScene();
    } else if (GetGameState() == STATE_WON) {
        WinScene(GameSession.lPrizeWon);
    }
    BlitSurface(&infoMenuBackground, 0, 0, 0, nullptr, false);
    ClearGameLevels();
}

void RunGameLoop()
{
    StartOfGame();
    for (;;) {
        AskQuestion();
        GameSession.bFirstQuestion = 0;
        if (GetGameState() == STATE_WRONG) {
            TugLost();
            if (--GameSession.lLives <= 0) {
                SetGameState(STATE_GAME_OVER);
                break;
            }
        } else {
            TugWon();
            if (GameSession.lOpponents > 0)
                --GameSession.lOpponents;
            ++GameSession.CurrentQuestion;
            if (GameSession.CurrentQuestion == GameSession.RoundQuestionTarget[GameSession.lRound] && EndRound())
                break;
        }
        if (GetGameState() == STATE_GAME_OVER)
            break;
    }
}

void AskQuestion()
{
    FlushInput();
    RedrawContestAndPlan();
    uint8_t bDifficulty =
        DifficultyPlan[GameSession.lRound][GameSession.bDifficultyProfile][GameSession.CurrentQuestion];
    PoseQuestion(bDifficulty);
}

void PoseQuestion(uint8_t bDifficulty)
{
    // The category stays for every fetch of this question.
    uint8_t bCategory = static_cast<uint8_t>(Random(QUESTION_CATEGORIES));
    FetchFreshQuestion(bDifficulty, bCategory);
    SetGameState(QuestionScreen(bDifficulty, bCategory));
    ShowWholeContest();
}

bool EndRound()
{
    ++GameSession.lRound;
    if (GameSession.lRound <= LAST_MAIN_ROUND) {
        GameSession.CurrentQuestion = 0;
        RoundEndTug();
        RedrawContestAndPlan();
        RestoreBackground();
        RedrawContestAndPlan();
        return false;
    }
    RoundEndTug();
    SetGameState(STATE_TAKE_THE_STRAIN);
    return true;
}
