// Faults during play, the whole machine in-process: each case breaks one
// thing before or in the middle of a paid game and says what the player
// sees (the game goes on, what the menu shows afterwards, how long anything
// stalled) and what the operator finds afterwards (exit code, log, record
// file, what reached the credit service).
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "credit/credit_link.h"
#include "credit/payout.h"
#include "game/game_session.h"
#include "menus/menu_buttons.h"
#include "platform/files.h"
#include "questions/kbq_library.h"
#include "questions/question_bank.h"
#include "records/meters.h"
#include "records/payout_balances.h"
#include "records/record_file.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"
#include "sound/music.h"
#include "sound/sound_table.h"
#include "spine/machine.h"
#include "tests/game/scripted_player.h"
#include "tests/support/runtime_sandbox.h"
#include "tests/support/scripted_credit_server.h"

namespace {

using Clock = std::chrono::steady_clock;

const int START_X = 700, START_Y = 500;
const int MAIN_MENU_X = 84, MAIN_MENU_Y = 519;
const int PRIZE = 200;  // round 4's rung of the ladder the balance below gives
const char* const MUSIC_FILE = "sounds//Background.mp3";

// The amounts' text areas of the menu: credit, then bank.
struct Area
{
    int x0, y0, x1, y1;
};
const Area AMOUNT_AREAS[2] = {{673, 40, 769, 71}, {32, 40, 128, 71}};

// The pixels of the two amount areas of one frame (32-bit display).
using AmountPixels = std::vector<uint32_t>;

AmountPixels CopyAmounts(const void* pPixels, int nPitch)
{
    AmountPixels out;
    for (const Area& a : AMOUNT_AREAS)
        for (int y = a.y0; y < a.y1; ++y) {
            const uint32_t* pRow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pPixels) + y * nPitch);
            out.insert(out.end(), pRow + a.x0, pRow + a.x1);
        }
    return out;
}

bool SameArea(const AmountPixels& a, const AmountPixels& b, int nArea)
{
    size_t n = a.size() / 2;
    return a.size() == b.size() &&
           std::equal(a.begin() + nArea * n, a.begin() + (nArea + 1) * n, b.begin() + nArea * n);
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::vector<std::string>& requests, const std::string& name)
{
    return static_cast<int>(std::count(requests.begin(), requests.end(), name));
}

// What a run left behind.
struct Outcome
{
    int nExit = 0;
    bool bStoppedAtOnce = false;  // ended through the immediate exit
    std::vector<std::string> requests;
    std::vector<AnswerWait> waits;
    std::vector<int> sounds;
    uint8_t bEndState = 0;
    std::string szLog;
    std::string szStderr;
    long long lRecordSize = 0;
    RecordValues record{};
    double fLongestStallS = 0;  // real time between two polls once paid
    bool bBackInMenu = false;
    AmountPixels afterStake;  // the menu's amounts right after the stake (both 0.00)
    AmountPixels afterGame;   // the menu's amounts last shown after the game
};

class FaultRun;

// One fault: what is broken before the run, what in the middle of the game
// (at the first question of round 2), and what is checked afterwards.
struct FaultCase
{
    const char* szName;
    std::function<void(FaultRun&)> fnBefore;
    std::function<void(FaultRun&)> fnMidGame;
    std::function<void(FaultRun&, const Outcome&)> fnCheck;
    bool bNeedsMounts = false;
};

void PrintTo(const FaultCase& fault, std::ostream* pOut)
{
    *pOut << fault.szName;
}

struct ImmediateExit
{
    int nCode;
};

// Mounts are made in a mount namespace of the test process's own.
bool bPrivateMounts = false;

class FaultRun : public ::testing::TestWithParam<FaultCase>
{
public:
    static void SetUpTestSuite()
    {
        if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0)
            bPrivateMounts = mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }

    void SetUp() override
    {
        ASSERT_TRUE(sandbox.HasRuntimeTree()) << "build the runtime tree first";
        if (GetParam().bNeedsMounts && !bPrivateMounts)
            GTEST_SKIP() << "mounts need root (a mount namespace of the test's own)";
        ASSERT_EQ(0, mkdir("data", 0755));
        server.UseModel(50, 0);
        // In-process: a late or missing answer costs virtual time.
        server.AttachInProcess();
        RunWithoutDisplay(true);
        UseAudioDriver("dummy", nullptr);
        UseJumpingVirtualClock(1000);
        // As a process starts: no question posed yet, no file failure seen.
        SeedQuestionDealing(1);
        memset(szQuestion, 0, sizeof szQuestion);
        memset(szPreviousQuestion, 0, sizeof szPreviousQuestion);
    }

    void TearDown() override
    {
        ClearTouchScript();
        SetFrameObserver(nullptr);
        SetImmediateExitHook(nullptr);
        SwitchDrawingOff(false);
        UseRealClock();
        for (const std::string& szMount : listMounts)
            umount2(szMount.c_str(), MNT_DETACH);
    }

    // A machine that has paid out little: band 6, three men and two passes,
    // and a ladder whose round 4 pays 2.00.
    void WriteStartRecord()
    {
        fPayoutBalance[0] = -3000.0f;
        fPayoutBalance[1] = 0.0f;
        memset(lMeters, 0, sizeof lMeters);
        WriteRecordFile();
    }

    // Plays one game (right answers until round 5, wrong ones from there,
    // which keeps round 4's prize), then touches Main Menu.
    Outcome Play()
    {
        // The machine's music is loaded as the process starts, in the
        // folder it starts in: here, the sandbox.
        musicBackground.LoadMusic(MUSIC_FILE);
        Outcome out;
        bool bMidGameDone = false;
        ScriptedPlayer player([&](const AnswerWait& wait) {
            if (wait.lRound == 2 && !bMidGameDone) {
                bMidGameDone = true;
                if (GetParam().fnMidGame)
                    GetParam().fnMidGame(*this);
            }
            return wait.lRound < 5 ? RightBox() : WrongBox();
        });
        Clock::time_point tLastPoll{};
        uint32_t tLastPress = 0;
        player.SetFallback([&](int* pX, int* pY) {
            if (fnOnPoll)
                fnOnPoll();
            Clock::time_point tNow = Clock::now();
            // From the first stake sent; but Start is touched until one
            // has bought a game.
            bool bPaid = server.CountRequests("CUSE,50") > 0;
            bool bGameBought = lMeters[METER_GAMES_PAID] > 0;
            if (bPaid && tLastPoll != Clock::time_point{})
                out.fLongestStallS =
                    std::max(out.fLongestStallS, std::chrono::duration<double>(tNow - tLastPoll).count());
            tLastPoll = tNow;
            uint32_t t = PeekVirtualClock();
            out.bBackInMenu = bPaid && !player.Waits().empty() && nButtonCount == MENU_SET_BUTTONS;
            if (out.bBackInMenu)
                SwitchDrawingOff(false);
            if (t - tLastPress < 100 || (bGameBought && !out.bBackInMenu))
                return false;
            if (out.bBackInMenu && !ReadyToLeave())
                return false;  // the player stays in the menu a while
            tLastPress = t;
            *pX = out.bBackInMenu ? MAIN_MENU_X : START_X;
            *pY = out.bBackInMenu ? MAIN_MENU_Y : START_Y;
            return true;
        });
        player.ClearSounds();
        // What the menu shows right after the stake and while it waits after
        // the game; the game itself is played with drawing off, which only
        // saves time.
        SetFrameObserver([&](const void* pPixels, int nPitch, int) {
            bool bPaid = server.CountRequests("CUSE,50") > 0;
            if (bPaid && out.afterStake.empty()) {
                out.afterStake = CopyAmounts(pPixels, nPitch);
                SwitchDrawingOff(true);
            } else if (bPaid && !player.Waits().empty() && nButtonCount == MENU_SET_BUTTONS && nButtonResult == -1) {
                out.afterGame = CopyAmounts(pPixels, nPitch);
            }
        });
        SetImmediateExitHook([](int nCode) { throw ImmediateExit{nCode}; });
        testing::internal::CaptureStderr();
        try {
            out.nExit = RunMachine();
        } catch (const ImmediateExit& e) {
            out.nExit = e.nCode;
            out.bStoppedAtOnce = true;
        }
        out.szStderr = testing::internal::GetCapturedStderr();
        out.bEndState = GetGameState();
        out.waits = player.Waits();
        out.sounds = player.Sounds();
        out.requests = FinalRequests();
        out.szLog = ReadText("~system/logs/Ledgewyn.txt");
        out.lRecordSize = GetFileSize(RECORD_FILE_PATH);
        std::vector<uint8_t> data;
        if (ReadWholeFile(RECORD_FILE_PATH, &data))
            DecodeRecordValues(data.data(), data.size(), &out.record);
        return out;
    }

    // A folder of the sandbox as a small file system of its own.
    void MountSmallDisk(const std::string& szFolder, const char* szSize)
    {
        std::string szOptions = std::string("size=") + szSize;
        ASSERT_EQ(0, mount("tmpfs", szFolder.c_str(), "tmpfs", 0, szOptions.c_str())) << strerror(errno);
        listMounts.push_back(sandbox.Path() + "/" + szFolder);
    }
    // Makes the folder read-only where it is.
    void MakeFolderReadOnly(const std::string& szFolder)
    {
        ASSERT_EQ(0, mount(szFolder.c_str(), szFolder.c_str(), nullptr, MS_BIND, nullptr)) << strerror(errno);
        listMounts.push_back(sandbox.Path() + "/" + szFolder);
        ASSERT_EQ(0, mount(nullptr, szFolder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr))
            << strerror(errno);
    }
    // Writes into the folder until the disk is full.
    void FillDisk(const std::string& szFolder)
    {
        int fd = open((szFolder + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }

    RuntimeSandbox sandbox;
    ScriptedCreditServer server;
    // When the player may touch Main Menu once the game is over.
    std::function<bool()> fnReadyToLeave;
    // Run on every poll for a touch (also while an exchange waits).
    std::function<void()> fnOnPoll;

private:
    bool ReadyToLeave() { return !fnReadyToLeave || fnReadyToLeave(); }

    // The service in-process has seen every request as it was sent.
    std::vector<std::string> FinalRequests() { return server.Requests(); }

    std::vector<std::string> listMounts;
};

bool Has(const std::string& szText, const std::string& szPart)
{
    return szText.find(szPart) != std::string::npos;
}

int CountOf(const std::string& szText, const std::string& szPart)
{
    int n = 0;
    for (size_t at = szText.find(szPart); at != std::string::npos; at = szText.find(szPart, at + 1))
        ++n;
    return n;
}

// The game was played to its end: won with round 4's prize, or lost.
void ExpectGamePlayedOut(const Outcome& out, bool bWon)
{
    EXPECT_EQ(EXIT_NORMAL, out.nExit);
    EXPECT_FALSE(out.bStoppedAtOnce);
    EXPECT_TRUE(out.bBackInMenu) << "back on the menu after the game";
    ASSERT_FALSE(out.waits.empty());
    EXPECT_EQ(5, out.waits.back().lRound) << "the last question was posed in round 5";
    EXPECT_EQ(bWon ? STATE_WON : STATE_GAME_OVER, out.bEndState);
    EXPECT_TRUE(Has(out.szLog, "QuestionsAnswered  = 5 RoundQuestionTarget[4] = ") ||
                Has(out.szLog, "QuestionsAnswered  = 4 RoundQuestionTarget[4] = 4"))
        << out.szLog;
    EXPECT_TRUE(Has(out.szLog, "Closing log"));
}

// The record file holds the whole game: paid, counted, won and timed.
void ExpectGameOnRecord(const Outcome& out)
{
    EXPECT_EQ(static_cast<long long>(RECORD_FILE_SIZE), out.lRecordSize);
    EXPECT_EQ(1, out.record.lMeters[METER_GAMES_PAID]);
    EXPECT_EQ(1, out.record.lMeters[METER_GAMES_IN_BAND + PAYOUT_BAND_COUNT - 1]);
    EXPECT_EQ(1, out.record.lMeters[METER_GAMES_WON]);
    EXPECT_EQ(PRIZE, out.record.lMeters[METER_PRIZE_TOTAL]);
    EXPECT_EQ(1, out.record.lMeters[METER_PRIZE_200]);
    EXPECT_GT(out.record.lMeters[METER_PLAY_SECONDS], 0);
    // The stake and the prize, once: round 4's rung was only on account.
    EXPECT_FLOAT_EQ(-3000.0f - 15.0f + PRIZE, out.record.fPayoutBalance[0]);
}

// The record file as the stake left it: the game paid and counted, nothing
// of its end.
void ExpectOnlyTheStakeOnRecord(const Outcome& out)
{
    EXPECT_EQ(static_cast<long long>(RECORD_FILE_SIZE), out.lRecordSize) << "the old file stays whole";
    EXPECT_EQ(1, out.record.lMeters[METER_GAMES_PAID]);
    EXPECT_EQ(1, out.record.lMeters[METER_GAMES_IN_BAND + PAYOUT_BAND_COUNT - 1]);
    EXPECT_EQ(0, out.record.lMeters[METER_GAMES_WON]);
    EXPECT_EQ(0, out.record.lMeters[METER_PLAY_SECONDS]);
    EXPECT_FLOAT_EQ(-3000.0f - 15.0f, out.record.fPayoutBalance[0]);
}

// The menu after the game shows the credit as 0.00 and the bank as 0.00
// (bPaid false) or as the prize (bPaid true).
void ExpectMenuAmounts(const Outcome& out, bool bPaid)
{
    ASSERT_FALSE(out.afterStake.empty());
    ASSERT_FALSE(out.afterGame.empty());
    EXPECT_TRUE(SameArea(out.afterGame, out.afterStake, 0)) << "credit 0.00";
    EXPECT_EQ(!bPaid, SameArea(out.afterGame, out.afterStake, 1)) << (bPaid ? "bank 2.00" : "bank 0.00");
}

const char* const PAYMENT_FAILED =
    "error - prize payment of 200 pence not confirmed by the credit service (request BADD,200)";

const FaultCase CASES[] = {
    {"NothingGoesWrong", nullptr, nullptr,
     [](FaultRun& run, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         ExpectGameOnRecord(out);
         ExpectMenuAmounts(out, true);
         EXPECT_EQ(1, Count(out.requests, "BADD,200"));
         EXPECT_EQ("TERM", out.requests.back());
         EXPECT_EQ(PRIZE, run.server.Bank());
         EXPECT_FALSE(Has(out.szLog, "error"));
     }},
    {"CreditServiceKilledMidGame", nullptr, [](FaultRun& run) { run.server.Kill(); },
     [](FaultRun& run, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         EXPECT_LT(out.fLongestStallS, 0.1) << "no exchange holds the machine";
         ExpectMenuAmounts(out, false);
         EXPECT_EQ(0, Count(out.requests, "BADD,200")) << "nothing reached a dead service";
         EXPECT_TRUE(Has(out.szLog, "error - prize payment of 200 pence not made, the credit service is not "
                                    "answering (request BADD,200): owed until it is back"))
             << out.szLog;
         // Owed, for the next start to pay.
         EXPECT_EQ("prize BADD 200 due\n", ReadText("data/quillmoor.owed"));
         ExpectGameOnRecord(out);
     }},
    {"PrizePaymentAnsweredLate",
     [](FaultRun& run) {
         // Past the 10 s a payment waits: the exchange fails, and the
         // answer, when it comes, is logged, brings the link back and
         // settles what was owed.
         run.server.ScriptRequests("BADD", 11000, "");
         run.fnReadyToLeave = [&run] {
             return run.server.LateRepliesSent() > 0 &&
                    Has(ReadText("~system/logs/Ledgewyn.txt"), "credit service answering again");
         };
     },
     nullptr,
     [](FaultRun& run, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         EXPECT_LT(out.fLongestStallS, 0.1) << "the screen lives while the payment waits";
         EXPECT_TRUE(Has(out.szLog, "error - the credit service did not answer request BADD,200")) << out.szLog;
         EXPECT_TRUE(Has(out.szLog, PAYMENT_FAILED));
         EXPECT_TRUE(Has(out.szLog, "late reply from the credit service to request BADD,200: BTEL,200"));
         EXPECT_TRUE(Has(out.szLog, "owed prize payment of 200 pence paid (request BADD,200), confirmed late"));
         // The service did pay it, once, and the menu shows it once the link is back.
         EXPECT_EQ(PRIZE, run.server.Bank());
         EXPECT_EQ(1, Count(out.requests, "BADD,200"));
         EXPECT_EQ("", ReadText("data/quillmoor.owed"));
         ExpectMenuAmounts(out, true);
         ExpectGameOnRecord(out);
     }},
    {"ServiceKilledAtThePrizeAndBack",
     [](FaultRun& run) {
         // The first payment is cut off unapplied (the service dies with
         // it); the service is back at once.
         run.server.ScriptRequests("BADD", 0, "BT");
         run.fnOnPoll = [&run] {
             static bool bDropped;
             if (run.server.CountRequests("BADD,200") == 0)
                 bDropped = false;
             else if (!bDropped) {
                 bDropped = true;
                 run.server.ScriptRequests("", 0, "");
                 run.server.DropClient();
             }
         };
         run.fnReadyToLeave = [&run] { return run.server.Bank() == PRIZE; };
     },
     nullptr,
     [](FaultRun& run, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         EXPECT_LT(out.fLongestStallS, 0.1);
         EXPECT_EQ(2, Count(out.requests, "BADD,200")) << "sent again: the bank had not moved";
         EXPECT_EQ(PRIZE, run.server.Bank()) << "paid once";
         EXPECT_TRUE(Has(out.szLog, "prize payment of 200 pence owed until the credit service confirms it"))
             << out.szLog;
         EXPECT_TRUE(Has(out.szLog, "owed prize payment of 200 pence paid (request BADD,200)\n")) << out.szLog;
         EXPECT_EQ("", ReadText("data/quillmoor.owed"));
         ExpectGameOnRecord(out);
     }},
    {"StakeAnsweredLate",
     [](FaultRun& run) {
         // The first stake is taken but confirmed after the menu has given
         // up on it: given back, and the player's next touch buys the game.
         run.server.ScriptRequests("CUSE", 11000, "");
         run.fnOnPoll = [&run] {
             if (run.server.CountRequests("CADD,50") > 0)
                 run.server.ScriptRequests("", 0, "");
         };
     },
     nullptr,
     [](FaultRun& run, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         EXPECT_LT(out.fLongestStallS, 0.1) << "the menu lives while the stake waits";
         EXPECT_EQ(2, Count(out.requests, "CUSE,50"));
         EXPECT_EQ(1, Count(out.requests, "CADD,50")) << "the late stake given back";
         EXPECT_TRUE(Has(out.szLog, "stake of 50 pence confirmed too late for its game (request CUSE,50): it is "
                                    "given back"))
             << out.szLog;
         EXPECT_EQ(0, run.server.Credit());
         EXPECT_EQ(PRIZE, run.server.Bank());
         EXPECT_EQ(50, out.record.lMeters[METER_LATE_STAKES]);
         EXPECT_EQ(50, out.record.lMeters[METER_LATE_STAKES_GIVEN_BACK]);
         ExpectGameOnRecord(out);
     }},
    {"PrizePaymentAnsweredWithGarbage", [](FaultRun& run) { run.server.ScriptRequests("BADD", 0, "#?!\x01\xff\r\n"); },
     nullptr,
     [](FaultRun& run, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         EXPECT_LT(out.fLongestStallS, 2.0);
         EXPECT_TRUE(Has(out.szLog, PAYMENT_FAILED)) << out.szLog;
         EXPECT_EQ(0, run.server.Bank());
         ExpectMenuAmounts(out, false);
         EXPECT_EQ("TERM", out.requests.back()) << "the link stays up";
         ExpectGameOnRecord(out);
     }},
    {"MissingSound",
     [](FaultRun& run) {
         ASSERT_TRUE(run.sandbox.OwnCopyOf("sounds/Bike.wav"));
         unlink("sounds/Bike.wav");
     },
     nullptr,
     [](FaultRun&, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         EXPECT_EQ(0, std::count(out.sounds.begin(), out.sounds.end(), SOUND_BIKE)) << "silent as the prize rolls in";
         // Shown in a box on a screen; without one, on standard error.
         EXPECT_TRUE(Has(out.szStderr, "Couldn't open WAV file sounds\\Bike.wav!: Game Failed.")) << out.szStderr;
         ExpectGameOnRecord(out);
     }},
    {"BrokenSound",
     [](FaultRun& run) {
         ASSERT_TRUE(run.sandbox.OwnCopyOf("sounds/Press.wav"));
         ASSERT_EQ(0, truncate("sounds/Press.wav", 30));
     },
     nullptr,
     [](FaultRun&, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         EXPECT_EQ(0, std::count(out.sounds.begin(), out.sounds.end(), SOUND_PRESS));
         EXPECT_FALSE(Has(out.szStderr, "Game Failed.")) << "a file that opens is no failure to show";
         ExpectGameOnRecord(out);
     }},
    {"MissingClip",
     [](FaultRun& run) {
         ASSERT_TRUE(run.sandbox.OwnCopyOf("Graphic_resource/avis/congratulations.avi"));
         unlink("Graphic_resource/avis/congratulations.avi");
     },
     nullptr,
     [](FaultRun& run, const Outcome& out) {
         // The prize rolls in and is paid without the clip.
         ExpectGamePlayedOut(out, true);
         EXPECT_EQ(1, std::count(out.sounds.begin(), out.sounds.end(), SOUND_BIKE));
         EXPECT_EQ(PRIZE, run.server.Bank());
         ExpectGameOnRecord(out);
     }},
    {"MissingPicture",
     [](FaultRun& run) {
         ASSERT_TRUE(run.sandbox.OwnCopyOf("Graphic_resource/Main/Rope.tga"));
         unlink("Graphic_resource/Main/Rope.tga");
     },
     nullptr,
     [](FaultRun& run, const Outcome& out) {
         // Said once at start-up; the game plays on without the rope.
         ExpectGamePlayedOut(out, true);
         EXPECT_EQ(PRIZE, run.server.Bank());
         const std::string szLine = "error - picture Graphic_resource//Main//Rope.tga is missing";
         EXPECT_TRUE(Has(out.szLog, szLine)) << out.szLog;
         EXPECT_EQ(out.szLog.find(szLine), out.szLog.rfind(szLine));
         EXPECT_FALSE(Has(out.szLog, "RopeBits")) << "only the missing file is named";
         ExpectGameOnRecord(out);
     }},
    {"MissingMusic",
     [](FaultRun& run) {
         ASSERT_TRUE(run.sandbox.OwnCopyOf("sounds/Background.mp3"));
         unlink("sounds/Background.mp3");
     },
     nullptr,
     [](FaultRun& run, const Outcome& out) {
         EXPECT_FALSE(PlayMusicLoop(0, 1000)) << "no music to play";
         ExpectGamePlayedOut(out, true);
         EXPECT_EQ(PRIZE, run.server.Bank());
         EXPECT_FALSE(Has(out.szLog, "error"));
         ExpectGameOnRecord(out);
     }},
    {"MissingQuestionFiles",
     [](FaultRun& run) {
         // Every file of round 1's difficulty.
         for (const char* szStem : {"artAndLiterature", "showbiz", "peopleAndPlaces", "foodAndDrink", "popMusic",
                                    "scienceAndNature", "sport", "generalKnowledge"}) {
             std::string szPath = std::string("Questions/0/") + szStem + ".kbq";
             ASSERT_TRUE(run.sandbox.OwnCopyOf(szPath));
             unlink(szPath.c_str());
         }
     },
     nullptr,
     [](FaultRun&, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         // Round 1 has nothing to ask: its questions come up empty (the
         // first game since the start) and the game goes on with round 2.
         for (const AnswerWait& wait : out.waits)
             EXPECT_EQ(wait.lRound == 1, wait.szQuestion.empty()) << wait.lRound << ": " << wait.szQuestion;
         EXPECT_TRUE(Has(out.szLog, ".kbq cannot be used: missing or unreadable")) << out.szLog;
         ExpectGameOnRecord(out);
     }},
    {"CorruptQuestionFile",
     [](FaultRun& run) {
         ASSERT_TRUE(run.sandbox.OwnCopyOf("Questions/1/sport.kbq"));
         int fd = open("Questions/1/sport.kbq", O_WRONLY);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(1, pwrite(fd, "~", 1, 40));
         close(fd);
     },
     nullptr,
     [](FaultRun&, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         // The game's questions (seeded as at every run here) draw on that
         // file: the fault is logged, once. Should the plan of questions
         // change so that it is no longer drawn, break a file that is.
         EXPECT_EQ(1, CountOf(out.szLog, "question file Questions/1/sport.kbq cannot be used: bad checksum\n"))
             << out.szLog;
         EXPECT_EQ(1, CountOf(out.szLog, "Questions/1/sport.kbq")) << out.szLog;
         ExpectGameOnRecord(out);
     }},
    {"UnreadableTablePictureFirstReadInTheGame",
     [](FaultRun& run) {
         // The header reads (the start-up registers it), the pixels do not.
         ASSERT_TRUE(run.sandbox.OwnCopyOf("Graphic_resource/Main/Main.BMP"));
         ASSERT_EQ(0, truncate("Graphic_resource/Main/Main.BMP", 1000));
     },
     nullptr,
     [](FaultRun&, const Outcome& out) {
         EXPECT_EQ(EXIT_DISPLAY_FAILED, out.nExit);
         EXPECT_TRUE(out.bStoppedAtOnce);
         EXPECT_TRUE(out.waits.empty()) << "stopped as the game's first screen was drawn";
         EXPECT_TRUE(Has(out.szLog, "error - cannot read table picture Graphic_resource\\Main\\Main.BMP ...aborting"))
             << out.szLog;
         ASSERT_FALSE(out.requests.empty());
         EXPECT_EQ("TERM", out.requests.back());
         // The paid game, settled before the stop: nothing of it is lost.
         EXPECT_EQ(static_cast<long long>(RECORD_FILE_SIZE), out.lRecordSize);
         EXPECT_EQ(1, out.record.lMeters[METER_GAMES_PAID]);
         EXPECT_EQ(1, out.record.lMeters[METER_GAMES_IN_BAND + PAYOUT_BAND_COUNT - 1]);
         EXPECT_EQ(1, out.record.lMeters[METER_BANK_BELOW_500]);
         EXPECT_FLOAT_EQ(-3000.0f - 15.0f, out.record.fPayoutBalance[0]);
     }},
    {"RecordFolderMadeReadOnlyMidGame", nullptr, [](FaultRun& run) { run.MakeFolderReadOnly("data"); },
     [](FaultRun&, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         EXPECT_TRUE(Has(out.szLog, "error - record file data\\quillmoor.rec not written: ")) << out.szLog;
         ExpectOnlyTheStakeOnRecord(out);
         EXPECT_EQ(1, lMeters[METER_GAMES_WON]) << "counted all the same, for the next write";
     },
     true},
    {"DiskFullWhileTheRecordIsWritten", [](FaultRun& run) { run.MountSmallDisk("data", "64k"); },
     [](FaultRun& run) { run.FillDisk("data"); },
     [](FaultRun&, const Outcome& out) {
         ExpectGamePlayedOut(out, true);
         EXPECT_TRUE(Has(out.szLog, "error - record file data\\quillmoor.rec not written: ")) << out.szLog;
         EXPECT_TRUE(Has(out.szLog, "No space left on device")) << out.szLog;
         ExpectOnlyTheStakeOnRecord(out);
     },
     true},
};

TEST_P(FaultRun, PlayerAndOperator)
{
    const FaultCase& fault = GetParam();
    if (fault.fnBefore)
        fault.fnBefore(*this);
    if (HasFatalFailure())
        return;
    WriteStartRecord();
    Outcome out = Play();
    RecordProperty("longest_stall_us", static_cast<int>(out.fLongestStallS * 1e6));
    fault.fnCheck(*this, out);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultRun, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.szName; });

}  // namespace
