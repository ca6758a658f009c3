// The question screen's wait on its four answers and Pass.
#pragma once

#include "shell/buttons.h"

// The touch areas of answers A..D and of Pass.
extern const ButtonDef AnswerButtons[];

// 0..3 for answers A..D, 4 for Pass, 6 when the countdown ran out.
int WaitAnswerButton();
