// The operator's question tool: build, lint and dump.
#pragma once
#include <cstdio>

// Runs one command line; returns the exit code (0 done, 1 problems found,
// 2 a wrong command line).
int RunQuestionTool(int argc, const char* const* argv, FILE* fileOut, FILE* fileErr);
