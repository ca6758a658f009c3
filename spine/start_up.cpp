#include "spine/start_up.h"

#include "core/random.h"
#include "core/screen.h"
#include "credit/accounting.h"
#include "credit/credit_link.h"
#include "game/animating_redraw.h"
#include "game/end_scenes.h"
#include "log/event_log.h"
#include "menus/main_menu.h"
#include "platform/process.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/table_pictures.h"
#include "presentation/text.h"
#include "questions/question_bank.h"
#include "records/record_file.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "shell/start_seed.h"
#include "sound/effects.h"
#include "spine/paid_game.h"

namespace {

const uint32_t MENU_FADE_MS = 800;

// Set once this run has read the record file: until then the meters in
// memory are zeros, not the machine's.
bool bRecordFileRead = false;

// A table picture that cannot be read has released the display: settle the
// game under way, whose stake is taken, and write the record file, so that
// no meter or balance of a paid game is lost; then log it, tell the credit
// service and stop with the display's exit code. Before the record file has
// been read the meters in memory are zeros, and the file is left alone.
void StopAfterDisplayFailure(const char* szFile)
{
    SettleGameUnderWay();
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

// A start that fails once the display is up lets go of the display, tells
// the credit service and closes the window.
int GiveUpStart(const StartOptions& options, bool bDisplayUp, int nExitCode)
{
    if (bDisplayUp) {
        ReleaseSurfaces();
        ReleaseDisplay();
    }
    if (options.bCreditService) {
        SendTerm();
        CloseCreditSocket();
    }
    CloseMainWindow();
    return nExitCode;
}

}  // namespace

int StartMachine(const StartOptions& options)
{
    nTouchX = -1;
    nTouchY = -1;
    wStake = 50;
    bRecordFileRead = false;

    if (!CreateMainWindow())
        return EXIT_WINDOW_FAILED;
    if (options.bCreditService) {
        if (!CreateCreditSocket()) {
            CloseMainWindow();
            return EXIT_SOCKET_FAILED;
        }
        if (!ConnectCreditService()) {
            CloseCreditSocket();
            CloseMainWindow();
            return EXIT_CONNECT_FAILED;
        }
    }
    if (options.bMachineFiles) {
        if (CreateLogDirs() != 0)
            EndProcessNow(EXIT_NORMAL);
        OpenLog();
    }

    SetFramePump(PumpMessages);
    SetAnimatingRedraw(DrawContestAndWinPlan);
    if (!InitDisplay())
        return GiveUpStart(options, false, EXIT_DISPLAY_FAILED);
    if (options.bMachineFiles)
        SetDisplayFailureHandler(StopAfterDisplayFailure);
    // A money request waits with the screen alive and touches taken.
    if (options.bCreditService)
        SetCreditWaitPump(PresentShownFrame);
    if (options.bMachineScreens)
        ShowLoadingScreen();

    if (options.bMachineFiles) {
        ReadRecordFile();
        bRecordFileRead = true;
        ReadOwedPaymentsAtStart();
    }
    if (options.bQuestionBank)
        InitQuestionBank();
    if (options.bMachineFiles)
        KeepQuestionDeals();
    if (options.bSound && !InitSound())
        return GiveUpStart(options, true, EXIT_SOUND_FAILED);
    if (options.bSeedFromClock)
        SeedRandom(MakeStartSeed());
    LoadAllImages();
    // A font that cannot be made ends the run at once, as a missing log
    // folder does.
    if (options.bFonts && !LoadFonts())
        EndProcessNow(EXIT_NORMAL);
    if (options.bEndScenes)
        PrepareEndScenes();
    if (options.bMachineScreens)
        FadeToMenu();
    return EXIT_NORMAL;
}

void StopMachine(const StartOptions& options)
{
    if (options.bFonts)
        ReleaseFonts();
    if (options.bMachineFiles) {
        LogLine("Closing log\n");
        CloseLog();
    }
    if (options.bMachineScreens) {
        ClearBackBuffer();
        FlipFrame();
        ClearBackBuffer();
    }
    ReleaseSurfaces();
    ReleaseDisplay();
    if (options.bCreditService) {
        SendTerm();
        CloseCreditSocket();
        SetCreditWaitPump(nullptr);
    }
    SetDisplayFailureHandler(nullptr);
    CloseMainWindow();
}
