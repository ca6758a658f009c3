#include "questions/question_bank.h"

#include <cstdio>
#include <cstring>

#include "core/random.h"
#include "questions/kbq_library.h"
#include "questions/question_deal_state.h"
#include "questions/question_files.h"

char szQuestion[KBQ_QUESTION_MAX + 1];
char szAnswer[4][KBQ_ANSWER_MAX + 1];
char szPreviousQuestion[KBQ_QUESTION_MAX + 1];
int32_t lNumAnswers = 3;
int32_t AnswerOrder[4] = {0, 1, 2, 3};
int32_t lCorrectAnswer = 0;

namespace {

const uint8_t HARDEST_DIFFICULTY = 4;
const uint8_t FALLBACK_DIFFICULTY = 3;

bool IsSlotTaken(int32_t lSlot)
{
    for (int32_t lTaken : AnswerOrder) {
        if (lTaken == lSlot)
            return true;
    }
    return false;
}

void ShuffleAnswers()
{
    for (int32_t& lSlot : AnswerOrder)
        lSlot = -1;
    for (int32_t lPosition = 0; lPosition < lNumAnswers; ++lPosition) {
        int32_t lSlot;
        do {
            lSlot = static_cast<int32_t>(Random(static_cast<uint32_t>(lNumAnswers)));
        } while (IsSlotTaken(lSlot));
        AnswerOrder[lPosition] = lSlot;
        if (lSlot == 0)
            lCorrectAnswer = lPosition;
    }
    if (lNumAnswers == 3)
        AnswerOrder[3] = 3;
}

}  // namespace

bool InitQuestionBank()
{
    memcpy(szPreviousQuestion, szQuestion, sizeof szQuestion);
    return true;
}

void KeepQuestionDeals()
{
    KeepQuestionDealsIn(QUESTION_DEAL_PATH);
}

void FetchQuestion(uint8_t bDifficulty, uint8_t bCategory)
{
    if (bDifficulty > HARDEST_DIFFICULTY)
        bDifficulty = FALLBACK_DIFFICULTY;
    ExtractQuestion(bCategory, bDifficulty);
}

void ExtractQuestion(uint8_t bCategory, uint8_t bDifficulty)
{
    lNumAnswers = 3;
    // An unknown category names no file: like a missing file, the buffers
    // keep what they held.
    if (const char* szStem = GetCategoryFileStem(bCategory)) {
        char szPath[64];
        snprintf(szPath, sizeof szPath, "Questions/%u/%s.kbq", static_cast<unsigned>(bDifficulty), szStem);
        // Difficulty 3 files hold four answers; the fourth slot is blanked
        // below, so those questions show three.
        if (bDifficulty < 3)
            KBExtractQuestion(szPath, szQuestion, szAnswer[0], szAnswer[1], szAnswer[2]);
        else
            KBExtract4Question(szPath, szQuestion, szAnswer[0], szAnswer[1], szAnswer[2], szAnswer[3]);
    }
    if (bDifficulty < HARDEST_DIFFICULTY)
        strcpy(szAnswer[3], " ");
    else
        lNumAnswers = 4;
    ShuffleAnswers();
}

const char* GetQuestionText()
{
    return szQuestion;
}

const char* GetAnswerText(uint8_t bPosition)
{
    // Only four boxes exist; any other position shows nothing.
    if (bPosition > 3 || AnswerOrder[bPosition] < 0 || AnswerOrder[bPosition] > 3)
        return "";
    return szAnswer[AnswerOrder[bPosition]];
}

void FetchFreshQuestion(uint8_t bDifficulty, uint8_t bCategory)
{
    // Bounded: a file of one question, or one that cannot be read, would
    // otherwise never give a different text; then the question is posed anyway.
    for (int n = 0; n < FRESH_QUESTION_ATTEMPTS; ++n) {
        FetchQuestion(bDifficulty, bCategory);
        if (strcmp(szQuestion, szPreviousQuestion) != 0)
            break;
    }
    memcpy(szPreviousQuestion, szQuestion, sizeof szQuestion);
}
