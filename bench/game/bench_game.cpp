// One poll of the question screen as its wait runs it (events, the real
// redraw with the question, the answers and the countdown, the present,
// the countdown read), in multiples of one frame memcpy of the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "bench/memcpy_scale.h"
#include "credit/payout.h"
#include "game/game_session.h"
#include "game/question_screen.h"
#include "game/win_plan.h"
#include "platform/test_seam.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/text.h"
#include "questions/question_bank.h"
#include "shell/countdown.h"
#include "shell/main_window.h"

namespace {

void StartQuestionScreen()
{
    static bool bStarted = false;
    if (bStarted)
        return;
    bStarted = true;
    RunWithoutDisplay(true);
    // Each clock read moves 20 ms on: the present never waits for its pace.
    UseVirtualClock(0, 20);
    std::filesystem::current_path(QUIZ_RUNTIME_DIR);
    InitDisplay();
    LoadAllImages();
    LoadFonts();
    wGameLevels[LEVEL_SLOT_LIVES] = wGameLevels[LEVEL_SLOT_PASSES] = 3;
    StartOfGame();
    snprintf(szQuestion, sizeof szQuestion, "%s",
             "Which English king was known as the Lionheart and spent most of his reign away on crusade?");
    snprintf(szAnswer[0], sizeof szAnswer[0], "Richard I");
    snprintf(szAnswer[1], sizeof szAnswer[1], "Henry II");
    snprintf(szAnswer[2], sizeof szAnswer[2], "John, his younger brother, who sealed Magna Carta");
    snprintf(szAnswer[3], sizeof szAnswer[3], "Edward the Confessor");
    lNumAnswers = 4;
    for (int i = 0; i < 4; ++i)
        AnswerOrder[i] = i;
    // A countdown that never runs out: the dial is drawn on every poll.
    TimerStart(15000, true);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    FrameCopy copy;
    MemcpyScale scale(state);
    for (auto _ : state)
        copy.Run();
}
BENCHMARK(BM_MemcpyFrame);

void BM_QuestionScreenPoll(benchmark::State& state)
{
    StartQuestionScreen();
    MemcpyScale scale(state);
    for (auto _ : state) {
        PumpMessages();
        RedrawQuestionScreen();
        PresentFrame();
        benchmark::DoNotOptimize(TimerRemaining());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuestionScreenPoll);

}  // namespace

BENCHMARK_MAIN();
