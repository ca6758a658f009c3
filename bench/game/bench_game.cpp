// One poll of the question screen as its wait runs it (events, the real
// redraw with the question, the answers and the countdown, the present,
// the countdown read), in multiples of one frame memcpy of the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/bench_question.h"
#include "bench/memcpy_scale.h"
#include "credit/payout.h"
#include "game/game_session.h"
#include "game/question_screen.h"
#include "game/win_plan.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/text.h"
#include "questions/question_bank.h"
#include "room/virtual/machine_room.h"
#include "shell/countdown.h"
#include "shell/main_window.h"
#include "spine/start_up.h"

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
    if (StartMachine({.bFonts = true}) != EXIT_NORMAL) {
        fprintf(stderr, "bench_game: the machine cannot start\n");
        exit(1);
    }
    wGameLevels[LEVEL_SLOT_LIVES] = wGameLevels[LEVEL_SLOT_PASSES] = 3;
    StartOfGame();
    PoseBenchQuestion();
    // A countdown that never runs out: the dial is drawn on every poll.
    TimerStart(15000, true);
}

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
