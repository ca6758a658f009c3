// Minimal question bank until the question library lands.
#include "questions/question_bank.h"

#include <cstring>

char szQuestion[200];
char szAnswer[4][100];
char szPreviousQuestion[200];
int32_t lNumAnswers = 3;
int32_t AnswerOrder[4] = {0, 1, 2, 3};
int32_t lCorrectAnswer = 0;

bool InitQuestionBank()
{
    memcpy(szPreviousQuestion, szQuestion, sizeof szQuestion);
    return true;
}
void FetchQuestion(uint8_t, uint8_t) {}
void ExtractQuestion(uint8_t, uint8_t) {}
const char* GetQuestionText() { return szQuestion; }
const char* GetAnswerText(uint8_t bPosition) { return szAnswer[AnswerOrder[bPosition & 3]]; }
