// The whole machine played game after game, as a pub plays it, at virtual
// time: the menu, the stake, a game by a seeded player who answers right
// and wrong, lets the time run out, passes and tries again, the prize, the
// record file; drawing is switched on for the first games and then for
// one in a hundred. No crash,
// no sanitizer report, no memory growth after the first hundred games, and
// meters that add up. SOAK_GAMES sets how many games (300 unless told).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "credit/payout.h"
#include "game/game_session.h"
#include "menus/menu_buttons.h"
#include "platform/files.h"
#include "records/meters.h"
#include "records/payout_balances.h"
#include "records/record_file.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"
#include "spine/machine.h"
#include "tests/support/runtime_sandbox.h"
#include "tests/support/scripted_credit_server.h"
#include "tools/simulate/simulated_player.h"

namespace {

const int START_X = 700, START_Y = 500;
const int MAIN_MENU_X = 84, MAIN_MENU_Y = 519;
// Drawn: one game in a hundred, and the first games, which fill the caches
// of the drawing (glyphs, clip buffers): twenty for a long run, so that its
// first hundred games hold them all, ten for a short one.
const int DRAWN_EVERY = 100;
const int LONG_RUN = 1000;
// Memory is measured from this many games on, once the caches are full.
const int FIRST_GAMES = 100;
const float STAKE_CHARGE = -15.0f;
const int FIRST_STRAIN_ROUND = 4;
const int CREDIT = 9000;
const long GROWTH_ALLOWED_KB = 8 * 1024;
// The sanitizer's quarantine of freed memory (quarantine_size_mb in
// ASAN_OPTIONS, here and in ./machine soak).
const long QUARANTINE_KB = 16 * 1024;

// A size line of the process's status, in kB: "VmHWM" the peak resident
// size so far, "VmRSS" the resident size now.
long ReadStatusKb(const char* szField)
{
    std::ifstream status("/proc/self/status");
    std::string szLine;
    const size_t nField = strlen(szField);
    while (std::getline(status, szLine))
        if (szLine.compare(0, nField, szField) == 0 && szLine.size() > nField && szLine[nField] == ':')
            return atol(szLine.c_str() + nField + 1);
    return -1;
}

long PeakResidentKb()
{
    return ReadStatusKb("VmHWM");
}

int GamesToPlay()
{
    const char* sz = getenv("SOAK_GAMES");
    int n = sz ? atoi(sz) : 0;
    return n > 0 ? n : 300;
}

// What the balance must be after a game, from what the game did: the
// stake's charge, each completed Take the strain round whose rung is an
// amount (on account), and the prize less those rungs, added in the
// machine's order.
float ModelBalanceAfter(float fBalance)
{
    fBalance += STAKE_CHARGE;
    int32_t lOnAccount = 0;
    for (int32_t r = FIRST_STRAIN_ROUND; r < GameSession.lRound && r <= ROUND_COUNT; ++r)
        if (GameSession.Prizes[r - 1] > 0) {
            fBalance += static_cast<float>(static_cast<int16_t>(GameSession.Prizes[r - 1]));
            lOnAccount += GameSession.Prizes[r - 1];
        }
    if (GameSession.lPrizeWon != 0)
        fBalance += static_cast<float>(GameSession.lPrizeWon - lOnAccount);
    else if (lOnAccount != 0)
        fBalance += static_cast<float>(-lOnAccount);
    return fBalance;
}

TEST(Soak, GameAfterGame)
{
    const int nGames = GamesToPlay();
    const int nDrawnFirst = nGames >= LONG_RUN ? 20 : 10;
    RuntimeSandbox sandbox;
    ASSERT_TRUE(sandbox.HasRuntimeTree()) << "build the runtime tree first";
    ScriptedCreditServer server;
    server.UseModel(CREDIT, 0);
    server.Attach();
    RunWithoutDisplay(true);
    UseAudioDriver("dummy", nullptr);
    UseJumpingVirtualClock(1000);
    SwitchDrawingOff(true);

    PlayerSkill skill;
    ASSERT_TRUE(ParseSkill("average", &skill));
    SimulatedPlayer player(skill, 2024);
    int nStarted = 0;
    int nSettled = 0;
    float fModel = 0.0f;
    long long llPrizesOnWire = 0;
    long lKbAtFirstGames = -1;
    long lKbHeldAtFirstGames = -1;
    long lKbHeldAtLastGame = -1;
    uint32_t tLastPress = 0;
    // The wire is read and forgotten game by game, so that its record
    // does not grow with the run.
    auto TallyWire = [&] {
        for (const std::string& szRequest : server.Requests())
            if (szRequest.rfind("BADD,", 0) == 0 || szRequest.rfind("CADD,", 0) == 0)
                llPrizesOnWire += atoi(szRequest.c_str() + 5);
        server.ClearRequests();
    };
    player.SetFallback([&](int* pX, int* pY) {
        if (nButtonCount != MENU_SET_BUTTONS || nButtonResult != -1)
            return false;
        if (lMeters[METER_GAMES_PAID] > nSettled) {
            // Back on the menu: the game is over and settled.
            fModel = ModelBalanceAfter(fModel);
            ++nSettled;
            TallyWire();
            SwitchDrawingOff(true);
            if (nSettled == FIRST_GAMES) {
                lKbAtFirstGames = PeakResidentKb();
                lKbHeldAtFirstGames = ReadStatusKb("VmRSS");
            }
            if (nSettled == nGames)
                lKbHeldAtLastGame = ReadStatusKb("VmRSS");
            // A line at each tenth of the run, so that growth shows as a
            // trend and a long run shows how far it has come.
            if (nSettled % std::max(FIRST_GAMES, nGames / 10) == 0) {
                printf("soak: %d games, peak resident size %ld kB, resident now %ld kB\n", nSettled, PeakResidentKb(),
                       ReadStatusKb("VmRSS"));
                fflush(stdout);
            }
        }
        uint32_t t = PeekVirtualClock();
        if (t - tLastPress < 100)
            return false;
        tLastPress = t;
        if (nSettled == nGames) {
            *pX = MAIN_MENU_X;
            *pY = MAIN_MENU_Y;
            return true;
        }
        server.SetCredit(CREDIT);
        server.SetBank(0);
        nStarted = nSettled + 1;
        SwitchDrawingOff(nStarted > nDrawnFirst && nStarted % DRAWN_EVERY != 0);
        *pX = START_X;
        *pY = START_Y;
        return true;
    });

    EXPECT_EQ(EXIT_NORMAL, RunMachine());
    TallyWire();
    long lKbAtEnd = PeakResidentKb();
    SwitchDrawingOff(false);
    UseRealClock();
    printf("soak: %d games; peak resident size %ld kB after %d games, %ld kB after %d; resident between games %ld kB "
           "after %d, %ld kB after %d; prizes %lld pence\n",
           nSettled, lKbAtFirstGames, FIRST_GAMES, lKbAtEnd, nSettled, lKbHeldAtFirstGames, FIRST_GAMES,
           lKbHeldAtLastGame, nSettled, llPrizesOnWire);

    ASSERT_EQ(nGames, nSettled);
    int32_t lInBands = 0;
    for (int b = 0; b < PAYOUT_BAND_COUNT; ++b)
        lInBands += lMeters[METER_GAMES_IN_BAND + b];
    int32_t lByValue = 0;
    for (int m = METER_PRIZE_100; m <= METER_PRIZE_2000; ++m)
        lByValue += lMeters[m];
    int32_t lByBand = 0;
    for (int b = 0; b < PAYOUT_BAND_COUNT; ++b)
        lByBand += lMeters[METER_PRIZE_BY_BAND + b];
    EXPECT_EQ(nGames, lMeters[METER_GAMES_PAID]);
    EXPECT_EQ(lMeters[METER_GAMES_PAID], lInBands);
    EXPECT_EQ(lMeters[METER_GAMES_WON], lByValue);
    EXPECT_EQ(llPrizesOnWire, lMeters[METER_PRIZE_TOTAL]);
    EXPECT_EQ(lMeters[METER_PRIZE_TOTAL], lByBand);
    EXPECT_GT(lMeters[METER_GAMES_WON], 0);
    EXPECT_GT(lMeters[METER_TIME_OUTS], 0);
    EXPECT_GT(lMeters[METER_ANSWERS_WRONG], 0);
    EXPECT_EQ(fModel, fPayoutBalance[0]) << "the balance as the games' own play computes it";
    // The record file on disk is the machine's last word.
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(RECORD_FILE_PATH, &data));
    RecordValues record;
    DecodeRecordValues(data.data(), data.size(), &record);
    EXPECT_EQ(0, memcmp(record.lMeters, lMeters, sizeof lMeters));
    EXPECT_EQ(fPayoutBalance[0], record.fPayoutBalance[0]);
    // Growth after the first hundred games would be a leak that a long
    // day in a pub turns into a crash. What the machine holds between
    // games must stay put; the peak, reached inside a drawn game, may also
    // take in what the sanitizer's quarantine holds back from reuse at
    // that moment.
    if (nGames > FIRST_GAMES) {
        ASSERT_GT(lKbAtFirstGames, 0);
        ASSERT_GT(lKbHeldAtLastGame, 0);
        EXPECT_LT(lKbHeldAtLastGame - lKbHeldAtFirstGames, GROWTH_ALLOWED_KB) << "kB of growth between games";
        EXPECT_LT(lKbAtEnd - lKbAtFirstGames, GROWTH_ALLOWED_KB + QUARANTINE_KB) << "kB of growth of the peak";
    }
}

}  // namespace
