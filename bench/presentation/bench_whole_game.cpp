// One whole game in-process at real time (no virtual clock) with the real
// drawing of every screen: a scripted player answers each question right
// 300 ms into its wait, so the game runs through its opening, thirty
// falls, the round ends, Take the strain and the win scene. For every
// frame shown it measures the compose time: the time spent drawing since
// the previous present, from each first drawing call (a background copy or
// a sprite) to the next wait or to the present. A wait shows as event
// polls with no drawing between them; it ends a stretch of drawing at the
// poll before it. A frame that draws neither (a clip's) counts from the
// last event poll before it, which is how its decoding is timed. Each time
// is taken twice: on the wall clock, and on the game thread's processor
// clock, which leaves out the time other programs on a busy machine took
// the processor away.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/answer_buttons.h"
#include "game/game_loop.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "questions/question_bank.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"
#include "shell/clock_routines.h"
#include "spine/start_up.h"

namespace {

using Clock = std::chrono::steady_clock;

// A moment on both clocks.
struct Stamp
{
    Clock::time_point tWall;
    double fCpuMs;
};

Stamp Now()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return {Clock::now(), static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6};
}

// Milliseconds between two moments, on both clocks.
struct Span
{
    double fWallMs = 0.0;
    double fCpuMs = 0.0;

    Span& operator+=(const Span& o)
    {
        fWallMs += o.fWallMs;
        fCpuMs += o.fCpuMs;
        return *this;
    }
};

const auto ANSWER_AFTER = std::chrono::milliseconds(300);

struct FrameClock
{
    bool bActive = false;  // drawing since tActiveFrom
    Stamp tActiveFrom{};
    bool bDrawnSincePoll = false;
    bool bDrawnInFrame = false;
    Stamp tLastPoll{};
    Span frame;
    size_t lSprites = 0;
    Clock::time_point tGameStart;
    std::vector<double> compose;     // ms, by frame
    std::vector<double> composeCpu;  // ms of the processor, by frame
    std::vector<size_t> sprites;     // sprite calls, by frame
    std::vector<double> shownAt;     // s into the game, by frame
};

FrameClock frameClock;

Span MsBetween(const Stamp& tFrom, const Stamp& tTo)
{
    return {std::chrono::duration<double, std::milli>(tTo.tWall - tFrom.tWall).count(), tTo.fCpuMs - tFrom.fCpuMs};
}

void NoteDraw(bool bSprite)
{
    if (bSprite)
        ++frameClock.lSprites;
    if (!frameClock.bActive) {
        frameClock.bActive = true;
        frameClock.tActiveFrom = Now();
    }
    frameClock.bDrawnSincePoll = true;
    frameClock.bDrawnInFrame = true;
}

void NotePoll()
{
    const Stamp tNow = Now();
    // Nothing drawn since the last poll: a wait began there.
    if (frameClock.bActive && !frameClock.bDrawnSincePoll) {
        frameClock.frame += MsBetween(frameClock.tActiveFrom, frameClock.tLastPoll);
        frameClock.bActive = false;
    }
    frameClock.tLastPoll = tNow;
    frameClock.bDrawnSincePoll = false;
}

void NoteFrame()
{
    const Stamp tNow = Now();
    if (frameClock.bActive)
        frameClock.frame += MsBetween(frameClock.tActiveFrom, tNow);
    else if (!frameClock.bDrawnInFrame)
        frameClock.frame = MsBetween(frameClock.tLastPoll, tNow);
    frameClock.compose.push_back(frameClock.frame.fWallMs);
    frameClock.composeCpu.push_back(frameClock.frame.fCpuMs);
    frameClock.shownAt.push_back(std::chrono::duration<double>(tNow.tWall - frameClock.tGameStart).count());
    frameClock.sprites.push_back(frameClock.lSprites);
    frameClock.frame = Span();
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
    UseAudioDriver("dummy", nullptr);
    // Every screen of a game, without the credit service, the machine's
    // files and its own screens.
    StartMachine({.bQuestionBank = true, .bSound = true, .bFonts = true, .bEndScenes = true});
    SetSpriteObserver([](const SpriteDrawCall&) { NoteDraw(true); });
    SetBackBufferBlitObserver([](const ClipWindow*) { NoteDraw(false); });
    SetFrameObserver([](const void*, int, int) { NoteFrame(); });
    SetTouchSource(AnswerRight);
    for (auto _ : state) {
        frameClock = FrameClock();
        frameClock.tLastPoll = Now();
        frameClock.tGameStart = frameClock.tLastPoll.tWall;
        PlayGame();
    }
    SetFrameObserver(nullptr);
    SetSpriteObserver(nullptr);
    SetBackBufferBlitObserver(nullptr);
    ClearTouchScript();

    const std::vector<double>& ms = frameClock.compose;
    const std::vector<double>& cpu = frameClock.composeCpu;
    // The slowest frames on each clock, with what they drew, for a look at
    // what made them slow.
    for (const std::vector<double>* pBy : {&ms, &cpu}) {
        std::vector<size_t> order(ms.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return (*pBy)[a] > (*pBy)[b]; });
        fprintf(stderr, "slowest on the %s clock:\n", pBy == &ms ? "wall" : "processor");
        for (size_t k = 0; k < order.size() && k < 8; ++k)
            fprintf(stderr, "frame %zu at %.1f s: %.2f ms (processor %.2f ms), %zu sprites\n", order[k],
                    frameClock.shownAt[order[k]], ms[order[k]], cpu[order[k]], frameClock.sprites[order[k]]);
    }
    auto CountSlow = [](const std::vector<double>& times) {
        return static_cast<double>(std::count_if(times.begin(), times.end(), [](double f) { return f > 15.0; }));
    };
    auto Slowest = [](const std::vector<double>& times) {
        return times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
    };
    double fSum = 0.0;
    for (double f : ms)
        fSum += f;
    const double fFrames = static_cast<double>(ms.size());
    state.counters["frames"] = fFrames;
    state.counters["slowest_ms"] = Slowest(ms);
    state.counters["mean_ms"] = ms.empty() ? 0.0 : fSum / fFrames;
    state.counters["over_15ms"] = CountSlow(ms);
    state.counters["over_15ms_pct"] = ms.empty() ? 0.0 : 100.0 * CountSlow(ms) / fFrames;
    state.counters["slowest_cpu_ms"] = Slowest(cpu);
    state.counters["over_15ms_cpu"] = CountSlow(cpu);
}
BENCHMARK(BM_WholeGameFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
