// record-animations: plays the opening scene, both fall animations, each
// round-end bonus and both end scenes with the machine's own code, without a
// display, at the frame pace of a real run on a virtual clock, and writes
// every frame shown as OUT_DIR/SCENE/frame_NNN.ppm, so that each can be
// looked at one by one.
//
// usage: record-animations RUNTIME_DIR OUT_DIR
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/animating_redraw.h"
#include "game/contest.h"
#include "game/end_scenes.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "game/win_plan.h"
#include "platform/test_seam.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/surface.h"
#include "presentation/text.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"

namespace {

std::string szSceneDir;
int nFrame = 0;

void WriteFrame(const void* pPixels, int nPitch, int nBpp)
{
    char szName[64];
    snprintf(szName, sizeof szName, "/frame_%03d.ppm", nFrame++);
    FILE* f = fopen((szSceneDir + szName).c_str(), "wb");
    if (!f)
        return;
    fprintf(f, "P6\n800 600\n255\n");
    std::vector<uint8_t> row(800 * 3);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(pPixels) + y * nPitch + x * GetBytesPerPixel(nBpp);
            ReadPixelRgb(p, nBpp, &row[x * 3], &row[x * 3 + 1], &row[x * 3 + 2]);
        }
        fwrite(row.data(), 1, row.size(), f);
    }
    fclose(f);
}

// A seed whose first draws of Chance give the round-end bonus wanted: the
// pass chance of the round first, then the even chance of a man.
uint32_t SeedGiving(int32_t lPassChance, bool bPass, bool bMan)
{
    for (uint32_t lSeed = 1;; ++lSeed) {
        srand(lSeed);
        bool bFirst = rand() % 100 < lPassChance;
        bool bSecond = rand() % 100 < 50;
        if (bFirst == bPass && (bPass || bSecond == bMan))
            return lSeed;
    }
}

// The teams and the plan as they stand once 30 - lOpponents have fallen.
void SetTeams(int32_t lLives, int32_t lOpponents)
{
    GameSession.lLives = lLives;
    GameSession.lOpponents = lOpponents;
    int32_t lFallen = START_OPPONENTS - lOpponents;
    GameSession.lPlanStep = lFallen;
    // The next step stands at the left end: x 35, or 38 for a prize step.
    int32_t lScroll = PlanPos[lFallen].x - PlanPos[0].x - (GameSession.WinPlan[lFallen].bPlain ? 0 : 3);
    for (int32_t i = 0; i < PLAN_STEP_COUNT; ++i) {
        GameSession.WinPlan[i].x = PlanPos[i].x - lScroll;
        GameSession.WinPlan[i].bShown = i >= lFallen ? 1 : 0;
    }
}

struct Scene
{
    const char* szName;
    void (*fnPlay)();
};

const Scene SCENES[] = {
    {"opening", [] { StartOfGame(); }},
    {"won_with_many", [] { TugWon(); }},
    {"won_the_last",
     [] {
         SetTeams(2, 1);
         TugWon();
     }},
    {"lost_with_three",
     [] {
         SetTeams(3, 12);
         TugLost();
     }},
    {"lost_the_last",
     [] {
         SetTeams(1, 2);
         TugLost();
     }},
    {"round_end_pass",
     [] {
         SetTeams(2, 27);
         GameSession.lRound = 2;
         GameSession.bPasses = 1;
         SeedRandom(SeedGiving(50, true, false));
         RoundEndTug();
     }},
    {"round_end_man",
     [] {
         SetTeams(1, 24);
         GameSession.lRound = 3;
         SeedRandom(SeedGiving(60, false, true));
         RoundEndTug();
     }},
    {"round_end_tug_off",
     [] {
         SetTeams(3, 20);
         GameSession.lRound = 4;
         SeedRandom(SeedGiving(70, false, false));
         RoundEndTug();
     }},
    {"win", [] { WinScene(500); }},
    {"game_over", [] { GameOverScene(); }},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: record-animations RUNTIME_DIR OUT_DIR\n");
        return 2;
    }
    char szCwd[4096];
    if (!getcwd(szCwd, sizeof szCwd))
        return 1;
    std::string szOut = argv[2][0] == '/' ? argv[2] : std::string(szCwd) + "/" + argv[2];
    mkdir(szOut.c_str(), 0755);
    if (chdir(argv[1]) != 0) {
        fprintf(stderr, "record-animations: no runtime tree at %s\n", argv[1]);
        return 1;
    }
    RunWithoutDisplay(true);
    UseVirtualClock(1000, 1);
    if (!OpenMainWindow() || !InitDisplay())
        return 1;
    LoadAllImages();
    LoadFonts();
    // The hooks the machine hands in at start-up.
    SetFramePump(PumpMessages);
    SetAnimatingRedraw(DrawContestAndWinPlan);
    SetFrameObserver(WriteFrame);
    for (const Scene& scene : SCENES) {
        szSceneDir = szOut + "/" + scene.szName;
        mkdir(szSceneDir.c_str(), 0755);
        nFrame = 0;
        scene.fnPlay();
        printf("%s: %d frames\n", scene.szName, nFrame);
    }
    SetFrameObserver(nullptr);
    ReleaseDisplay();
    return 0;
}
