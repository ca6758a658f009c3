// The question the benchmarks pose: four answers, one of them long enough
// to wrap.
#pragma once
#include <cstdio>

#include "questions/question_bank.h"

inline void PoseBenchQuestion()
{
    snprintf(szQuestion, sizeof szQuestion, "%s",
             "Which English king was known as the Lionheart and spent most of his reign away on crusade?");
    snprintf(szAnswer[0], sizeof szAnswer[0], "Richard I");
    snprintf(szAnswer[1], sizeof szAnswer[1], "Henry II");
    snprintf(szAnswer[2], sizeof szAnswer[2], "John, his younger brother, who sealed Magna Carta");
    snprintf(szAnswer[3], sizeof szAnswer[3], "Edward the Confessor");
    lNumAnswers = 4;
    for (int i = 0; i < 4; ++i)
        AnswerOrder[i] = i;
}
