#include "game/answer_buttons.h"

#include "game/game_session.h"
#include "game/question_screen.h"
#include "presentation/display.h"
#include "questions/question_bank.h"
#include "shell/buttons.h"
#include "shell/countdown.h"
#include "shell/touch_input.h"

namespace {

const int BUTTON_D = 3;
const int BUTTON_PASS = 4;

int RunAnswerScreenPass(int nHit)
{
    RedrawQuestionScreen();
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

}  // namespace

int WaitAnswerButton()
{
    return WaitForButton(&setAnswers);
}
