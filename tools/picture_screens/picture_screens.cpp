// picture-screens: the question screen as the game draws it, from the
// runtime tree's pictures and with the game's own drawing, without a
// display, written as OUT_DIR/machine_*.ppm; and the game's layout tables
// as JSON for the picture generator. The contest's animations and the end
// scenes are recorded from the game itself by record-animations.
//
// usage: picture-screens RUNTIME_DIR OUT_DIR
//        picture-screens --layout FILE   (the layout tables as JSON)
#include <cstdio>
#include <cstring>
#include <string>

#include "game/contest.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/question_screen.h"
#include "game/win_plan.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "questions/question_bank.h"
#include "shell/countdown.h"
#include "tools/picture_screens/layout_json.h"
#include "tools/staging/frame_picture.h"
#include "tools/staging/headless_machine.h"
#include "tools/staging/staged_session.h"

namespace {

void PoseQuestion()
{
    snprintf(szQuestion, sizeof szQuestion, "%s",
             "Which river flows through the city of Gloucester on its way to the Bristol Channel?");
    const char* const ANSWERS[4] = {"The Severn", "The Thames", "The Trent", "The Wye"};
    for (int p = 0; p < 4; ++p) {
        snprintf(szAnswer[p], sizeof szAnswer[p], "%s", ANSWERS[p]);
        AnswerOrder[p] = p;
    }
    lNumAnswers = 4;
    lCorrectAnswer = 0;
}

struct Shot
{
    const char* szName;
    int32_t lSeconds;  // on the countdown's dial
    uint8_t bPasses;
    int32_t boxes[4];  // what each answer box shows
};

// Four opponents down, two men left: the plan has scrolled on a step.
const int32_t SHOT_LIVES = 2;
const int32_t SHOT_OPPONENTS = 26;

const Shot SHOTS[] = {
    {"machine_01_question", 12, 3, {ANSWER_OPEN, ANSWER_OPEN, ANSWER_OPEN, ANSWER_OPEN}},
    {"machine_02_question_marks",
     5,
     0,
     {ANSWER_MARKED_RETRIED, ANSWER_MARKED_WRONG, ANSWER_MARKED_CORRECT, ANSWER_OPEN}},
    {"machine_03_question_passed",
     9,
     2,
     {ANSWER_MARKED_PASSED, ANSWER_MARKED_PASSED, ANSWER_MARKED_PASSED, ANSWER_MARKED_PASSED}},
};

// The whole screen as a question opens it, then as the screen redraws it.
void DrawQuestionShot(const Shot& shot)
{
    GameSession.bPasses = shot.bPasses;
    for (int p = 0; p < 4; ++p)
        AnswerBoxState[p] = shot.boxes[p];
    TimerStart(shot.lSeconds * 1000, true);
    RestoreBackground();
    DrawContest(0);
    DrawWinPlan();
    RedrawQuestionScreen();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: picture-screens RUNTIME_DIR OUT_DIR | --layout FILE\n");
        return 2;
    }
    if (strcmp(argv[1], "--layout") == 0) {
        if (WriteLayoutJson(argv[2]))
            return 0;
        fprintf(stderr, "picture-screens: cannot write %s\n", argv[2]);
        return 1;
    }
    std::string szOut;
    if (!StartHeadlessMachine("picture-screens", argv[1], argv[2], &szOut))
        return 1;
    // A game as the machine starts it (its opening scene plays unseen),
    // moved on to the middle of round 2.
    StartOfGame();
    StageTeams(SHOT_LIVES, SHOT_OPPONENTS);
    GameSession.lRound = 2;
    GameSession.bFirstQuestion = 0;
    PoseQuestion();
    int nFailed = 0;
    for (const Shot& shot : SHOTS) {
        DrawQuestionShot(shot);
        const Surface* pBack = GetBackBuffer();
        if (!WriteFramePicture(szOut + "/" + shot.szName + ".ppm", pBack->pPixels, pBack->lPitch, pBack->nBpp)) {
            fprintf(stderr, "picture-screens: cannot write %s\n", shot.szName);
            ++nFailed;
        }
    }
    StopHeadlessMachine();
    printf("picture-screens: %d screens in %s\n", static_cast<int>(sizeof SHOTS / sizeof SHOTS[0]) - nFailed,
           szOut.c_str());
    return nFailed ? 1 : 0;
}
