// The question screen.
#pragma once

// One redraw of the question screen, called by the answer button wait.
void RedrawQuestionScreen();
