// simulate: plays games of the machine's own rules with a simulated player
// and reports how the payout balance steers what the machine pays. The game
// code runs unchanged; drawing is switched off and a virtual clock answers
// every wait at once (the virtual machine room), so a game takes the time it
// would take in a pub while the simulator plays thousands a second. With --machines N it
// plays a fleet: N machines side by side, a process each, the games shared
// out among them, machine i with the seed S + i.
//
// usage: simulate --games N --skill weak|average|expert|P0,P1,P2,P3,P4
//                 [--seed S] [--balance PENCE] [--machines N] [--csv FILE]
//                 [--plot FILE.svg] [--runtime DIR] [--question-demand]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/random.h"
#include "credit/accounting.h"
#include "credit/owed_payments.h"
#include "credit/payout.h"
#include "game/game_session.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "questions/kbq_library.h"
#include "records/meters.h"
#include "records/payout_balances.h"
#include "records/record_file.h"
#include "room/virtual/machine_room.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "spine/paid_game.h"
#include "spine/start_up.h"
#include "tools/simulate/fleet.h"
#include "tools/simulate/fleet_report.h"
#include "tools/simulate/payout_report.h"
#include "tools/simulate/question_set.h"

namespace {

struct Options
{
    long lGames = 0;
    std::string szSkill;
    uint32_t lSeed = 1;
    long lBalance = 0;
    long lMachines = 1;
    std::string szCsv;
    std::string szPlot;
    std::string szRuntime;
    bool bQuestionDemand = false;
};

int Usage(const char* szWhy)
{
    fprintf(stderr,
            "simulate: %s\n"
            "usage: simulate --games N --skill weak|average|expert|P0,P1,P2,P3,P4 [--seed S] [--balance PENCE]\n"
            "                [--machines N] [--csv FILE] [--plot FILE.svg] [--runtime DIR] [--question-demand]\n",
            szWhy);
    return 2;
}

bool ParseWhole(const char* szText, long lLow, long lHigh, long* pValue)
{
    char* pEnd = nullptr;
    errno = 0;
    long l = strtol(szText, &pEnd, 10);
    if (errno || pEnd == szText || *pEnd != '\0' || l < lLow || l > lHigh)
        return false;
    *pValue = l;
    return true;
}

// The credit service, answered in-process: stakes come from a credit that
// never runs out, prizes go to the bank, and every prize asked for is
// counted.
long long llPrizesOnWire = 0;

std::string AnswerCreditRequest(const std::string& szRequest)
{
    static long lBank = 0;
    long lAmount = szRequest.size() > 5 ? atol(szRequest.c_str() + 5) : 0;
    if (szRequest == "CGET" || szRequest.rfind("CUSE,", 0) == 0)
        return "CTEL,5000\r\n";
    if (szRequest.rfind("CADD,", 0) == 0) {
        llPrizesOnWire += lAmount;
        return "CTEL,5000\r\n";
    }
    if (szRequest.rfind("BADD,", 0) == 0) {
        llPrizesOnWire += lAmount;
        lBank += lAmount;
    }
    if (szRequest == "BGET" || szRequest.rfind("BADD,", 0) == 0)
        return "BTEL," + std::to_string(lBank % 500) + "\r\n";
    return szRequest == "TERM" ? "" : "FAIL\r\n";
}

// The machine without its screens, files, sound or fonts, drawing switched
// off, its credit service answered in-process and its clock jumping to each
// wait's end; the simulator seeds the draws itself. The record file and the
// owed payments it rewrites stay in memory, empty at the start as on a
// machine without them: the runtime tree's are not the simulator's.
bool StartSimulatedMachine()
{
    ServeFileFromMemory(RECORD_FILE_PATH, {});
    ServeFileFromMemory(OWED_PAYMENTS_PATH, {});
    RunWithoutDisplay(true);
    SwitchDrawingOff(true);
    UseJumpingVirtualClock(1000);
    UseInProcessLoopbackService(AnswerCreditRequest);
    return StartMachine({.bCreditService = true, .bQuestionBank = true}) == EXIT_NORMAL;
}

using PathFromHere = std::function<std::string(const std::string&)>;
using FileWriter = std::function<bool(const char* szPath)>;

// Writes the CSV and the plot asked for: 0, or 1 when one cannot be written.
int WriteFiles(const Options& opt, const PathFromHere& FromHere, const FileWriter& fnCsv, const FileWriter& fnPlot)
{
    const std::pair<const std::string*, const FileWriter*> files[] = {{&opt.szCsv, &fnCsv}, {&opt.szPlot, &fnPlot}};
    for (const auto& [pszPath, pfnWrite] : files) {
        if (!pszPath->empty() && !(*pfnWrite)(FromHere(*pszPath).c_str())) {
            fprintf(stderr, "simulate: cannot write %s\n", pszPath->c_str());
            return 1;
        }
    }
    return 0;
}

// Plays one machine's games from its balance with its seed, as the machine
// plays them one after another.
bool PlayMachine(const SimulationRun& setup, long lGames, SimulationRun* pRun)
{
    *pRun = setup;
    if (!StartSimulatedMachine()) {
        fprintf(stderr, "simulate: the machine cannot start\n");
        return false;
    }
    SeedRandom(setup.lSeed);
    SeedQuestionDealing(setup.lSeed);
    fPayoutBalance[0] = setup.fStartBalance;
    SimulatedPlayer player(setup.skill, setup.lSeed);

    auto tStart = std::chrono::steady_clock::now();
    pRun->rows.reserve(static_cast<size_t>(lGames));
    for (long g = 0; g < lGames; ++g) {
        GameRow row{};
        row.fBalanceBefore = GetPayoutBalance(0);
        long lQuestionsBefore = player.Counts().lQuestions;
        uint32_t tBefore = PeekVirtualClock();
        if (!StartGame()) {
            fprintf(stderr, "simulate: the stake was refused\n");
            return false;
        }
        // The band the game is counted in, once its stake is charged.
        row.nBand = GetPayoutBand();
        PlayPaidGame(false);
        row.lPlayMs = PeekVirtualClock() - tBefore;
        row.lPrize = GameSession.lPrizeWon;
        row.lQuestions = player.Counts().lQuestions - lQuestionsBefore;
        row.lLastRound = GameSession.lRound;
        row.fBalanceAfter = GetPayoutBalance(0);
        pRun->rows.push_back(row);
    }
    pRun->fWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    pRun->nEndBand = GetPayoutBand();
    pRun->llPrizesOnWire = llPrizesOnWire;
    pRun->counts = player.Counts();
    return true;
}

// The fleet: the games shared out, machine i with the seed S + i, as
// many processes at once as there are processors for them.
int PlayFleet(const Options& opt, const SimulationRun& setup, const PathFromHere& FromHere)
{
    int nMachines = static_cast<int>(opt.lMachines);
    FleetRun fleet{};
    fleet.szSkill = setup.szSkill;
    fleet.skill = setup.skill;
    fleet.fStartBalance = setup.fStartBalance;
    fleet.nProcesses = std::min(nMachines, CountUsableProcessors());
    auto fnPlay = [&](int nMachine, SimulationRun* pRun) {
        SimulationRun machine = setup;
        machine.lSeed = setup.lSeed + static_cast<uint32_t>(nMachine);
        long lGames = opt.lGames / nMachines + (nMachine < opt.lGames % nMachines ? 1 : 0);
        return PlayMachine(machine, lGames, pRun);
    };
    auto tStart = std::chrono::steady_clock::now();
    if (!RunFleet(nMachines, fleet.nProcesses, fnPlay, &fleet.machines))
        return 1;
    fleet.fWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();

    PrintFleetReport(fleet, stdout);
    return WriteFiles(
        opt, FromHere, [&](const char* szPath) { return WriteFleetCsv(fleet, szPath); },
        [&](const char* szPath) { return WriteFleetPlot(fleet, szPath); });
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string szArg = argv[i];
        if (szArg == "--question-demand") {
            opt.bQuestionDemand = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage(("missing value after " + szArg).c_str());
        const char* szValue = argv[++i];
        long l;
        if (szArg == "--games" && ParseWhole(szValue, 1, LONG_MAX, &l))
            opt.lGames = l;
        else if (szArg == "--skill")
            opt.szSkill = szValue;
        else if (szArg == "--seed" && ParseWhole(szValue, 0, UINT32_MAX, &l))
            opt.lSeed = static_cast<uint32_t>(l);
        else if (szArg == "--balance" && ParseWhole(szValue, -10000000, 10000000, &l))
            opt.lBalance = l;
        else if (szArg == "--machines" && ParseWhole(szValue, 1, 10000, &l))
            opt.lMachines = l;
        else if (szArg == "--csv")
            opt.szCsv = szValue;
        else if (szArg == "--plot")
            opt.szPlot = szValue;
        else if (szArg == "--runtime")
            opt.szRuntime = szValue;
        else
            return Usage(("cannot use " + szArg + " " + szValue).c_str());
    }
    SimulationRun run{};
    if (opt.lGames <= 0)
        return Usage("--games N is needed");
    if (opt.lGames < opt.lMachines)
        return Usage("--games must give every machine a game at least");
    // The fleet's processes send back their games, not their question counts.
    if (opt.bQuestionDemand && opt.lMachines > 1)
        return Usage("--question-demand counts the questions of one machine: leave out --machines");
    if (!ParseSkill(opt.szSkill, &run.skill))
        return Usage("--skill takes weak, average, expert or five numbers from 0 to 1");
    run.szSkill = opt.szSkill;
    run.lSeed = opt.lSeed;
    run.fStartBalance = static_cast<float>(opt.lBalance);
    // Files named on the command line are relative to where it was typed.
    char szHere[4096];
    if (!getcwd(szHere, sizeof szHere))
        return Usage("cannot tell the current folder");
    auto FromHere = [&](const std::string& szPath) {
        return szPath.empty() || szPath[0] == '/' ? szPath : std::string(szHere) + "/" + szPath;
    };

    // The pictures and clips are the runtime tree's (nothing is written
    // there: the record file and the owed payments stay in memory, there is
    // no log), the questions the simulator's own.
    std::string szRuntime = opt.szRuntime.empty() ? std::string(QUIZ_DEFAULT_RUNTIME) : FromHere(opt.szRuntime);
    if (chdir(szRuntime.c_str()) != 0 || access("Graphic_resource", F_OK) != 0) {
        fprintf(stderr, "simulate: no runtime tree at %s (./machine build makes it)\n", szRuntime.c_str());
        return 1;
    }
    if (!ServeQuestionSet()) {
        fprintf(stderr, "simulate: cannot make the question set\n");
        return 1;
    }
    if (opt.lMachines > 1)
        return PlayFleet(opt, run, FromHere);
    SimulationRun setup = run;
    if (!PlayMachine(setup, opt.lGames, &run))
        return 1;

    PrintReport(run, stdout);
    if (opt.bQuestionDemand)
        PrintQuestionDemand(run, stdout);
    return WriteFiles(
        opt, FromHere, [&](const char* szPath) { return WriteCsv(run, szPath); },
        [&](const char* szPath) { return WritePlot(run, szPath); });
}
