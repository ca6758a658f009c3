// The question screen's text per frame (one question and four answers, word
// wrapped and antialiased into the back buffer) beside a plain copy of a
// whole 800 x 600 x 4 frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/question_text.h"
#include "platform/test_seam.h"
#include "presentation/display.h"
#include "presentation/text.h"
#include "questions/question_bank.h"

namespace {

void StartBenchScreen(int nBpp)
{
    static bool bFonts = false;
    RunWithoutDisplay(true);
    RefuseDisplayDepthsAbove(nBpp);
    InitDisplay();
    if (!bFonts) {
        LoadFonts();
        bFonts = true;
    }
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

void BM_QuestionScreenText(benchmark::State& state)
{
    StartBenchScreen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DrawQuestionText();
        DrawAnswerTexts();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuestionScreenText)->Arg(32)->Arg(24)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_FrameCopy(benchmark::State& state)
{
    std::vector<uint8_t> from(800 * 600 * 4, 0x5A), to(800 * 600 * 4);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
