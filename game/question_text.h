// The question screen's texts in their boxes: the question and the answers
// of the question buffers, drawn into the back buffer.
#pragma once
#include <cstdint>

// The current question, centred in the question box while it is short.
void DrawQuestionText();
// Every answer, display positions 0 to lNumAnswers - 1.
void DrawAnswerTexts();
// One display position's answer (0..3), centred in its answer box.
void DrawAnswerText(int32_t lPosition);
