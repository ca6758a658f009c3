// cpu-use-screens: puts the machine, with a real window, the real clock, its
// sound and a credit service, on every screen in turn, so that
// measure_cpu_use.py can read the process's processor time over each. It
// is started in a scratch copy of the runtime tree (the working directory)
// and tells on standard output where it is:
//   "still NAME"  a still screen is up and stays for STILL_HOLD_MS
//   "begin NAME" / "end NAME"  an animation or a whole game starts / ends
//   "frames N MEAN_MS NAME"  an animation's frames and their mean gap
//   "latency NAME N MEDIAN_US MAX_US"  how soon a wait answered N presses
//   "done"
// The menu and the question are left by presses put into SDL's queue, as
// the touch screen's are; the rules page
// runs its full 20 s. Each whole game answers every question 300 ms into
// its wait: all right (a won game), or all wrong (a lost one).
//
// usage: cpu-use-screens (in the runtime tree, with a credit service up)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/random.h"
#include "credit/accounting.h"
#include "game/answer_buttons.h"
#include "game/contest.h"
#include "game/end_scenes.h"
#include "game/game_loop.h"
#include "game/game_session.h"
#include "game/take_the_strain.h"
#include "game/win_plan.h"
#include "menus/main_menu.h"
#include "menus/menu_buttons.h"
#include "room/virtual/machine_room.h"
#include "presentation/display.h"
#include "questions/question_bank.h"
#include "shell/buttons.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "sound/music.h"
#include "spine/paid_game.h"
#include "spine/start_up.h"
#include "tools/staging/staged_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for the script's settling second and its 10 s window.
const auto STILL_HOLD = std::chrono::milliseconds(12000);
const auto ANSWER_AFTER = std::chrono::milliseconds(300);
const int LATENCY_PRESSES = 20;
const double PACED_GAP_MS = 20.0;
const int LATENCY_PRESS_X = 400;
const int LATENCY_PRESS_Y = 300;

void Tell(const char* szWhat, const char* szName)
{
    printf("%s %s\n", szWhat, szName);
    fflush(stdout);
}

// A press source that presses the middle of one button of a wait on a set
// of nButtons, once the wait has run for the hold; szStill names the still
// screen when the wait is first seen.
struct HeldPress
{
    int nButtons;
    const ButtonDef* pButton;
    const char* szStill;
    Clock::duration hold;
    bool bSeen = false;
    bool bPressed = false;
    Clock::time_point tSeen;
};

HeldPress held{};

void ArmHeldPress(int nButtons, const ButtonDef* pButton, const char* szStill, Clock::duration hold)
{
    held.nButtons = nButtons;
    held.pButton = pButton;
    held.szStill = szStill;
    held.hold = hold;
    held.bSeen = false;
    held.bPressed = false;
}

bool PressWhenHeld(int* pX, int* pY)
{
    // One press a wait: the next wait on the set is armed afresh.
    if (nButtonCount != held.nButtons || nButtonResult != -1) {
        held.bSeen = false;
        held.bPressed = false;
        return false;
    }
    if (held.bPressed)
        return false;
    if (!held.bSeen) {
        held.bSeen = true;
        held.tSeen = Clock::now();
        if (held.szStill)
            Tell("still", held.szStill);
    }
    if (Clock::now() - held.tSeen < held.hold)
        return false;
    *pX = held.pButton->x + held.pButton->lWidth / 2;
    *pY = held.pButton->y + held.pButton->lHeight / 2;
    held.bPressed = true;
    return true;
}

// Answers every question the same way, right or wrong, 300 ms into its wait.
bool bAnswerRight = true;

bool AnswerEveryQuestion(int* pX, int* pY)
{
    int nAnswer = bAnswerRight ? lCorrectAnswer : (lCorrectAnswer + 1) % std::max(lNumAnswers, 2);
    held.pButton = &AnswerButtons[nAnswer];
    return PressWhenHeld(pX, pY);
}

// Presses go into SDL's queue as the touch screen's do, asked for on every
// frame shown (each pass of a button wait shows one): a touch source of the
// virtual room would make every wait look for it each millisecond, which
// costs processor time the machine does not spend.
bool (*fnPressSource)(int*, int*) = nullptr;
// The frames an animation shows and how far apart they come: the pace the
// waits hold.
bool bTimingFrames = false;
std::vector<Clock::time_point> listFrameTimes;

void PushPress(int nX, int nY)
{
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = SDL_PRESSED;
    ev.button.x = nX;
    ev.button.y = nY;
    SDL_PushEvent(&ev);
}

void WatchFrame(const void*, int, int)
{
    if (bTimingFrames)
        listFrameTimes.push_back(Clock::now());
    int x, y;
    if (fnPressSource && fnPressSource(&x, &y))
        PushPress(x, y);
}

void PlayWholeGame(const char* szName, bool bRight)
{
    bAnswerRight = bRight;
    ArmHeldPress(ANSWER_SET_BUTTONS, &AnswerButtons[0], nullptr, ANSWER_AFTER);
    fnPressSource = AnswerEveryQuestion;
    if (!StartGame())
        fprintf(stderr, "cpu-use-screens: the credit service refused the stake\n");
    Tell("begin", szName);
    PlayPaidGame(false);
    Tell("end", szName);
    fnPressSource = nullptr;
}


void PlayScene(const char* szName, void (*fnScene)())
{
    listFrameTimes.clear();
    bTimingFrames = true;
    Tell("begin", szName);
    fnScene();
    Tell("end", szName);
    bTimingFrames = false;
    std::vector<double> listGaps;
    for (size_t i = 1; i < listFrameTimes.size(); ++i)
        listGaps.push_back(std::chrono::duration<double, std::milli>(listFrameTimes[i] - listFrameTimes[i - 1]).count());
    // The paced gaps: those of frames shown one after the other, not
    // those across a wait that shows nothing.
    double fSum = 0.0;
    size_t nPaced = 0;
    for (double f : listGaps) {
        if (f < PACED_GAP_MS) {
            fSum += f;
            ++nPaced;
        }
    }
    printf("frames %zu %.3f %s\n", listFrameTimes.size(), nPaced ? fSum / static_cast<double>(nPaced) : 0.0, szName);
    fflush(stdout);
}

// The round-end bonus opens on the contest as the round left it.
void StageRoundEnd(int32_t lLives, int32_t lOpponents, int32_t lRound)
{
    StageTeams(lLives, lOpponents);
    GameSession.lRound = lRound;
    DrawContest(0);
    DrawWinPlan();
    PresentFrame();
}

// A press put into the window's queue from another thread, as the touch
// screen's driver puts one there: how long after it the wait has returned
// with the touch pending.
void MeasureTouchAnswer()
{
    std::vector<long> listMicros;
    for (int i = 0; i < LATENCY_PRESSES; ++i) {
        Clock::time_point tPressed;
        std::thread press([&tPressed, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100 + 13 * i));
            tPressed = Clock::now();
            PushPress(LATENCY_PRESS_X, LATENCY_PRESS_Y);
        });
        WaitOrTouch(2000);
        Clock::time_point tAnswered = Clock::now();
        press.join();
        if (nTouchX >= 0)
            listMicros.push_back(
                static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(tAnswered - tPressed).count()));
    }
    std::sort(listMicros.begin(), listMicros.end());
    long lMedian = listMicros.empty() ? -1 : listMicros[listMicros.size() / 2];
    long lMax = listMicros.empty() ? -1 : listMicros.back();
    printf("latency WaitOrTouch %zu %ld %ld\n", listMicros.size(), lMedian, lMax);
    fflush(stdout);
}

// The machine as the game starts it, less its files and screens of its own
// (the loading screen, the fade, the log and the record file).
const StartOptions SCREENS_AND_SOUND = {
    .bCreditService = true, .bQuestionBank = true, .bSound = true, .bFonts = true, .bEndScenes = true};

}  // namespace

int main()
{
    if (StartMachine(SCREENS_AND_SOUND) != EXIT_NORMAL) {
        fprintf(stderr, "cpu-use-screens: the machine cannot start here\n");
        return 1;
    }
    SeedRandom(1);
    SetFrameObserver(WatchFrame);
    // The menu, left by Start (which leaves the music playing, as a game has it).
    ArmHeldPress(MENU_SET_BUTTONS, &MenuButtons[MENU_BUTTON_START], "menu", STILL_HOLD);
    fnPressSource = PressWhenHeld;
    MainMenu();
    fnPressSource = nullptr;
    Tell("still", "rules");
    ShowRules();

    PlayScene("opening", [] { StartOfGame(); });
    bAnswerRight = true;
    ArmHeldPress(ANSWER_SET_BUTTONS, &AnswerButtons[0], "question", STILL_HOLD);
    fnPressSource = AnswerEveryQuestion;
    AskQuestion();
    fnPressSource = nullptr;
    PlayScene("TugWon", [] { TugWon(); });
    PlayScene("TugWon (the last opponent)", [] {
        StageTeams(2, 1);
        TugWon();
    });
    PlayScene("TugLost", [] {
        StageTeams(3, 12);
        TugLost();
    });
    PlayScene("TugLost (the last man)", [] {
        StageTeams(1, 2);
        TugLost();
    });
    PlayScene("round end: a pass", [] {
        StageRoundEnd(2, 27, 2);
        GameSession.bPasses = 1;
        SeedRandom(FindRoundEndSeed(50, true, false));
        RoundEndTug();
    });
    PlayScene("round end: a man", [] {
        StageRoundEnd(1, 24, 3);
        SeedRandom(FindRoundEndSeed(60, false, true));
        RoundEndTug();
    });
    PlayScene("round end: tug off", [] {
        StageRoundEnd(3, 20, 4);
        SeedRandom(FindRoundEndSeed(70, false, false));
        RoundEndTug();
    });
    PlayScene("Take the strain: the ladder climbed (answers 300 ms in)", [] {
        StageTeams(3, 16);
        GameSession.lRound = 4;
        bAnswerRight = true;
        ArmHeldPress(ANSWER_SET_BUTTONS, &AnswerButtons[0], nullptr, ANSWER_AFTER);
        fnPressSource = AnswerEveryQuestion;
        TakeTheStrain();
        fnPressSource = nullptr;
    });
    MeasureTouchAnswer();
    PlayScene("win scene (clip)", [] { WinScene(500); });
    PlayScene("game-over scene (clip)", [] { GameOverScene(); });
    PlayMusicLoop(MUSIC_LOOP_FROM_MS, MUSIC_LOOP_LENGTH_MS);
    PlayWholeGame("whole game, won", true);
    PlayMusicLoop(MUSIC_LOOP_FROM_MS, MUSIC_LOOP_LENGTH_MS);
    PlayWholeGame("whole game, lost", false);
    Tell("done", "");
    StopMachine(SCREENS_AND_SOUND);
    return 0;
}
