// One whole game in-process at real time (no virtual clock) with the real
// drawing of every screen: a scripted player answers each question right
// 300 ms into its wait, so the game runs through its opening, thirty
// falls, the round ends, Take the strain and the win scene. For every
// frame shown it measures the compose time: from the first drawing call
// after the previous present (a background copy or a sprite; for a clip's
// frames, which draw neither, the end of the previous present's wait) to
// this present.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/animating_redraw.h"
#include "game/answer_buttons.h"
#include "game/game_loop.h"
#include "platform/audio_test_seam.h"
#include "platform/test_seam.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/presentation_seam.h"
#include "presentation/text.h"
#include "questions/question_bank.h"
#include "shell/buttons.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "sound/effects.h"

namespace {

using Clock = std::chrono::steady_clock;

const int ANSWER_SET_BUTTONS = 5;
const auto ANSWER_AFTER = std::chrono::milliseconds(300);

struct FrameClock
{
    Clock::time_point tPaced;  // the last pass of the previous present's wait
    Clock::time_point tFirstDraw;
    bool bDrawn = false;
    std::vector<double> compose;  // ms, by frame
};

FrameClock frameClock;

void NoteDraw()
{
    if (!frameClock.bDrawn) {
        frameClock.bDrawn = true;
        frameClock.tFirstDraw = Clock::now();
    }
}

void PacedPump()
{
    frameClock.tPaced = Clock::now();
    PumpMessages();
}

void NoteFrame()
{
    const Clock::time_point tStart = frameClock.bDrawn ? frameClock.tFirstDraw : frameClock.tPaced;
    frameClock.compose.push_back(std::chrono::duration<double, std::milli>(Clock::now() - tStart).count());
    frameClock.bDrawn = false;
}

// Touches the right answer 300 ms into each answer wait, nothing else.
bool AnswerRight(int* pX, int* pY)
{
    static bool bInWait = false;
    static Clock::time_point tWaitStart;
    if (nButtonCount != ANSWER_SET_BUTTONS || nButtonResult != -1) {
        bInWait = false;
        return false;
    }
    if (!bInWait) {
        bInWait = true;
        tWaitStart = Clock::now();
    }
    if (Clock::now() - tWaitStart < ANSWER_AFTER)
        return false;
    const ButtonDef& button = AnswerButtons[lCorrectAnswer];
    *pX = button.x + button.lWidth / 2;
    *pY = button.y + button.lHeight / 2;
    bInWait = false;
    return true;
}

void BM_WholeGameFrames(benchmark::State& state)
{
    RunWithoutDisplay(true);
    std::filesystem::current_path(QUIZ_RUNTIME_DIR);
    UseAudioDriverForTests("dummy", nullptr);
    OpenMainWindow();
    SetFramePump(PacedPump);
    SetAnimatingRedraw(DrawContestAndWinPlan);
    InitDisplay();
    InitQuestionBank();
    InitSound();
    LoadAllImages();
    LoadFonts();
    SetSpriteObserver([](const SpriteDrawCall&) { NoteDraw(); });
    SetBackBufferBlitObserver([](const ClipWindow*) { NoteDraw(); });
    SetFrameObserver([](const void*, int, int) { NoteFrame(); });
    SetTouchSource(AnswerRight);
    for (auto _ : state) {
        frameClock.compose.clear();
        frameClock.tPaced = Clock::now();
        PlayGame();
    }
    SetFrameObserver(nullptr);
    SetSpriteObserver(nullptr);
    SetBackBufferBlitObserver(nullptr);
    ClearTouchScript();

    const std::vector<double>& ms = frameClock.compose;
    const size_t lSlow = static_cast<size_t>(std::count_if(ms.begin(), ms.end(), [](double f) { return f > 15.0; }));
    double fSum = 0.0;
    for (double f : ms)
        fSum += f;
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["slowest_ms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
    state.counters["mean_ms"] = ms.empty() ? 0.0 : fSum / static_cast<double>(ms.size());
    state.counters["over_15ms"] = static_cast<double>(lSlow);
    state.counters["over_15ms_pct"] =
        ms.empty() ? 0.0 : 100.0 * static_cast<double>(lSlow) / static_cast<double>(ms.size());
}
BENCHMARK(BM_WholeGameFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
