// questions: compiles, checks and prints the machine's question files.
#include <cstdio>

#include "tools/questions/question_tool.h"

int main(int argc, char** argv)
{
    return RunQuestionTool(argc, argv, stdout, stderr);
}
