// record-animations: plays the opening scene, both fall animations, each
// round-end bonus and both end scenes with the machine's own code, without a
// display, at the frame pace of a real run on a virtual clock, and writes
// every frame shown as OUT_DIR/SCENE/frame_NNN.ppm, so that each can be
// looked at one by one. The heave, lean, slide, plan scroll, fall and settle
// are in the won scenes, the player's fall and the dust in the lost ones.
//
// usage: record-animations RUNTIME_DIR OUT_DIR
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/random.h"
#include "game/contest.h"
#include "game/end_scenes.h"
#include "game/game_session.h"
#include "game/win_plan.h"
#include "room/virtual/machine_room.h"
#include "tools/staging/frame_picture.h"
#include "tools/staging/headless_machine.h"
#include "tools/staging/staged_session.h"

namespace {

std::string szSceneDir;
int nFrame = 0;

void WriteFrame(const void* pPixels, int nPitch, int nBpp)
{
    char szName[64];
    snprintf(szName, sizeof szName, "/frame_%03d.ppm", nFrame++);
    WriteFramePicture(szSceneDir + szName, pPixels, nPitch, nBpp);
}

// The round-end bonus opens on the contest as the round left it; the
// recorder draws it, since the scene before left another team on screen.
void StageRoundEnd(int32_t lLives, int32_t lOpponents, int32_t lRound)
{
    StageTeams(lLives, lOpponents);
    GameSession.lRound = lRound;
    DrawContest(0);
    DrawWinPlan();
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
         StageTeams(2, 1);
         TugWon();
     }},
    {"lost_with_three",
     [] {
         StageTeams(3, 12);
         TugLost();
     }},
    {"lost_the_last",
     [] {
         StageTeams(1, 2);
         TugLost();
     }},
    {"round_end_pass",
     [] {
         StageRoundEnd(2, 27, 2);
         GameSession.bPasses = 1;
         SeedRandom(FindRoundEndSeed(50, true, false));
         RoundEndTug();
     }},
    {"round_end_man",
     [] {
         StageRoundEnd(1, 24, 3);
         SeedRandom(FindRoundEndSeed(60, false, true));
         RoundEndTug();
     }},
    {"round_end_tug_off",
     [] {
         StageRoundEnd(3, 20, 4);
         SeedRandom(FindRoundEndSeed(70, false, false));
         RoundEndTug();
     }},
    // The end scenes from the fall that ends the game, so that the frames
    // show the cut into each clip.
    {"win",
     [] {
         StageTeams(3, 1);
         TugWon();
         GameSession.lOpponents = 0;
         WinScene(500);
     }},
    {"game_over",
     [] {
         StageTeams(1, 20);
         TugLost();
         GameSession.lLives = 0;
         GameOverScene();
     }},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: record-animations RUNTIME_DIR OUT_DIR\n");
        return 2;
    }
    std::string szOut;
    if (!StartHeadlessMachine("record-animations", argv[1], argv[2], &szOut))
        return 1;
    mkdir(szOut.c_str(), 0755);
    SetFrameObserver(WriteFrame);
    for (const Scene& scene : SCENES) {
        szSceneDir = szOut + "/" + scene.szName;
        mkdir(szSceneDir.c_str(), 0755);
        nFrame = 0;
        scene.fnPlay();
        printf("%s: %d frames\n", scene.szName, nFrame);
    }
    SetFrameObserver(nullptr);
    StopHeadlessMachine();
    return 0;
}
