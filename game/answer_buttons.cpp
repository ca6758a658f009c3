#include "game/answer_buttons.h"

#include "game/layout.h"
#include "shell/buttons.h"

const ButtonDef AnswerButtons[] = {
    {" A", 177, 253, 445, 85},
    {" B", 177, 341, 445, 85},
    {" C", 177, 429, 445, 85},
    {" D", 177, 517, 445, 85},
    {" Pass", PASS_BOX_AREA.lLeft, PASS_BOX_AREA.lTop, PASS_BOX_AREA.lRight - PASS_BOX_AREA.lLeft,
     PASS_BOX_AREA.lBottom - PASS_BOX_AREA.lTop},
    {nullptr, 0, 0, 0, 0},
};
static_assert(sizeof AnswerButtons / sizeof AnswerButtons[0] == ANSWER_SET_BUTTONS + 1,
              "Pass is the last button, before the end mark");
