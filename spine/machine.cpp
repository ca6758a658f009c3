#include "spine/machine.h"

#include "core/random.h"
#include "core/screen.h"
#include "credit/accounting.h"
#include "credit/credit_link.h"
#include "credit/payout.h"
#include "game/animating_redraw.h"
#include "game/end_scenes.h"
#include "game/game_loop.h"
#include "game/game_session.h"
#include "log/event_log.h"
#include "menus/main_menu.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/table_pictures.h"
#include "presentation/text.h"
#include "questions/question_bank.h"
#include "records/meters.h"
#include "records/record_file.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "shell/start_seed.h"
#include "sound/effects.h"

namespace {

const uint32_t MENU_FADE_MS = 800;
const uint32_t AFTER_GAME_FLUSH_MS = 200;

// The game under way, from its count by payout band until it is settled,
// and the clock when it began.
bool bGameUnderWay = false;
uint32_t tGameStarted = 0;
// Set once this run has read the record file: until then the meters in
// memory are zeros, not the machine's.
bool bRecordFileRead = false;

// Books a game that has been played, or cut short: its play time, then its
// prize (already paid by the win scene when it is not 0).
void SettlePlayedGame()
{
    bGameUnderWay = false;
    uint32_t tEnded = ReadClockMs();
    AddToMeter(METER_PLAY_SECONDS, static_cast<int16_t>((tEnded - tGameStarted) / 1000));
    SettleGame(GameSession.lPrizeWon);
}

// A table picture that cannot be read has released the display: settle the
// game under way, whose stake is taken, and write the record file, so that
// no meter or balance of a paid game is lost; then log it, tell the credit
// service and stop with the display's exit code. Before the record file has
// been read the meters in memory are zeros, and the file is left alone.
void StopAfterDisplayFailure(const char* szFile)
{
    if (bGameUnderWay)
        SettlePlayedGame();
    if (bRecordFileRead)
        WriteRecordFile();
    LogLine("error - cannot read table picture %s ...aborting\n", szFile ? szFile : "?");
    SendTerm();
    CloseCreditSocket();
    EndProcessNow(EXIT_DISPLAY_FAILED);
}

void ShowLoadingScreen()
{
    SurfaceInfo infoLoading{};
    SurfaceInfo infoLoadingAnimation{};
    ClearBackBuffer();
    LoadSurface(&infoLoading, TABLE_LOADING_SCREEN, 1);
    // The animation is read to prove the installation whole (an unreadable
    // picture stops the machine here); the loading screen never plays it.
    LoadSurface(&infoLoadingAnimation, TABLE_LOADING_ANIMATION, 6);
    Delay(1);
    BlitSurface(&infoLoading, 0, 0, 0, nullptr, false);
    PresentFrame();
}

void FadeToMenu()
{
    SaveRect(1, SCREEN_RECT.lLeft, SCREEN_RECT.lTop, SCREEN_RECT.lRight, SCREEN_RECT.lBottom);
    SnapshotSave(1, &SCREEN_WINDOW);
    BlitSurfaceToSave(0, &infoMenuBackground, 0, 0, 0, nullptr, false);
    DrawBank(0);
    DrawCredit(0);
    SnapshotSave(0, &SCREEN_WINDOW);
    RampStart(MENU_FADE_MS);
    do {
        CrossFade(static_cast<int32_t>(RampValue(100)), &SCREEN_WINDOW, true);
        PresentFrame();
    } while (!RampDone());
}

void RunMainLoop()
{
    while (MainMenu()) {
        PlayPaidGame(true);
        WaitFlushing(AFTER_GAME_FLUSH_MS);
    }
}

void ShutDown()
{
    ReleaseFonts();
    LogLine("Closing log\n");
    CloseLog();
    ClearBackBuffer();
    FlipFrame();
    ClearBackBuffer();
    ReleaseSurfaces();
    ReleaseDisplay();
    SendTerm();
    CloseCreditSocket();
}

}  // namespace

void PlayPaidGame(bool bKeepRecords)
{
    IncrementMeter(static_cast<int16_t>(METER_GAMES_IN_BAND + GetPayoutBand()));
    if (bKeepRecords)
        WriteRecordFile();
    tGameStarted = ReadClockMs();
    bGameUnderWay = true;
    PlayGame();
    SettlePlayedGame();
    if (bKeepRecords)
        WriteRecordFile();
}

int RunMachine()
{
    nTouchX = -1;
    nTouchY = -1;
    wStake = 50;
    bRecordFileRead = false;

    if (!CreateMainWindow())
        return EXIT_WINDOW_FAILED;
    if (!CreateCreditSocket()) {
        CloseMainWindow();
        return EXIT_SOCKET_FAILED;
    }
    if (!ConnectCreditService()) {
        CloseCreditSocket();
        CloseMainWindow();
        return EXIT_CONNECT_FAILED;
    }
    if (CreateLogDirs() != 0)
        EndProcessNow(EXIT_NORMAL);
    OpenLog();

    SetFramePump(PumpMessages);
    SetAnimatingRedraw(DrawContestAndWinPlan);
    if (!InitDisplay()) {
        SendTerm();
        CloseCreditSocket();
        CloseMainWindow();
        return EXIT_DISPLAY_FAILED;
    }
    SetDisplayFailureHandler(StopAfterDisplayFailure);
    // A money request waits with the screen alive and touches taken.
    SetCreditWaitPump(PresentShownFrame);
    ShowLoadingScreen();

    ReadRecordFile();
    bRecordFileRead = true;
    ReadOwedPaymentsAtStart();
    InitQuestionBank();
    KeepQuestionDeals();
    if (!InitSound()) {
        ReleaseSurfaces();
        ReleaseDisplay();
        SendTerm();
        CloseCreditSocket();
        CloseMainWindow();
        return EXIT_SOUND_FAILED;
    }
    SeedRandom(MakeStartSeed());
    LoadAllImages();
    // A font that cannot be made ends the run at once, as a missing log
    // folder does.
    if (!LoadFonts())
        EndProcessNow(EXIT_NORMAL);
    PrepareEndScenes();
    FadeToMenu();

    RunMainLoop();

    ShutDown();
    SetCreditWaitPump(nullptr);
    SetDisplayFailureHandler(nullptr);
    CloseMainWindow();
    return EXIT_NORMAL;
}
