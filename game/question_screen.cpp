#include "game/question_screen.h"

#include <algorithm>

#include "core/random.h"
#include "core/screen.h"
#include "game/answer_buttons.h"
#include "game/contest.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "game/question_text.h"
#include "game/win_plan.h"
#include "presentation/display.h"
#include "presentation/image_list.h"
#include "presentation/text.h"
#include "questions/question_bank.h"
#include "records/meters.h"
#include "shell/buttons.h"
#include "shell/clock_routines.h"
#include "shell/countdown.h"
#include "shell/touch_input.h"
#include "sound/effects.h"

int32_t AnswerBoxState[4] = {};

namespace {

const int32_t QUESTION_MS = 15000;
const uint32_t OUTCOME_SHOW_MS = 500;
const uint32_t PASS_MARK_MS = 400;
const int TIME_OUT_FLASHES = 11;
const uint32_t TIME_OUT_FLASH_MS = 200;
const uint32_t TIME_OUT_HOLD_MS = 1000;
const int MOST_PASSES = 5;

// Outcomes.bmp frames by what a box shows.
const int32_t OUTCOME_FRAME_BY_SHOWN[5] = {-1, 0, 1, 3, 2};

const int TIME_OUT_SAVE_SLOT = 0;

// What a poll's redraw paints. With all of this unchanged it paints the
// picture already there again; the clouds drift when their step falls due.
struct PolledPicture
{
    bool bDrawn = false;
    int32_t lDialFrame = 0;
    int32_t lCloud1X = 0;
    int32_t lCloud3X = 0;
    int32_t lShown[4] = {};
    int32_t lNumShown = 0;
    uint8_t bPasses = 0;
    int32_t lPrize = 0;
    int32_t lLives = 0;
    int32_t lOpponents = 0;

    bool operator==(const PolledPicture&) const = default;
};

PolledPicture polledLast;

PolledPicture ReadPolledPicture()
{
    PolledPicture picture;
    picture.bDrawn = true;
    picture.lDialFrame = TimerDialFrame();
    picture.lCloud1X = GameSession.lCloud1X;
    picture.lCloud3X = GameSession.lCloud3X;
    std::copy(AnswerBoxState, AnswerBoxState + 4, picture.lShown);
    picture.lNumShown = lNumAnswers;
    picture.bPasses = GameSession.bPasses;
    picture.lPrize = GameSession.lCurrentPrize;
    picture.lLives = GameSession.lLives;
    picture.lOpponents = GameSession.lOpponents;
    return picture;
}

// One poll's picture: redrawn when anything in it changed or a cloud is due
// to drift, else left as it stands.
void RedrawPolledQuestionScreen()
{
    bool bCloudDue = DeadlinePassed(GameSession.tCloud1Due) || DeadlinePassed(GameSession.tCloud3Due);
    if (!bCloudDue && ReadPolledPicture() == polledLast)
        return;
    RedrawQuestionScreen();
    polledLast = ReadPolledPicture();
}

int RunAnswerScreenPass(int nHit)
{
    RedrawPolledQuestionScreen();
    PresentFrame();
    if ((nHit == BUTTON_D && lNumAnswers < 4) || (nHit == BUTTON_PASS && GameSession.bPasses == 0)) {
        nHit = -1;
        FlushInput();
    }
    if (TimerRemaining() == 0)
        return BUTTON_TIME_OUT;
    return nHit;
}

const ButtonSet setAnswers = {AnswerButtons, false, RunAnswerScreenPass};

// 0..3 for answers A..D, 4 for Pass, 6 when the countdown ran out.
int WaitAnswerButton()
{
    // Arming the buttons outlines them on the back buffer.
    ForgetQuestionScreen();
    return WaitForButton(&setAnswers);
}

void DrawAnswerBox(int32_t p)
{
    DrawFrame(IMAGE_ANSWER_BOXES, p, AnswerBoxPos[p].x, AnswerBoxPos[p].y);
}

void DrawAnswerBoxes()
{
    for (int32_t p = 0; p < lNumAnswers && p < 4; ++p)
        DrawAnswerBox(p);
}

// Outcome marks are opaque pictures keyed on magenta.
void DrawOutcomeMark(int32_t p, int32_t lShown)
{
    DrawFrame(IMAGE_OUTCOMES, OUTCOME_FRAME_BY_SHOWN[lShown], OutcomePos[p].x, OutcomePos[p].y, false);
}

void DrawQuestionBox()
{
    DrawFrame(IMAGE_QUESTION_BOX, 0, QUESTION_BOX_POS.x, QUESTION_BOX_POS.y);
}

void DrawPassBoxFrame(int32_t lFrame)
{
    DrawFrame(IMAGE_PASS_BOX, lFrame, PASS_BOX_POS.x, PASS_BOX_POS.y);
}

// The judged answer stays on screen with the countdown stopped.
void ShowOutcome()
{
    TimerFreeze();
    uint32_t tEnd;
    SetDeadline(&tEnd, OUTCOME_SHOW_MS);
    ForgetQuestionScreen();
    do {
        RedrawPolledQuestionScreen();
        PresentFrame();
    } while (!DeadlinePassed(tEnd));
}

void PlayWrongSound(bool bRetried)
{
    // A retried answer never gets the jeer.
    if (!bRetried && Chance(30)) {
        PlayEffect(SOUND_LEFT_UN);
        return;
    }
    PlayEffect(static_cast<uint8_t>(SOUND_INCORRECT2 + Random(3)));
}

void FlashTimeOut()
{
    const LayoutBox& area = QUESTION_TEXT_AREA;
    SaveRect(TIME_OUT_SAVE_SLOT, area.lLeft, area.lTop, area.lRight, area.lBottom);
    PlayEffect(SOUND_PRESS);
    DrawAnswerBoxes();
    for (int i = 1; i <= TIME_OUT_FLASHES; ++i) {
        RestoreRect(TIME_OUT_SAVE_SLOT, false, area.lLeft, area.lTop, area.lRight, area.lBottom);
        if (i % 2 == 1)
            DrawQuestionBox();
        else
            DrawFrame(IMAGE_TIME_OUT_TEXT, 0, QUESTION_BOX_POS.x, QUESTION_BOX_POS.y);
        TimerDraw();
        PresentFrame();
        Delay(TIME_OUT_FLASH_MS);
    }
    DrawFrame(IMAGE_TIME_OUT_TEXT, 0, QUESTION_BOX_POS.x, QUESTION_BOX_POS.y);
    TimerDraw();
    PresentFrame();
}

void OpenQuestion()
{
    for (int32_t& lShown : AnswerBoxState)
        lShown = ANSWER_OPEN;
    RestoreBackground();
    DrawContest(0);
    DrawWinPlan();
    DrawQuestionBox();
    UpdatePassBox(0, false);
    DrawMoney();
    DrawAnswerBoxes();
    TimerStart(QUESTION_MS, false);
    TimerDraw();
    PresentFrame();
    FlushInput();
    DrawQuestionText();
    DrawAnswerTexts();
    PresentFrame();
    // The countdown starts once the texts can be read.
    FlushInput();
    TimerRun();
}

enum ScreenEnd
{
    SCREEN_JUDGED,
    SCREEN_PASSED,
};

// One question from its opening to its end; pResult receives the outcome
// unless it was passed.
ScreenEnd RunQuestion(uint8_t* pResult)
{
    uint8_t bResult = STATE_CORRECT;
    int32_t lWrongTries = 0;
    bool bTried[4] = {};
    bool bResolved = false;
    bool bDone = false;
    OpenQuestion();
    while (!bDone) {
        int nButton = WaitAnswerButton();
        if (nButton >= 0 && nButton < 4 && !bResolved && !bTried[nButton]) {
            int32_t p = nButton;
            // After two retries the player is given the right answer.
            if (lWrongTries == 2)
                p = lCorrectAnswer;
            bTried[p] = true;
            if (GameSession.bFirstQuestion && p != lCorrectAnswer && lWrongTries < lNumAnswers - 1) {
                PlayWrongSound(true);
                DrawOutcomeMark(p, ANSWER_MARKED_RETRIED);
                PresentFrame();
                AnswerBoxState[p] = ANSWER_MARKED_RETRIED;
                ++lWrongTries;
            } else if (p != lCorrectAnswer) {
                AnswerBoxState[p] = ANSWER_MARKED_WRONG;
                PlayWrongSound(false);
                DrawOutcomeMark(p, ANSWER_MARKED_WRONG);
                ShowOutcome();
                bResult = STATE_WRONG;
                bResolved = true;
                IncrementMeter(METER_ANSWERS_WRONG);
            } else {
                AnswerBoxState[p] = ANSWER_MARKED_CORRECT;
                PlayEffect(static_cast<uint8_t>(SOUND_CORRECT2 + Random(3)));
                DrawOutcomeMark(p, ANSWER_MARKED_CORRECT);
                ShowOutcome();
                bResolved = true;
                bResult = STATE_CORRECT;
                IncrementMeter(METER_ANSWERS_RIGHT);
            }
        }
        if (nButton == BUTTON_PASS && GameSession.bPasses > 0 && !bResolved) {
            PlayEffect(SOUND_PRESS);
            UpdatePassBox(1, false);
            RampStart(PASS_MARK_MS);
            do {
                for (int32_t p = 0; p < lNumAnswers && p < 4; ++p) {
                    DrawOutcomeMark(p, ANSWER_MARKED_PASSED);
                    AnswerBoxState[p] = ANSWER_MARKED_PASSED;
                }
                PresentFrame();
            } while (!RampDone());
            UpdatePassBox(0, false);
            return SCREEN_PASSED;
        }
        if (bResolved) {
            bDone = true;
        } else if (nButton == BUTTON_TIME_OUT) {
            FlashTimeOut();
            bResult = STATE_WRONG;
            WaitOrTouch(TIME_OUT_HOLD_MS);
            bDone = true;
            IncrementMeter(METER_TIME_OUTS);
        }
        PresentFrame();
    }
    *pResult = bResult;
    return SCREEN_JUDGED;
}

}  // namespace

uint8_t QuestionScreen(uint8_t bDifficulty, uint8_t bCategory)
{
    uint8_t bResult = STATE_WRONG;
    // A passed question is replaced by another of its difficulty and
    // category, with a full countdown of its own.
    while (RunQuestion(&bResult) == SCREEN_PASSED)
        FetchFreshQuestion(bDifficulty, bCategory);
    return bResult;
}

void ForgetQuestionScreen()
{
    polledLast = PolledPicture();
}

void RedrawQuestionScreen()
{
    RestoreBackground(LayoutBox{0, QUESTION_REDRAW_TOP, SCREEN_WIDTH, SCREEN_HEIGHT});
    DrawContest(0);
    DrawQuestionBox();
    TimerDraw();
    DrawQuestionText();
    UpdatePassBox(0, false);
    DrawMoney();
    for (int32_t p = 0; p < lNumAnswers && p < 4; ++p) {
        DrawAnswerBox(p);
        if (AnswerBoxState[p] == ANSWER_OPEN)
            DrawAnswerText(p);
        else
            DrawOutcomeMark(p, AnswerBoxState[p]);
    }
}

void UpdatePassBox(uint16_t wCount, bool bAdd)
{
    if (GetGameState() == STATE_GAME_OVER)
        return;
    int32_t lPasses = GameSession.bPasses;
    DrawPassBoxFrame(lPasses);
    if (wCount != 0) {
        if (bAdd) {
            for (int32_t k = lPasses + 1; k <= lPasses + wCount && k <= MOST_PASSES; ++k) {
                DrawPassBoxFrame(k);
                PresentFrame();
            }
            lPasses += wCount;
            GameSession.bPasses = static_cast<uint8_t>(lPasses > MOST_PASSES ? MOST_PASSES : lPasses);
        } else {
            for (int32_t k = lPasses; k > lPasses - wCount && k > 0; --k) {
                DrawPassBoxFrame(k - 1);
                PresentFrame();
            }
            lPasses -= wCount;
            GameSession.bPasses = static_cast<uint8_t>(lPasses < 0 ? 0 : lPasses);
        }
    }
    DrawPassBoxFrame(GameSession.bPasses);
}
