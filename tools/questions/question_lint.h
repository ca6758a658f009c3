// The checks of `questions lint`: everything the build rejects, and what a
// reviewer should not have to spot by eye.
#pragma once
#include <string>
#include <vector>

#include "tools/questions/question_sources.h"

// Appends one "file:line: message" per problem and one per warning (see
// question_warnings.h); counts the questions seen.
void LintSourceFiles(const std::vector<SourceFile>& files, std::vector<std::string>* pProblems,
                     std::vector<std::string>* pWarnings, size_t* pQuestions);

// The text two questions (or two answers) are compared by: ASCII letters in
// lower case, trailing spaces and punctuation (. ? ! , ; :) dropped.
std::string MakeComparisonKey(const std::string& szText);
