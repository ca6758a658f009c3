// The question screen's wait on its four answers and Pass.
#pragma once

#include "shell/buttons.h"

// The touch areas of answers A..D and of Pass, in this order: the wait
// returns the index of the one touched.
extern const ButtonDef AnswerButtons[];
const int BUTTON_D = 3;
const int BUTTON_PASS = 4;
const int ANSWER_SET_BUTTONS = 5;

// 0..3 for answers A..D, 4 for Pass, 6 when the countdown ran out.
int WaitAnswerButton();
