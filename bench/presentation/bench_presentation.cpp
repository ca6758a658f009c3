// Frame composition costs, each also given as a multiple of one memcpy of a
// whole 800 x 600 x 4 frame measured in the same run ("memcpys").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/memcpy_scale.h"
#include "picture_fixtures.h"
#include "platform/test_seam.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "presentation/presentation_seam.h"
#include "presentation/table_pictures.h"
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
        InitDisplay();
        std::error_code ec;
        if (std::filesystem::is_directory(std::string(QUIZ_RUNTIME_DIR) + "/Graphic_resource", ec)) {
            std::filesystem::current_path(QUIZ_RUNTIME_DIR);
            bReal = true;
        } else {
            pScratch = std::make_unique<TempDirectory>();
            WriteStartUpSet();
        }
        fprintf(stderr, "pictures: %s\n", bReal ? QUIZ_RUNTIME_DIR : "synthetic, real sizes");
        LoadAllImages();
        LoadSurface(&background, 15, 1);
    }
};

Pictures& GetPictures()
{
    static Pictures pictures;
    return pictures;
}

const char* const WIN_MAN = "Graphic_resource//Main//WinMan.tga";
const char* const VALUES = "Graphic_resource//Main//Values.bmp";
const char* const GOOD = "Graphic_resource//Main//GoodGeezer.tga";
const char* const BAD = "Graphic_resource//Main//BadGeezer.tga";
const char* const ROPE = "Graphic_resource//Main//Rope.tga";
const char* const ROPE_BITS = "Graphic_resource//Main//RopeBits.tga";
const char* const ROCKS = "Graphic_resource//Main//Rocks.tga";
const char* const TIMER = "Graphic_resource//Main//Timer.tga";
const char* const PASS_BOX = "Graphic_resource//Main//PassBox.tga";
const char* const ANSWER_BOXES = "Graphic_resource//Questions//Answerboxes.tga";

const int PLAN_X[30] = {35,  58,  84,  111, 134, 160, 187, 210, 233, 259, 286, 309, 332, 355, 381,
                        408, 431, 454, 477, 503, 530, 553, 576, 599, 625, 652, 675, 698, 721, 747};
const bool PLAN_PRIZE[30] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void DrawBenchSprite(ImageSurface* p, const char* szName, int nFrame, int x, int y, float fAngle = 0.0f)
{
    DrawSprite(p, GetFrameRect(szName, nFrame), x, y, 1.0f, 1.0f, fAngle, true, 1.0f);
}

void DrawPlan(const SurfaceInfo& background)
{
    const ClipWindow strip = {8, 793, 8, 77};
    BlitSurface(&background, 0, 0, 0, &strip, false);
    DrawSprite(imgwinplanback, nullptr, 8, 8, 1.0f, 1.0f, 0.0f, true, 1.0f);
    for (int i = 0; i < 30; ++i) {
        int y = PLAN_PRIZE[i] ? 25 : 15;
        if (!PLAN_PRIZE[i]) {
            DrawBenchSprite(imgWinMan, WIN_MAN, 0, PLAN_X[i], y);
            continue;
        }
        DrawBenchSprite(imgWinMan, WIN_MAN, 0, PLAN_X[i] + 1, y - 10);
        DrawSprite(imgWinplanBlank, nullptr, PLAN_X[i], y, 1.0f, 1.0f, 0.0f, true, 1.0f);
        DrawSprite(imgValues, GetFrameRect(VALUES, i % 16), PLAN_X[i] + 2, y + 7, 1.0f, 1.0f, 0.0f, false, 1.0f);
    }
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
            DrawBenchSprite(imgRopeBits, ROPE_BITS, 0, PX[i] + 7, PY[i] + 78);
        else
            DrawBenchSprite(imgRope, ROPE, 0, PX[i] - 320, 194);
        DrawBenchSprite(imgGoodGeezer, GOOD, nPose, PX[i], PY[i]);
    }
    for (int i = 0; i < nOpponents; ++i) {
        if (i < nOpponents - 1)
            DrawBenchSprite(imgRopeBits, ROPE_BITS, 1, OX[i] + 86, OY[i] + 78);
        else
            DrawBenchSprite(imgRope, ROPE, 0, OX[i] + 80, 194);
        DrawBenchSprite(imgBadGeezer, BAD, nPose, OX[i], OY[i]);
    }
}

// The band of the fall, drawn before the win plan and again after it.
void DrawFallBand(const SurfaceInfo& background)
{
    DrawBenchSprite(imgWinMan, WIN_MAN, 0, 35, 40);
    DrawSprite(imgFallMask, nullptr, 0, 55, 1.0f, 1.0f, 0.0f, false, 1.0f);
    DrawClouds(background);
    DrawBenchSprite(imgRope, ROPE, 0, 233, 194);
    DrawTeams(0, 3);
    DrawSprite(imgCliffs, nullptr, 0, 213, 1.0f, 1.0f, 0.0f, true, 1.0f);
}

// The heaviest frame of the tug-of-war: a frame of the opponent's fall.
void ComposeFallFrame(const SurfaceInfo& background, float fAngle)
{
    BlitSurface(&background, 0, 0, 0, nullptr, false);
    DrawFallBand(background);
    DrawPlan(background);
    DrawFallBand(background);
    DrawSprite(imgPrizeBox, nullptr, 11, 461, 1.0f, 1.0f, 0.0f, true, 1.0f);
    DrawSprite(imgBadGeezerFall, nullptr, 385, 300, 1.0f, 1.0f, fAngle, true, 1.0f);
    DrawBenchSprite(imgRocks, ROCKS, 0, 527, 400);
    DrawBenchSprite(imgRocks, ROCKS, 1, 506, 410);
}

// One poll of the question screen.
void ComposeQuestionFrame(const SurfaceInfo& background, int nSecond)
{
    const ClipWindow below = {0, 800, 78, 600};
    BlitSurface(&background, 0, 0, 0, &below, false);
    const ClipWindow band = {0, 800, 83, 272};
    BlitSurface(&background, 0, 0, 0, &band, false);
    DrawClouds(background);
    DrawBenchSprite(imgRope, ROPE, 0, 233, 194);
    DrawTeams(0, 3);
    DrawSprite(imgCliffs, nullptr, 0, 213, 1.0f, 1.0f, 0.0f, true, 1.0f);
    DrawSprite(imgQBox, nullptr, 150, 88, 1.0f, 1.0f, 0.0f, true, 1.0f);
    DrawBenchSprite(imgTimer, TIMER, nSecond, 342, 1);
    DrawBenchSprite(imgPassBox, PASS_BOX, 3, 660, 449);
    DrawSprite(imgPrizeBox, nullptr, 11, 461, 1.0f, 1.0f, 0.0f, true, 1.0f);
    const int BOX_Y[4] = {254, 342, 430, 518};
    for (int p = 0; p < 4; ++p)
        DrawBenchSprite(imgAnswerboxes, ANSWER_BOXES, p, 181, BOX_Y[p]);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    FrameCopy copy;
    MemcpyScale scale(state);
    for (auto _ : state)
        copy.Run();
}
BENCHMARK(BM_MemcpyFrame);

void BM_TugFallFrame(benchmark::State& state)
{
    Pictures& pictures = GetPictures();
    float fAngle = 0.0f;
    MemcpyScale scale(state);
    for (auto _ : state) {
        ComposeFallFrame(pictures.background, fAngle);
        fAngle -= 10.0f;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TugFallFrame);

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

// The whole start-up list: 51 images, 8 table pictures registered and 6
// read whole.
void BM_LoadAllImages(benchmark::State& state)
{
    GetPictures();
    for (auto _ : state) {
        state.PauseTiming();
        // The images of the round before go; a fresh cache and table.
        DestroyStartUpImages();
        ForgetImageEntries();
        ReleaseSurfaces();
        state.ResumeTiming();
        LoadAllImages();
    }
}
BENCHMARK(BM_LoadAllImages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
