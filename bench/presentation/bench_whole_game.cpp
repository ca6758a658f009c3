// One whole game in-process at real time (no virtual clock) with the real
// drawing of every screen: a scripted player answers each question right
// 300 ms into its wait, so the game runs through its opening, thirty
// falls, the round ends, Take the strain and the win scene. For every
// frame shown it measures the compose time: the time spent drawing since
// the previous present, from each first drawing call (a background copy or
// a sprite) to the next wait or to the present. A wait shows as event
// polls with no drawing between them; it ends a stretch of drawing at the
// poll before it. A frame that draws neither (a clip's) counts from the
// last event poll before it, which is how its decoding is timed.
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
    bool bActive = false;  // drawing since tActiveFrom
    Clock::time_point tActiveFrom;
    bool bDrawnSincePoll = false;
    bool bDrawnInFrame = false;
    Clock::time_point tLastPoll;
    double fFrameMs = 0.0;
    size_t lSprites = 0;
    Clock::time_point tGameStart;
    std::vector<double> compose;  // ms, by frame
    std::vector<size_t> sprites;  // sprite calls, by frame
    std::vector<double> shownAt;  // s into the game, by frame
};

FrameClock frameClock;

double MsBetween(Clock::time_point tFrom, Clock::time_point tTo)
{
    return std::chrono::duration<double, std::milli>(tTo - tFrom).count();
}

void NoteDraw(bool bSprite)
{
    if (bSprite)
        ++frameClock.lSprites;
    if (!frameClock.bActive) {
        frameClock.bActive = true;
        frameClock.tActiveFrom = Clock::now();
    }
    frameClock.bDrawnSincePoll = true;
    frameClock.bDrawnInFrame = true;
}

void NotePoll()
{
    const Clock::time_point tNow = Clock::now();
    // Nothing drawn since the last poll: a wait began there.
    if (frameClock.bActive && !frameClock.bDrawnSincePoll) {
        frameClock.fFrameMs += MsBetween(frameClock.tActiveFrom, frameClock.tLastPoll);
        frameClock.bActive = false;
    }
    frameClock.tLastPoll = tNow;
    frameClock.bDrawnSincePoll = false;
}

void NoteFrame()
{
    const Clock::time_point tNow = Clock::now();
    if (frameClock.bActive)
        frameClock.fFrameMs += MsBetween(frameClock.tActiveFrom, tNow);
    else if (!frameClock.bDrawnInFrame)
        frameClock.fFrameMs = MsBetween(frameClock.tLastPoll, tNow);
    frameClock.compose.push_back(frameClock.fFrameMs);
    frameClock.shownAt.push_back(std::chrono::duration<double>(tNow - frameClock.tGameStart).count());
    frameClock.sprites.push_back(frameClock.lSprites);
    frameClock.fFrameMs = 0.0;
    frameClock.lSprites = 0;
    frameClock.bActive = false;
    frameClock.bDrawnInFrame = false;
    frameClock.bDrawnSincePoll = false;
}

// Touches the right answer 300 ms into each answer wait, nothing else.
bool AnswerRight(int* pX, int* pY)
{
    NotePoll();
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
    SetFramePump(PumpMessages);
    SetAnimatingRedraw(DrawContestAndWinPlan);
    InitDisplay();
    InitQuestionBank();
    InitSound();
    LoadAllImages();
    LoadFonts();
    SetSpriteObserver([](const SpriteDrawCall&) { NoteDraw(true); });
    SetBackBufferBlitObserver([](const ClipWindow*) { NoteDraw(false); });
    SetFrameObserver([](const void*, int, int) { NoteFrame(); });
    SetTouchSource(AnswerRight);
    for (auto _ : state) {
        frameClock = FrameClock();
        frameClock.tGameStart = frameClock.tLastPoll = Clock::now();
        PlayGame();
    }
    SetFrameObserver(nullptr);
    SetSpriteObserver(nullptr);
    SetBackBufferBlitObserver(nullptr);
    ClearTouchScript();

    const std::vector<double>& ms = frameClock.compose;
    // The slowest frames, with what they drew, for a look at what made them
    // slow.
    std::vector<size_t> order(ms.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ms[a] > ms[b]; });
    for (size_t k = 0; k < order.size() && k < 8; ++k)
        fprintf(stderr, "frame %zu at %.1f s: %.2f ms, %zu sprites\n", order[k], frameClock.shownAt[order[k]],
                ms[order[k]], frameClock.sprites[order[k]]);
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
