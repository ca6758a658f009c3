// The question screen's four answers and Pass as touch buttons.
#pragma once

#include "shell/buttons.h"

// The touch areas of answers A..D and of Pass, in this order: the wait
// returns the index of the one touched.
extern const ButtonDef AnswerButtons[];
const int BUTTON_D = 3;
const int BUTTON_PASS = 4;
const int ANSWER_SET_BUTTONS = 5;
