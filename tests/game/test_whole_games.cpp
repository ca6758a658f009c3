// Whole games through the machine's own loop: paid at the menu, played to
// their end by a scripted player, settled, written to the record file.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "credit/payout.h"
#include "game/game_session.h"
#include "game/take_the_strain.h"
#include "game/win_plan.h"
#include "menus/menu_buttons.h"
#include "platform/files.h"
#include "presentation/display.h"
#include "questions/kbq_library.h"
#include "records/meters.h"
#include "records/record_file.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"
#include "spine/machine.h"
#include "tests/game/game_fixture.h"
#include "tests/game/scripted_player.h"

namespace {

const int START_X = 700, START_Y = 500;
const int MAIN_MENU_X = 84, MAIN_MENU_Y = 519;

struct GameRecord
{
    int nExit;
    std::vector<std::string> requests;
    std::vector<AnswerWait> waits;
    int32_t lMeters[METER_COUNT];
    float fBalanceBefore;  // after the stake was charged
    float fBalanceAfter;
    int32_t Prizes[ROUND_COUNT];
    std::string szLog;
};

int Count(const std::vector<std::string>& requests, const std::string& name)
{
    return static_cast<int>(std::count(requests.begin(), requests.end(), name));
}

struct ImmediateExit
{
    int nCode;
};

// Runs the machine in the working folder for one game, from a record file
// that puts it at fBalance. With lDisplayFailsInRound, the display fails as
// that round's first question is posed, as an unreadable table picture makes
// it fail.
GameRecord RunMachineForOneGame(float fBalance, ScriptedPlayer::Strategy fnStrategy, int32_t lDisplayFailsInRound = 0)
{
    GameRecord record{};
    memset(lMeters, 0, sizeof lMeters);
    fPayoutBalance[0] = fBalance;
    fPayoutBalance[1] = 0.0f;
    WriteRecordFile();

    ScriptedCreditServer server;
    server.UseModel(50, 0);
    server.Attach();
    RunWithoutDisplay(true);
    UseAudioDriver("dummy", nullptr);
    // Coarse steps: these games are about outcomes, not timings.
    UseVirtualClock(PeekVirtualClock() + 100000, 20);
    bool bFirstWait = true;
    ScriptedPlayer player([&](const AnswerWait& wait) {
        if (bFirstWait)
            record.fBalanceBefore = GetPayoutBalance(0);
        bFirstWait = false;
        if (wait.lRound == lDisplayFailsInRound)
            ReportDisplayFailure("Graphic_resource\\Main\\Main.BMP");
        return fnStrategy(wait);
    });
    // Start is touched every 100 ms until the stake has been taken, and
    // Main Menu once the game is over and the menu is back.
    uint32_t tLastPress = 0;
    player.SetFallback([&](int* pX, int* pY) {
        uint32_t t = PeekVirtualClock();
        if (t - tLastPress < 100)
            return false;
        bool bPaid = server.CountRequests("CUSE,50") > 0;
        bool bBackInMenu = bPaid && !player.Waits().empty() && nButtonCount == MENU_SET_BUTTONS;
        if (bPaid && !bBackInMenu)
            return false;
        tLastPress = t;
        *pX = bBackInMenu ? MAIN_MENU_X : START_X;
        *pY = bBackInMenu ? MAIN_MENU_Y : START_Y;
        return true;
    });
    SetImmediateExitHook([](int nCode) { throw ImmediateExit{nCode}; });
    try {
        record.nExit = RunMachine();
    } catch (const ImmediateExit& e) {
        record.nExit = e.nCode;
        // The process would have ended in the answer wait: none is under
        // way for the next game's player.
        nButtonCount = 0;
    }
    SetImmediateExitHook(nullptr);
    UseRealClock();
    EXPECT_EQ(lDisplayFailsInRound ? EXIT_DISPLAY_FAILED : EXIT_NORMAL, record.nExit);

    record.requests = server.Requests();
    record.waits = player.Waits();
    record.fBalanceAfter = GetPayoutBalance(0);
    memcpy(record.lMeters, lMeters, sizeof lMeters);
    memcpy(record.Prizes, GameSession.Prizes, sizeof record.Prizes);
    // The record file holds what the machine was left with.
    ReadRecordFile();
    EXPECT_EQ(record.fBalanceAfter, GetPayoutBalance(0));
    EXPECT_EQ(0, memcmp(record.lMeters, lMeters, sizeof lMeters));
    std::ifstream log("~system/logs/Ledgewyn.txt");
    std::stringstream text;
    text << log.rdbuf();
    record.szLog = text.str();
    EXPECT_EQ(1, Count(record.requests, "CUSE,50"));
    EXPECT_EQ(1, record.lMeters[METER_GAMES_PAID]);
    return record;
}

// Plays one game in a runtime tree of its own.
GameRecord PlayWholeGame(float fBalance, ScriptedPlayer::Strategy fnStrategy, int32_t lDisplayFailsInRound = 0)
{
    RuntimeSandbox sandbox;
    EXPECT_TRUE(sandbox.HasRuntimeTree()) << "build the runtime tree first";
    WriteTaggedQuestionTree();
    return RunMachineForOneGame(fBalance, fnStrategy, lDisplayFailsInRound);
}

// Right answers until the round given, wrong ones from there on (never
// before round 2, so that Try again plays no part).
ScriptedPlayer::Strategy RightUntilRound(int32_t lRound)
{
    return [lRound](const AnswerWait& wait) { return wait.lRound < lRound ? RightBox() : WrongBox(); };
}

int32_t SumPrizeByBand(const GameRecord& game)
{
    int32_t lSum = 0;
    for (int b = 0; b < PAYOUT_BAND_COUNT; ++b)
        lSum += game.lMeters[METER_PRIZE_BY_BAND + b];
    return lSum;
}

void ExpectNothingPaid(const GameRecord& game)
{
    EXPECT_EQ(STATE_GAME_OVER, GetGameState());
    EXPECT_EQ(0, GameSession.lPrizeWon);
    for (const std::string& r : game.requests)
        EXPECT_TRUE(r.rfind("BADD", 0) != 0 && r.rfind("CADD", 0) != 0) << r;
    EXPECT_EQ(0, game.lMeters[METER_GAMES_WON]);
    EXPECT_EQ(0, game.lMeters[METER_PRIZE_TOTAL]);
    EXPECT_EQ(0, SumPrizeByBand(game));
}

TEST(WholeGame, WonThroughAllSevenRoundsPaysTheTopRung)
{
    // Band 2 with a balance above -200: the ladder 1.00 to 4.00.
    GameRecord game = PlayWholeGame(500.0f, RightUntilRound(99));
    EXPECT_EQ(STATE_WON, GetGameState());
    EXPECT_EQ(8, GameSession.lRound);
    EXPECT_TRUE(std::equal(PrizeRowsByBalance[0], PrizeRowsByBalance[0] + ROUND_COUNT, game.Prizes));
    EXPECT_EQ(400, GameSession.lPrizeWon);
    EXPECT_EQ(1, Count(game.requests, "BADD,400"));
    EXPECT_EQ(0, Count(game.requests, "CADD,0"));
    EXPECT_EQ(1, game.lMeters[METER_GAMES_WON]);
    EXPECT_EQ(1, game.lMeters[METER_PRIZE_400]);
    EXPECT_EQ(400, game.lMeters[METER_PRIZE_TOTAL]);
    EXPECT_EQ(400, SumPrizeByBand(game));
    EXPECT_EQ(static_cast<int32_t>(game.waits.size()), game.lMeters[METER_ANSWERS_RIGHT]);
    EXPECT_EQ(0, game.lMeters[METER_STRAIN_LOST]);
    EXPECT_NE(std::string::npos, game.szLog.find("QuestionsAnswered  = 1 RoundQuestionTarget[5] = 5\n"));
    EXPECT_NE(std::string::npos, game.szLog.find("QuestionsAnswered  = 5 RoundQuestionTarget[7] = 5\n"));
}

TEST(WholeGame, LostInRoundOneByTimeOuts)
{
    GameRecord game = PlayWholeGame(0.0f, [](const AnswerWait&) { return TOUCH_NOTHING; });
    ExpectNothingPaid(game);
    ASSERT_FALSE(game.waits.empty());
    EXPECT_EQ(game.waits.front().lLives, static_cast<int32_t>(game.waits.size()));
    EXPECT_EQ(1, game.waits.back().lRound);
    EXPECT_EQ(game.waits.front().lLives, game.lMeters[METER_TIME_OUTS]);
    EXPECT_EQ(0, game.lMeters[METER_ANSWERS_WRONG]);
    EXPECT_EQ(0, game.lMeters[METER_ANSWERS_RIGHT]);
    EXPECT_EQ(0, game.lMeters[METER_STRAIN_LOST]);
    EXPECT_FLOAT_EQ(game.fBalanceBefore, game.fBalanceAfter);
}

TEST(WholeGame, LostInRoundFourWinsNothing)
{
    // Band 0: one man, who may have been joined by another at a round end.
    GameRecord game = PlayWholeGame(2500.0f, RightUntilRound(4));
    ExpectNothingPaid(game);
    EXPECT_EQ(1, game.lMeters[METER_STRAIN_LOST]);
    EXPECT_EQ(4, GameSession.lRound);
    std::vector<AnswerWait> round4;
    std::copy_if(game.waits.begin(), game.waits.end(), std::back_inserter(round4),
                 [](const AnswerWait& w) { return w.lRound == 4; });
    ASSERT_FALSE(round4.empty());
    EXPECT_EQ(round4.front().lLives, static_cast<int32_t>(round4.size()));
    EXPECT_EQ(0, GameSession.lCurrentPrize);
}

TEST(WholeGame, LastManLostInRoundSixKeepsTheFifthRoundsPrize)
{
    GameRecord game = PlayWholeGame(500.0f, RightUntilRound(6));
    EXPECT_EQ(STATE_WON, GetGameState());
    EXPECT_EQ(6, GameSession.lRound);
    EXPECT_EQ(200, GameSession.lPrizeWon);
    EXPECT_EQ(1, Count(game.requests, "BADD,200"));
    EXPECT_EQ(1, game.lMeters[METER_GAMES_WON]);
    EXPECT_EQ(1, game.lMeters[METER_PRIZE_200]);
    EXPECT_EQ(0, game.lMeters[METER_STRAIN_LOST]);
}

TEST(WholeGame, AMarkerRungIsNeverPaidShownOrMetered)
{
    // A low ladder: round 4 closes on a marker; the last man goes in round 5.
    std::vector<int32_t> shown;
    GameRecord game = PlayWholeGame(2500.0f, [&](const AnswerWait& wait) {
        shown.push_back(GameSession.lCurrentPrize);
        return RightUntilRound(5)(wait);
    });
    EXPECT_GT(0, game.Prizes[3]);
    ExpectNothingPaid(game);
    EXPECT_EQ(5, GameSession.lRound);
    EXPECT_EQ(1, game.lMeters[METER_STRAIN_LOST]);
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](int32_t l) { return l == 0; }));
}

// Whatever the stage booked on account as its rungs were reached, a game
// leaves the balance with its stake's charge and its prize, once.
TEST(WholeGame, TheBalanceHoldsTheStakeAndThePrizeOnce)
{
    struct Row
    {
        const char* szName;
        float fBalance;  // band 2 and ladder 1.00 to 4.00, or band 0 and a low ladder
        int32_t lRightUntilRound;
        int32_t lDisplayFailsInRound;
        int32_t lPrize;
    } rows[] = {
        {"won with round 4's prize", 500.0f, 5, 0, 100},
        {"won at the top rung", 500.0f, 99, 0, 400},
        {"last man lost in round 6 after rounds 4 and 5", 500.0f, 6, 0, 200},
        {"last man lost after a marker rung", 2500.0f, 5, 0, 0},
        {"display failed in round 5 after round 4's rung", 500.0f, 99, 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.szName);
        GameRecord game = PlayWholeGame(row.fBalance, RightUntilRound(row.lRightUntilRound), row.lDisplayFailsInRound);
        EXPECT_EQ(row.lPrize, GameSession.lPrizeWon);
        EXPECT_EQ(row.lPrize, game.lMeters[METER_PRIZE_TOTAL]);
        // PlayWholeGame has found the same balance in the record file.
        EXPECT_EQ(row.fBalance - 15.0f + static_cast<float>(row.lPrize), game.fBalanceAfter);
    }
}

// The band is read before every question of the stage: round 4's rung
// lifts the balance from band 2 into band 1, and round 5's first question
// is asked from band 1's row.
TEST(WholeGame, ARungReachedMovesTheBandForTheNextQuestion)
{
    std::vector<float> balances;
    GameRecord game = PlayWholeGame(800.0f, [&](const AnswerWait& wait) {
        balances.push_back(GetPayoutBalance(0));
        return RightUntilRound(6)(wait);
    });
    auto itRound5 =
        std::find_if(game.waits.begin(), game.waits.end(), [](const AnswerWait& w) { return w.lRound == 5; });
    ASSERT_NE(game.waits.end(), itRound5);
    size_t nRound5 = static_cast<size_t>(itRound5 - game.waits.begin());
    EXPECT_EQ(2, GetPayoutBandOf(balances[nRound5 - 1])) << balances[nRound5 - 1];
    EXPECT_EQ(800.0f - 15.0f + 100.0f, balances[nRound5]);
    EXPECT_EQ(1, GetPayoutBandOf(balances[nRound5]));
    EXPECT_EQ(StrainDifficultyLater[1][0], DifficultyOf(itRound5->szQuestion)) << itRound5->szQuestion;
    EXPECT_NE(StrainDifficultyLater[2][0], StrainDifficultyLater[1][0]);
    EXPECT_EQ(200, GameSession.lPrizeWon);
    EXPECT_EQ(800.0f - 15.0f + 200.0f, game.fBalanceAfter);
}

TEST(WholeGame, EveryFilesDealGoesOnAcrossTwoMachineRuns)
{
    // Two processes of the machine, one game each, in one runtime tree: the
    // second goes on with each file's deal where the first left it. With
    // two questions a file, the questions of every file alternate across
    // both runs; a fresh deal at the second start would repeat the last
    // one of a file half the time.
    RuntimeSandbox sandbox;
    ASSERT_TRUE(sandbox.HasRuntimeTree()) << "build the runtime tree first";
    WriteTaggedQuestionTree();
    std::map<std::pair<int, int>, std::vector<std::string>> asked;  // (difficulty, category) -> questions
    std::map<std::pair<int, int>, int> runsAsking;
    for (int nRun = 0; nRun < 2; ++nRun) {
        // What a new process holds of the deals: nothing.
        SeedQuestionDealing(static_cast<uint32_t>(nRun + 11));
        GameRecord game = RunMachineForOneGame(500.0f, RightUntilRound(99));
        EXPECT_EQ(STATE_WON, GetGameState());
        std::set<std::pair<int, int>> files;
        for (const AnswerWait& wait : game.waits) {
            std::pair<int, int> file(DifficultyOf(wait.szQuestion), CategoryOf(wait.szQuestion));
            asked[file].push_back(wait.szQuestion);
            files.insert(file);
        }
        for (const auto& file : files)
            ++runsAsking[file];
    }
    EXPECT_TRUE(FileExists("data/questions.deal"));
    int nAskedInBoth = 0;
    for (const auto& [file, questions] : asked) {
        nAskedInBoth += runsAsking[file] == 2;
        for (size_t i = 1; i < questions.size(); ++i)
            EXPECT_NE(questions[i], questions[i - 1]) << "d" << file.first << " c" << file.second << ", ask " << i;
    }
    EXPECT_GE(nAskedInBoth, 6) << "too few files asked in both runs to tell";
}

}  // namespace
