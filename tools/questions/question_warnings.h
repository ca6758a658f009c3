// The checks of `questions lint` that find candidates for a reader to judge:
// they warn, and a bad source is still built. A warning judged harmless is
// marked on its own line with a trailing field "#ok CHECK: why".
#pragma once
#include <string>
#include <vector>

#include "tools/questions/question_sources.h"

// A distinctive word of the correct answer stands in its own question (above
// difficulty 0, where that is allowed) and not in every wrong answer shown.
extern const char CHECK_ANSWER_IN_QUESTION[];
// The correct answer of one question stands in the text of another, and the
// two share an uncommon word besides: meeting one may answer the other.
extern const char CHECK_ANSWERED_ELSEWHERE[];

// Appends "file:line: " and a message for each mark that is not of the
// form "#ok CHECK: why" with a known check and a reason.
void CheckSourceMarks(const SourceFile& file, const SourceLine& line, std::vector<std::string>* pProblems);

// Appends one "file:line: warning: ... (CHECK)" per warning not marked.
void WarnAboutSourceFiles(const std::vector<SourceFile>& files, std::vector<std::string>* pWarnings);
