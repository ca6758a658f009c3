// The whole machine in-process: start-up, the menu, a paid game, the
// settling after it and the idle end, at virtual time with scripted touches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "credit/credit_link.h"
#include "credit/payout.h"
#include "platform/files.h"
#include "records/meters.h"
#include "records/record_file.h"
#include "room/virtual/machine_room.h"
#include "spine/machine.h"
#include "tests/support/runtime_sandbox.h"
#include "tests/support/scripted_credit_server.h"

namespace {

// The runtime tree in a sandbox, a credit service with 1.20 of credit, no
// display server, a dummy sound device and the virtual clock.
class MachineRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.HasRuntimeTree()) << "build the runtime tree first";
        server.UseModel(120, 0);
        server.Attach();
        RunWithoutDisplay(true);
        UseAudioDriver("dummy", nullptr);
        UseVirtualClock(1000, 1);
    }
    void TearDown() override
    {
        ClearTouchScript();
        UseRealClock();
        CloseSoundDevice();
    }

    // The log the run wrote.
    std::string ReadLog()
    {
        std::ifstream log("~system/logs/Ledgewyn.txt");
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }

    RuntimeSandbox sandbox;
    ScriptedCreditServer server;
};

TEST_F(MachineRun, PlaysAPaidGameAndEndsWhenLeftIdle)
{
    // Touch Start every 100 ms once the menu is up, until the stake has
    // been taken; after that nothing. A few seconds into the game, the
    // record on disk is read: the paid game must be on it already, should
    // the machine die now.
    uint32_t tLastPress = 0;
    uint32_t tPaid = 0;
    RecordValues onDisk{};
    bool bLookedAtDisk = false;
    SetTouchSource([&](int* pX, int* pY) {
        uint32_t t = PeekVirtualClock();
        bool bPaid = server.CountRequests("CUSE,50") > 0;
        if (bPaid && tPaid == 0)
            tPaid = t;
        if (bPaid && !bLookedAtDisk && t - tPaid > 3000) {
            std::vector<uint8_t> data;
            ReadWholeFile(RECORD_FILE_PATH, &data);
            DecodeRecordValues(data.data(), data.size(), &onDisk);
            bLookedAtDisk = true;
        }
        if (t < 5000 || t - tLastPress < 100 || bPaid)
            return false;
        tLastPress = t;
        *pX = 700;
        *pY = 500;
        return true;
    });

    EXPECT_EQ(EXIT_NORMAL, RunMachine());

    // The server reads on its own thread: the run may end before it has
    // seen the last line.
    ASSERT_TRUE(server.WaitForHangUp());
    std::vector<std::string> requests = server.Requests();
    EXPECT_EQ(1, server.CountRequests("CUSE,50")) << "one game paid for";
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("TERM", requests.back());
    EXPECT_EQ(70, server.Credit());

    // The game was counted and the record written after it.
    EXPECT_EQ(static_cast<long long>(RECORD_FILE_SIZE), GetFileSize(RECORD_FILE_PATH));
    EXPECT_EQ(1, lMeters[METER_GAMES_PAID]);
    ASSERT_TRUE(bLookedAtDisk);
    EXPECT_EQ(1, onDisk.lMeters[METER_GAMES_PAID]) << "on disk during the game";
    int32_t lInBands = 0;
    for (int b = 0; b < PAYOUT_BAND_COUNT; ++b)
        lInBands += onDisk.lMeters[METER_GAMES_IN_BAND + b];
    EXPECT_EQ(1, lInBands);
    EXPECT_EQ(-15.0f, onDisk.fPayoutBalance[0]) << "the stake's charge to the balance";
    EXPECT_NE(std::string::npos, ReadLog().find("Closing log"));
    // Start-up, fade, menu, game, 30 s idle: well under two minutes of
    // machine time.
    EXPECT_LT(PeekVirtualClock(), 1000u + 120000u);
}

// Left untouched, the menu ends the run after its 30 s: 0, the log closed
// as its last line and TERM the last word to the credit service.
TEST_F(MachineRun, AnUntouchedMenuEndsWithZeroClosingTheLogAndTermLast)
{
    EXPECT_EQ(EXIT_NORMAL, RunMachine());
    uint32_t tEnd = PeekVirtualClock();
    ASSERT_TRUE(server.WaitForHangUp());
    std::vector<std::string> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("TERM", requests.back());
    std::string text = ReadLog();
    EXPECT_NE(std::string::npos, text.find("Start of Log"));
    ASSERT_GE(text.size(), 12u);
    EXPECT_EQ("Closing log\n", text.substr(text.size() - 12));
    // Start-up and fade, then the 30 s untouched.
    EXPECT_GT(tEnd, 1000u + 30000u);
    EXPECT_LT(tEnd, 1000u + 45000u);
}

// A font that cannot be made ends the run at once with 0: nothing released,
// nothing sent to the credit service.
using MachineRunDeathTest = MachineRun;

TEST_F(MachineRunDeathTest, AFontThatCannotBeMadeEndsTheRunWithZero)
{
    EXPECT_EXIT(
        {
            RefuseFontFamily("Arial");
            RunMachine();
        },
        ::testing::ExitedWithCode(0), "");
    std::string log = ReadLog();
    EXPECT_NE(std::string::npos, log.find(" -error - cannot load fontQuestion ...aborting\n")) << log;
    EXPECT_EQ(std::string::npos, log.find("Closing log"));
    EXPECT_EQ(0, server.CountRequests("TERM"));
}

// A service that stops answering costs the menu one reply time limit, not
// one for every request of every pass: touches are still taken and the
// idle end comes when it should.
TEST_F(MachineRun, MenuWithASilentServiceStaysResponsiveAndEndsWhenLeftIdle)
{
    server.UseResponder([](const std::string&) { return std::vector<std::string>{}; });

    // Should the menu hang on the service, Main Menu ends the run after a
    // while of real time so that the test can say so.
    auto tNextPress = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool bGaveUp = false;
    SetTouchSource([&](int* pX, int* pY) {
        if (std::chrono::steady_clock::now() < tNextPress)
            return false;
        tNextPress += std::chrono::seconds(1);
        bGaveUp = true;
        *pX = 60;
        *pY = 500;
        return true;
    });

    EXPECT_EQ(EXIT_NORMAL, RunMachine());
    uint32_t tEnd = PeekVirtualClock();
    EXPECT_FALSE(bGaveUp) << "the menu waited on the service";
    std::string log = ReadLog();
    EXPECT_NE(std::string::npos, log.find("did not answer request")) << log;
    // Start-up and fade, then the 30 s idle end.
    EXPECT_GT(tEnd, 1000u + 30000u);
    EXPECT_LT(tEnd, 1000u + 45000u);
}

}  // namespace

// A table picture that cannot be read stops the machine; the record file
// is rewritten on the way out only once the run has read it. A failure
// before that leaves the file byte for byte (the meters in memory are
// still zeros); one after it rewrites the file with what it held.
TEST_F(MachineRun, PictureFailureLeavesTheRecordFileAsItWasRead)
{
    struct Case
    {
        const char* szPicture;
        bool bReadBeforeRecord;
    } cases[] = {
        {"Graphic_resource/Loading/LoadingScreen.BMP", true},
        {"Graphic_resource/Loading/LoadingAnim.BMP", true},
        {"Graphic_resource/Menu/CreditNos.BMP", false},  // the control: read after the record file
    };
    ASSERT_EQ(0, mkdir("data", 0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szPicture);
        fPayoutBalance[0] = 123.5f;
        fPayoutBalance[1] = -45.25f;
        for (int i = 0; i < METER_COUNT; ++i)
            lMeters[i] = 1000 + i;
        WriteRecordFile();
        std::vector<uint8_t> before;
        ASSERT_TRUE(ReadWholeFile(RECORD_FILE_PATH, &before));
        struct stat statBefore;
        ASSERT_EQ(0, stat("data/quillmoor.rec", &statBefore));
        memset(lMeters, 0, sizeof lMeters);
        fPayoutBalance[0] = fPayoutBalance[1] = 0.0f;

        ASSERT_TRUE(sandbox.OwnCopyOf(c.szPicture));
        ASSERT_EQ(0, rename(c.szPicture, (std::string(c.szPicture) + ".away").c_str()));
        int nExit = -100;
        SetImmediateExitHook([&](int nCode) { throw nCode; });
        try {
            nExit = RunMachine();
        } catch (int nCode) {
            nExit = nCode;
        }
        SetImmediateExitHook(nullptr);
        ASSERT_EQ(0, rename((std::string(c.szPicture) + ".away").c_str(), c.szPicture));
        CloseCreditSocket();
        server.DropClient();
        EXPECT_EQ(EXIT_DISPLAY_FAILED, nExit);
        EXPECT_NE(std::string::npos, ReadLog().find("error - cannot read table picture")) << ReadLog();

        std::vector<uint8_t> after;
        ASSERT_TRUE(ReadWholeFile(RECORD_FILE_PATH, &after));
        EXPECT_EQ(before, after) << "the meters and balances are all still there";
        struct stat statAfter;
        ASSERT_EQ(0, stat("data/quillmoor.rec", &statAfter));
        EXPECT_EQ(c.bReadBeforeRecord, statAfter.st_ino == statBefore.st_ino)
            << (c.bReadBeforeRecord ? "not written at all" : "written on the way out");
    }
}
