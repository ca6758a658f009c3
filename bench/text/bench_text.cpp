// The question screen's text per frame (one question and four answers, word
// wrapped and antialiased into the back buffer) beside a plain copy of a
// whole 800 x 600 x 4 frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_question.h"
#include "game/question_text.h"
#include "presentation/display.h"
#include "presentation/text.h"
#include "questions/question_bank.h"
#include "room/virtual/machine_room.h"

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
    PoseBenchQuestion();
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
