// The question screen's wait on its four answers and Pass.
#pragma once

// 0..3 for answers A..D, 4 for Pass, 6 when the countdown ran out.
int WaitAnswerButton();
