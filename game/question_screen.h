// The question screen: the question, its answers, the countdown, Pass and
// Try again.
#pragma once
#include <cstdint>

// What each answer box shows, by display position.
enum AnswerBoxShown : int32_t
{
    ANSWER_OPEN = 0,
    ANSWER_MARKED_CORRECT = 1,
    ANSWER_MARKED_WRONG = 2,
    ANSWER_MARKED_RETRIED = 3,
    ANSWER_MARKED_PASSED = 4,
};

extern int32_t AnswerBoxState[4];

// Runs one question already fetched; returns STATE_CORRECT or STATE_WRONG.
// The difficulty and category serve the replacement fetch after a pass.
uint8_t QuestionScreen(uint8_t bDifficulty, uint8_t bCategory);
// Composes the screen from its current state without presenting it.
void RedrawQuestionScreen();
// Makes the screen's next poll redraw it whole, as after drawing over it.
void ForgetQuestionScreen();
// Draws the Pass box; with a count, first takes (bAdd false) or gives
// (bAdd true) that many passes with a counting animation.
void UpdatePassBox(uint16_t wCount, bool bAdd);
