// The whole machine, menu to record file, played game after game at virtual
// time by a seeded player against the credit service on its real port, for
// the fault runs of tests/stress: what a proxy or a kill does to the money
// shows in the service's books, the meters and the journal of owed
// payments. Waits on the credit link stay in real time.
//
// usage: stress-machine --games N [--seed S] [--skill SKILL]
//
// Runs in the working folder (a copy of the runtime tree) until the
// games-paid meter of its record file reaches N (across restarts: a killed
// run is started again by the script) and nothing is owed, then leaves by
// Main Menu. It writes a line to standard output, flushed, for every prize
// payment that enters the journal ("owed P") and at the end the meters
// ("meters m0 m1 ... m39").
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "credit/credit_link.h"
#include "credit/owed_payments.h"
#include "menus/menu_buttons.h"
#include "records/meters.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"
#include "spine/machine.h"
#include "tools/simulate/simulated_player.h"

namespace {

const int START_X = 700, START_Y = 500;
const int MAIN_MENU_X = 84, MAIN_MENU_Y = 519;

int CountPrizeLines(const std::string& szJournal)
{
    int n = 0;
    for (size_t at = szJournal.find("prize "); at != std::string::npos; at = szJournal.find("prize ", at + 1))
        if (at == 0 || szJournal[at - 1] == '\n')
            ++n;
    return n;
}

// The journal as last seen, to find the prize payments that enter it.
std::string szLastJournal;

void WatchJournal(const char* szPath, const void* pData, size_t nSize)
{
    if (strstr(szPath, "quillmoor.owed") == nullptr || strstr(szPath, ".new") != nullptr)
        return;
    std::string szNow(static_cast<const char*>(pData), nSize);
    int nNew = CountPrizeLines(szNow) - CountPrizeLines(szLastJournal);
    // New prizes are appended, each part on a line of its own.
    size_t nAt = szNow.size();
    std::string szLines;
    for (int i = 0; i < nNew; ++i) {
        size_t nStart = szNow.rfind("prize ", nAt - 1);
        szLines = "owed " + std::to_string(atoi(szNow.c_str() + nStart + 11)) + "\n" + szLines;
        nAt = nStart;
    }
    fputs(szLines.c_str(), stdout);
    fflush(stdout);
    szLastJournal = szNow;
}

}  // namespace

int main(int argc, char** argv)
{
    long lGames = 0;
    uint32_t lSeed = static_cast<uint32_t>(getpid());
    std::string szSkill = "expert";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string szArg = argv[i];
        if (szArg == "--games")
            lGames = atol(argv[i + 1]);
        else if (szArg == "--seed")
            lSeed = static_cast<uint32_t>(atol(argv[i + 1]));
        else if (szArg == "--skill")
            szSkill = argv[i + 1];
    }
    PlayerSkill skill;
    if (lGames <= 0 || !ParseSkill(szSkill, &skill)) {
        fprintf(stderr, "usage: stress-machine --games N [--seed S] [--skill weak|average|expert]\n");
        return 2;
    }
    FILE* fJournal = fopen("data/quillmoor.owed", "rb");
    if (fJournal) {
        char buffer[4096];
        size_t n = fread(buffer, 1, sizeof buffer, fJournal);
        szLastJournal.assign(buffer, n);
        fclose(fJournal);
    }
    SetFileReplacedObserver(WatchJournal);
    RunWithoutDisplay(true);
    UseAudioDriver("dummy", nullptr);
    UseJumpingVirtualClock(1000);
    SwitchDrawingOff(true);

    SimulatedPlayer player(skill, lSeed);
    uint32_t tLastPress = 0;
    bool bDone = false;
    player.SetFallback([&](int* pX, int* pY) {
        if (nButtonCount != MENU_SET_BUTTONS || nButtonResult != -1)
            return false;
        // The menu's idle time runs on the virtual clock, which would race
        // past the real-time waits of a late service.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        uint32_t t = PeekVirtualClock();
        if (t - tLastPress < 100)
            return false;
        tLastPress = t;
        bool bSettled = listOwedPayments.empty() && !IsCreditLinkDown();
        if (lMeters[METER_GAMES_PAID] >= lGames && bSettled) {
            bDone = true;
            *pX = MAIN_MENU_X;
            *pY = MAIN_MENU_Y;
            return true;
        }
        *pX = START_X;
        *pY = START_Y;
        return true;
    });
    // A menu left idle ends the run; the machine is started again, as the
    // kiosk would.
    while (!bDone)
        if (RunMachine() != EXIT_NORMAL)
            return 1;
    printf("meters");
    for (int i = 0; i < METER_COUNT; ++i)
        printf(" %d", lMeters[i]);
    printf("\n");
    return 0;
}
