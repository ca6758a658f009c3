// The lean of a question file towards the longest answer: where one of the
// answers a question shows is uniquely the longest, a player who knows
// nothing gains when that one is right more often than chance.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tools/questions/question_sources.h"

extern const char CHECK_LENGTH_BIAS[];
// A file leans too far when its share is above chance by more than this.
const double LENGTH_BIAS_ALLOWANCE = 0.02;
// Fewer questions with a uniquely longest answer than this say nothing.
const size_t LENGTH_BIAS_LEAST_QUESTIONS = 30;

struct LengthBias
{
    std::string szPath;  // as the file was opened; "all" for the bank
    size_t nQuestions;
    size_t nUniqueLongest;   // questions with one shown answer longer than the others
    size_t nCorrectLongest;  // of those, the ones where it is the correct answer
    double fChance;          // what guessing would give: 1 / answers shown, averaged
};

// One row per present file, then one for all of them.
std::vector<LengthBias> MeasureLengthBias(const std::vector<SourceFile>& files);
void PrintLengthBias(const std::vector<LengthBias>& rows, FILE* pOut);
// One "file: warning: ... (length-bias)" per file above chance plus the allowance.
void WarnAboutLengthBias(const std::vector<LengthBias>& rows, std::vector<std::string>* pWarnings);
