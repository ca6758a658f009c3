#include "game/take_the_strain.h"

#include <cstring>

#include "core/random.h"
#include "credit/payout.h"
#include "game/contest.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "game/question_screen.h"
#include "game/win_plan.h"
#include "log/event_log.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "questions/question_bank.h"
#include "questions/question_files.h"
#include "records/meters.h"
#include "shell/clock_routines.h"
#include "sound/effects.h"

const uint8_t StrainDifficultyRound4[7][5] = {
    {2, 3, 4, 4, 4}, {2, 2, 3, 4, 4}, {1, 2, 3, 4, 4}, {1, 2, 3, 3, 4},
    {1, 2, 2, 3, 3}, {1, 1, 2, 2, 3}, {1, 1, 1, 1, 2},
};
const uint8_t StrainDifficultyLater[7][5] = {
    {4, 4, 4, 4, 4}, {3, 4, 4, 4, 4}, {2, 3, 4, 4, 4}, {2, 3, 3, 4, 4},
    {2, 2, 3, 4, 4}, {2, 2, 2, 3, 4}, {1, 2, 2, 3, 3},
};

namespace {

const int32_t FIRST_STRAIN_ROUND = 4;
const int32_t ROUND_AFTER_LAST = 8;
const int PRIZE_PULSE_STEPS = 15;
const double PRIZE_PULSE_SCALE = 0.96;
const uint32_t PRIZE_PULSE_WAIT_MS = 20;
const uint32_t ROUND_END_HOLD_MS = 1000;

// The prize box shrinks on the even steps, so the pulse starts and ends at
// full size.
void PulsePrizeBox()
{
    int32_t w = GetPictureWidth(IMAGE_PRIZE_BOX);
    int32_t h = GetPictureHeight(IMAGE_PRIZE_BOX);
    // The margins keep the smaller box centred; the height is a third of
    // the whole sheet, whatever its frame count, as the machine has it.
    int32_t t = h / 3;
    int32_t dx = static_cast<int32_t>((w - PRIZE_PULSE_SCALE * w) / 2);
    int32_t dy = static_cast<int32_t>((t - PRIZE_PULSE_SCALE * h / 3) / 2);
    const float fScale = static_cast<float>(PRIZE_PULSE_SCALE);
    for (int i = 1; i <= PRIZE_PULSE_STEPS; ++i) {
        RestoreBackground(PRIZE_PULSE_AREA);
        if (i % 2 == 0)
            DrawSprite(GetPictureImage(IMAGE_PRIZE_BOX), nullptr, PRIZE_BOX_POS.x + dx, PRIZE_BOX_POS.y + dy, fScale,
                       fScale, 0.0f, true, 1.0f);
        else
            DrawWhole(IMAGE_PRIZE_BOX, PRIZE_BOX_POS.x, PRIZE_BOX_POS.y);
        DrawMoneyText();
        PresentFrame();
        WaitOrTouchAnimating(PRIZE_PULSE_WAIT_MS, 1);
    }
}

void RedrawStrainScreen()
{
    DrawContest(0);
    DrawWinPlan();
    UpdatePassBox(0, false);
    PresentFrame();
}

// A fresh category is drawn for every fetch that repeats the last text.
// Returns the category of the question posed.
uint8_t FetchStrainQuestion(uint8_t bDifficulty)
{
    uint8_t bCategory = static_cast<uint8_t>(Random(QUESTION_CATEGORIES));
    FetchQuestion(bDifficulty, bCategory);
    // Bounded as the bank bounds its own repeats.
    for (int n = 1; n < FRESH_QUESTION_ATTEMPTS && strcmp(szQuestion, szPreviousQuestion) == 0; ++n) {
        bCategory = static_cast<uint8_t>(Random(QUESTION_CATEGORIES));
        FetchQuestion(bDifficulty, bCategory);
    }
    memcpy(szPreviousQuestion, szQuestion, sizeof szQuestion);
    return bCategory;
}

bool IsAmount(int32_t lLadderValue)
{
    return lLadderValue > 0;
}

}  // namespace

void TakeTheStrain()
{
    RestoreBackground(STRAIN_START_AREA);
    RedrawStrainScreen();
    bool bWon = false;
    bool bDone = false;
    int32_t QuestionsAnswered = 0;
    GameSession.CurrentQuestion = 0;
    while (!bDone) {
        int nBand = GetPayoutBand();
        const uint8_t(*pTable)[5] =
            GameSession.lRound == FIRST_STRAIN_ROUND ? StrainDifficultyRound4 : StrainDifficultyLater;
        uint8_t bDifficulty = pTable[nBand][QuestionsAnswered];
        uint8_t bCategory = FetchStrainQuestion(bDifficulty);
        SetGameState(QuestionScreen(bDifficulty, bCategory));
        if (GetGameState() == STATE_WRONG) {
            TugLost();
            if (--GameSession.lLives <= 0) {
                SetGameState(STATE_GAME_OVER);
                bDone = true;
            }
            // Once a round of the stage is complete its prize is kept.
            bWon = GameSession.lRound > FIRST_STRAIN_ROUND;
        } else if (GetGameState() == STATE_CORRECT) {
            ++QuestionsAnswered;
            TugWon();
            if (GameSession.lOpponents > 0)
                --GameSession.lOpponents;
            LogLine("QuestionsAnswered  = %d RoundQuestionTarget[%d] = %d\n", QuestionsAnswered, GameSession.lRound,
                    GameSession.RoundQuestionTarget[GameSession.lRound]);
            if (QuestionsAnswered == GameSession.RoundQuestionTarget[GameSession.lRound]) {
                bWon = true;
                int32_t lRungValue = GameSession.Prizes[GameSession.lRound - 1];
                // A marker is no money: the box keeps the amount reached.
                if (IsAmount(lRungValue)) {
                    BookProvisionalPrize(static_cast<int16_t>(lRungValue));
                    GameSession.lCurrentPrize = lRungValue;
                }
                PlayEffect(SOUND_PRESS);
                PulsePrizeBox();
                DrawMoney();
                ++GameSession.lRound;
                PresentFrame();
                QuestionsAnswered = 0;
                RedrawStrainScreen();
                WaitOrTouch(ROUND_END_HOLD_MS);
                if (GameSession.lRound == ROUND_AFTER_LAST)
                    bDone = true;
            }
        }
    }
    // lRound has moved past the last completed round, whose prize is entry
    // lRound - 2 (round 4 holds entry 3).
    int32_t lKept = bWon ? GameSession.Prizes[GameSession.lRound - 2] : 0;
    // A game whose last completed round carries a marker of a low ladder
    // has won nothing: it ends as lost, with the game-over scene and the
    // count of games that ended here with nothing won. Ending it as won
    // would show the congratulations clip and a prize picture for a game
    // that pays nothing, and a marker is never paid, shown as money or
    // metered.
    if (!IsAmount(lKept)) {
        SetGameState(STATE_GAME_OVER);
        IncrementMeter(METER_STRAIN_LOST);
        GameSession.lPrizeWon = 0;
        return;
    }
    SetGameState(STATE_WON);
    GameSession.lCurrentPrize = lKept;
    GameSession.lPrizeWon = lKept;
}
