// The question bank: fetching a question into the buffers and shuffling its
// answers into display positions.
#pragma once
#include <cstdint>

#include "questions/kbq_file.h"

extern char szQuestion[KBQ_QUESTION_MAX + 1];
extern char szAnswer[4][KBQ_ANSWER_MAX + 1];
extern char szPreviousQuestion[KBQ_QUESTION_MAX + 1];
extern int32_t lNumAnswers;
extern int32_t AnswerOrder[4];
extern int32_t lCorrectAnswer;

// The start-up step: copies szQuestion into szPreviousQuestion; always true.
bool InitQuestionBank();
// The machine's start-up: each file's deal goes on where the last run left
// it, kept in the deal state file beside the record file.
void KeepQuestionDeals();
void FetchQuestion(uint8_t bDifficulty, uint8_t bCategory);
void ExtractQuestion(uint8_t bCategory, uint8_t bDifficulty);
const char* GetQuestionText();
const char* GetAnswerText(uint8_t bPosition);

// How many fetches a caller makes, at most, for a question that differs from
// szPreviousQuestion: a file of one question, or one that cannot be read,
// never gives a different text, and the machine must not hang on it.
const int FRESH_QUESTION_ATTEMPTS = 20;

// What the screens that pose a question call: fetches until the question
// differs from szPreviousQuestion (at most FRESH_QUESTION_ATTEMPTS, then the
// last one is posed anyway) and copies it into szPreviousQuestion.
void FetchFreshQuestion(uint8_t bDifficulty, uint8_t bCategory);
