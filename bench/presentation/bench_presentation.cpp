// Frame composition costs, each also given as a multiple of one memcpy of a
// whole 800 x 600 x 4 frame measured in the same run ("memcpys").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/memcpy_scale.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "game/tug.h"
#include "picture_fixtures.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "presentation/surface.h"
#include "presentation/table_pictures.h"
#include "presentation/text.h"
#include "room/virtual/machine_room.h"
#include "spine/start_up.h"
#include "start_up_set.h"
#include "tests/support/temp_directory.h"

namespace {

// The pictures: the runtime tree's art when it is built, else synthetic
// files of the same sizes in a scratch folder.
struct Pictures
{
    std::unique_ptr<TempDirectory> pScratch;
    SurfaceInfo background{};
    bool bReal = false;

    Pictures()
    {
        RunWithoutDisplay(true);
        std::error_code ec;
        if (std::filesystem::is_directory(std::string(QUIZ_RUNTIME_DIR) + "/Graphic_resource", ec)) {
            std::filesystem::current_path(QUIZ_RUNTIME_DIR);
            bReal = true;
        } else {
            pScratch = std::make_unique<TempDirectory>();
            WriteStartUpSet();
        }
        fprintf(stderr, "pictures: %s\n", bReal ? QUIZ_RUNTIME_DIR : "synthetic, real sizes");
        // The display and the pictures, as every start takes them.
        if (StartMachine({}) != EXIT_NORMAL) {
            fprintf(stderr, "bench_presentation: the machine cannot start\n");
            exit(1);
        }
        LoadSurface(&background, TABLE_PLAY_BACKGROUND, 1);
    }
};

Pictures& GetPictures()
{
    static Pictures pictures;
    return pictures;
}

void DrawBenchSprite(ImageId image, int nFrame, int x, int y, float fAngle = 0.0f)
{
    DrawSprite(GetPictureImage(image), GetPictureFrame(image, nFrame), x, y, 1.0f, 1.0f, fAngle, true, 1.0f);
}

void DrawClouds(const SurfaceInfo& background)
{
    const ClipWindow c1 = {600, 738, 83, 155}, c3 = {161, 409, 180, 257};
    BlitSurface(&background, 0, 0, 0, &c1, true);
    DrawSprite(imgCloud1, nullptr, 600, 83, 1.0f, 1.0f, 0.0f, true, 1.0f);
    BlitSurface(&background, 0, 0, 0, &c3, true);
    DrawSprite(imgCloud3, nullptr, 161, 180, 1.0f, 1.0f, 0.0f, true, 1.0f);
}

void DrawTeams(int nPose, int nOpponents)
{
    const int PX[3] = {150, 65, -20}, PY[3] = {115, 110, 105};
    const int OX[3] = {554, 639, 724}, OY[3] = {114, 109, 104};
    for (int i = 0; i < 3; ++i) {
        if (i < 2)
            DrawBenchSprite(IMAGE_ROPE_BITS, 0, PX[i] + 7, PY[i] + 78);
        else
            DrawBenchSprite(IMAGE_ROPE, 0, PX[i] - 320, 194);
        DrawBenchSprite(IMAGE_GOOD_GEEZER, nPose, PX[i], PY[i]);
    }
    for (int i = 0; i < nOpponents; ++i) {
        if (i < nOpponents - 1)
            DrawBenchSprite(IMAGE_ROPE_BITS, 1, OX[i] + 86, OY[i] + 78);
        else
            DrawBenchSprite(IMAGE_ROPE, 0, OX[i] + 80, 194);
        DrawBenchSprite(IMAGE_BAD_GEEZER, nPose, OX[i], OY[i]);
    }
}

// One poll of the question screen (kept out of line so that a profiler can
// count it on its own).
[[gnu::noinline]] void ComposeQuestionFrame(const SurfaceInfo& background, int nSecond)
{
    const ClipWindow below = {0, 800, 78, 600};
    BlitSurface(&background, 0, 0, 0, &below, false);
    const ClipWindow band = {0, 800, 83, 272};
    BlitSurface(&background, 0, 0, 0, &band, false);
    DrawClouds(background);
    DrawBenchSprite(IMAGE_ROPE, 0, 233, 194);
    DrawTeams(0, 3);
    DrawSprite(imgCliffs, nullptr, 0, 213, 1.0f, 1.0f, 0.0f, true, 1.0f);
    DrawSprite(imgQBox, nullptr, 150, 88, 1.0f, 1.0f, 0.0f, true, 1.0f);
    DrawBenchSprite(IMAGE_TIMER, nSecond, 342, 1);
    DrawBenchSprite(IMAGE_PASS_BOX, 3, 660, 449);
    DrawSprite(imgPrizeBox, nullptr, 11, 461, 1.0f, 1.0f, 0.0f, true, 1.0f);
    const int BOX_Y[4] = {254, 342, 430, 518};
    for (int p = 0; p < 4; ++p)
        DrawBenchSprite(IMAGE_ANSWER_BOXES, p, 181, BOX_Y[p]);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    FrameCopy copy;
    MemcpyScale scale(state);
    for (auto _ : state)
        copy.Run();
}
BENCHMARK(BM_MemcpyFrame);

// The contest of a game's first question: three men, thirty opponents, the
// whole plan with its ladder, and the money box's text in its font.
void SetUpContest()
{
    static bool bDone = false;
    if (bDone)
        return;
    bDone = true;
    GetPictures();
    LoadFonts();
    const int32_t LADDER[ROUND_COUNT] = {-1, -2, -3, 100, 200, 300, 400};
    GameSession = GameSessionRecord();
    GameSession.lLives = 3;
    GameSession.lOpponents = START_OPPONENTS;
    GameSession.lCloud1X = CLOUD1_START.x;
    GameSession.lCloud1Y = CLOUD1_START.y;
    GameSession.lCloud3X = CLOUD3_START.x;
    GameSession.lCloud3Y = CLOUD3_START.y;
    for (int i = 0; i < PLAN_STEP_COUNT; ++i)
        GameSession.WinPlan[i] = {PlanPos[i].x, PlanPos[i].y, 1, 0, 1};
    for (int r = 0; r < ROUND_COUNT; ++r)
        GameSession.WinPlan[PrizeSteps[r]] = {PlanPos[PrizeSteps[r]].x, PlanPos[PrizeSteps[r]].y, 0, LADDER[r], 1};
    // The first opponent falls: his step's marker drops out of the plan.
    GameSession.WinPlan[0].bShown = 0;
}

// The heaviest frame of the tug of war: one frame of the opponent's fall as
// TugWon composes it (the band twice, the plan with 29 markers and the
// dropping one, the money box, the turning man, the rocks), without the
// present.
void BM_TugWonFallFrame(benchmark::State& state)
{
    SetUpContest();
    TugFall fall = StartTugFall({&TugSides[TUG_WON], 4}, 0);
    MemcpyScale scale(state);
    for (auto _ : state) {
        StepTugFall(&fall);
        DrawTugFallFrame(fall);
        fall.fFallerAngle -= 10.0f;
        if (fall.faller.y > 600.0f)
            fall = StartTugFall({&TugSides[TUG_WON], 4}, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TugWonFallFrame);

// One frame of the dust after the player's man fell, as TugLost composes it
// (the whole background, the band, the plan, the money box, the two faded
// clouds of dust, one turned and one scaled), without the present.
void BM_TugLostDustFrame(benchmark::State& state)
{
    SetUpContest();
    TugDust dust = StartTugDust({&TugSides[TUG_LOST], 3});
    MemcpyScale scale(state);
    for (auto _ : state) {
        StepLineMotion(&dust.dust);
        DrawTugDustFrame(dust);
        AgeTugDust(&dust, 20.0f);
        if (dust.dust.y < 325.0f)
            dust = StartTugDust({&TugSides[TUG_LOST], 3});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TugLostDustFrame);

void BM_QuestionPollFrame(benchmark::State& state)
{
    Pictures& pictures = GetPictures();
    int n = 0;
    MemcpyScale scale(state);
    for (auto _ : state) {
        ComposeQuestionFrame(pictures.background, n++ % 16);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuestionPollFrame);

void BM_CrossFadeStep(benchmark::State& state)
{
    Pictures& pictures = GetPictures();
    const ClipWindow whole = {0, 800, 0, 600};
    BlitSurface(&pictures.background, 0, 0, 0, nullptr, false);
    SaveRect(1, 0, 0, 800, 600);
    SnapshotSave(1, &whole);
    BlitSurfaceToSave(0, &infoMenuBackground, 0, 0, 0, nullptr, false);
    SnapshotSave(0, &whole);
    int32_t lPercent = 0;
    MemcpyScale scale(state);
    for (auto _ : state) {
        CrossFade(lPercent, &whole, true);
        lPercent = (lPercent + 7) % 101;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CrossFadeStep);

// One present of a pass of a still screen (range 0: nothing drawn) and of
// one that redraws the countdown dial's second (1), without the window's
// upload. Range 1 of the second argument marks the whole frame first: every
// present compared the whole frame with the picture on screen before the
// drawing marked its rows.
void BM_PresentPass(benchmark::State& state)
{
    Pictures& pictures = GetPictures();
    UseJumpingVirtualClock(PeekVirtualClock());
    ComposeQuestionFrame(pictures.background, 3);
    PresentFrame();
    const bool bDial = state.range(0) == 1, bWholeFrame = state.range(1) == 1;
    MemcpyScale scale(state);
    for (auto _ : state) {
        if (bDial)
            DrawBenchSprite(IMAGE_TIMER, 3, 342, 1);
        if (bWholeFrame)
            MarkSurfaceRows(GetBackBuffer(), 0, 600);
        PresentFrame();
        benchmark::ClobberMemory();
    }
    UseRealClock();
}
BENCHMARK(BM_PresentPass)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"dial", "whole_frame"});

// The whole start-up list: 51 images, 8 table pictures registered and 6
// read whole. The memcpys count only the loads, not the clearing between.
void BM_LoadAllImages(benchmark::State& state)
{
    GetPictures();
    double fLoadNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The images of the round before go; a fresh cache and table.
        DestroyStartUpImages();
        ForgetImageEntries();
        ReleaseSurfaces();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        LoadAllImages();
        fLoadNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    if (state.iterations() > 0)
        state.counters["memcpys"] = fLoadNs / static_cast<double>(state.iterations()) / MeasureMemcpyNs();
}
BENCHMARK(BM_LoadAllImages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
