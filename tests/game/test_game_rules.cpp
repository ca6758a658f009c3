// Whole games played directly through PlayGame, and the start of a game:
// the difficulty of every question, the ladder rows, the win plan as the
// opponents fall and the rule against a question twice in a row.
#include <cstring>
#include <set>

#include "credit/payout.h"
#include "game/game_loop.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "game/take_the_strain.h"
#include "game/win_plan.h"
#include "questions/question_bank.h"
#include "records/meters.h"
#include "room/virtual/machine_room.h"
#include "tests/game/game_fixture.h"
#include "tests/game/scripted_player.h"

namespace {

bool IsPrizeStep(int32_t lStep)
{
    for (int32_t s : PrizeSteps)
        if (s == lStep)
            return true;
    return false;
}

class GameRulesTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Coarse steps: these games are about what is posed, not when.
        UseVirtualClock(Now(), 20);
    }
};

// What a game showed when each answer wait began.
struct PosedQuestion
{
    AnswerWait wait;
    int nBand;
    bool bPassed;
    int32_t lPlanStep;
    std::vector<uint8_t> shown;
    int32_t lNextStepX;
};

TEST_F(GameRulesTest, EveryQuestionFollowsTheTablesThePlanAndTheRuleAgainstRepeats)
{
    // Whole games answered right, with every pass held used at once; two
    // questions a file, so that repeats would be common without the rule.
    for (int nBand : {0, 3, 6}) {
        SCOPED_TRACE(testing::Message() << "band " << nBand);
        fPayoutBalance[0] = BalanceInBand(nBand);
        std::vector<PosedQuestion> posed;
        ScriptedPlayer player([&](const AnswerWait& wait) {
            PosedQuestion q{wait, GetPayoutBand(), wait.bPasses > 0, GameSession.lPlanStep, {}, 0};
            for (const WinPlanStep& step : GameSession.WinPlan)
                q.shown.push_back(step.bShown);
            q.lNextStepX = GameSession.WinPlan[GameSession.lPlanStep].x;
            posed.push_back(q);
            return q.bPassed ? TOUCH_PASS : RightBox();
        });
        PlayGame();
        EXPECT_EQ(STATE_WON, GetGameState());
        EXPECT_EQ(8, GameSession.lRound);
        EXPECT_EQ(PLAN_STEP_COUNT, GameSession.lPlanStep);
        EXPECT_EQ(0, GameSession.lOpponents);
        const uint8_t* pProfiles = ProfileByBand[nBand];
        EXPECT_NE(pProfiles + 6, std::find(pProfiles, pProfiles + 6, GameSession.bDifficultyProfile));
        ASSERT_GT(posed.size(), 25u);
        int32_t lRound = 0, lAnswered = 0;
        for (size_t i = 0; i < posed.size(); ++i) {
            const PosedQuestion& q = posed[i];
            SCOPED_TRACE(testing::Message() << "question " << i << ", round " << q.wait.lRound);
            if (q.wait.lRound != lRound)
                lAnswered = 0;
            lRound = q.wait.lRound;
            int nExpected = lRound <= 3
                                ? DifficultyPlan[lRound][GameSession.bDifficultyProfile][q.wait.lCurrentQuestion]
                                : (lRound == 4 ? StrainDifficultyRound4 : StrainDifficultyLater)[q.nBand][lAnswered];
            EXPECT_EQ(nExpected, DifficultyOf(q.wait.szQuestion));
            EXPECT_EQ(nExpected == 4 ? 4 : 3, q.wait.lNumAnswers);
            lAnswered += q.bPassed ? 0 : 1;
            if (i > 0)
                EXPECT_NE(posed[i - 1].wait.szQuestion, q.wait.szQuestion);
            // After k falls the first k steps are gone and the next stands
            // at the strip's left end.
            int32_t k = q.lPlanStep;
            EXPECT_EQ(START_OPPONENTS - k, q.wait.lOpponents);
            for (int32_t s = 0; s < PLAN_STEP_COUNT; ++s)
                EXPECT_EQ(s < k ? 0 : 1, q.shown[s]) << "step " << s << " after " << k;
            EXPECT_EQ(IsPrizeStep(k) ? 38 : 35, q.lNextStepX) << "after " << k << " falls";
        }
    }
}

TEST_F(GameRulesTest, StartOfGameChoosesTheLadderByBandAndBalance)
{
    struct Case
    {
        float fBalance;
        const int32_t* pRow;
    };
    for (Case c : {Case{500.0f, PrizeRowsByBalance[0]}, Case{-199.0f, PrizeRowsByBalance[0]},
                   Case{-200.0f, PrizeRowsByBalance[1]}, Case{-299.5f, PrizeRowsByBalance[1]},
                   Case{-300.0f, PrizeRowsByBalance[2]}, Case{-5000.0f, PrizeRowsByBalance[2]}}) {
        SCOPED_TRACE(c.fBalance);
        fPayoutBalance[0] = c.fBalance;
        wGameLevels[LEVEL_SLOT_LIVES] = wGameLevels[LEVEL_SLOT_PASSES] = 3;
        StartOfGame();
        EXPECT_TRUE(std::equal(c.pRow, c.pRow + ROUND_COUNT, GameSession.Prizes));
        EXPECT_EQ(3, GameSession.lLives);
        EXPECT_EQ(2, GameSession.bPasses);
    }
    // Bands 0 and 1 take one of the low rows: no amount before round 6.
    std::set<int32_t> topRungs;
    for (int n = 0; n < 40; ++n) {
        fPayoutBalance[0] = BalanceInBand(n % 2);
        StartOfGame();
        bool bLowRow = false;
        for (const auto& row : PrizeRowsLow)
            bLowRow = bLowRow || std::equal(row, row + ROUND_COUNT, GameSession.Prizes);
        EXPECT_TRUE(bLowRow);
        topRungs.insert(GameSession.Prizes[5]);
    }
    EXPECT_EQ((std::set<int32_t>{-6, 100}), topRungs) << "all three rows are drawn";
}

TEST_F(GameRulesTest, StartOfGameResetsTheGameAndLaysOutThePlan)
{
    // What a game leaves behind.
    memset(&GameSession, 0x5A, sizeof GameSession);
    fPayoutBalance[0] = BalanceInBand(2);
    wGameLevels[LEVEL_SLOT_LIVES] = wGameLevels[LEVEL_SLOT_PASSES] = 0;
    StartOfGame();
    EXPECT_EQ(STATE_PLAYING, GetGameState());
    EXPECT_EQ(1, GetRound());
    EXPECT_EQ(0, GameSession.CurrentQuestion);
    EXPECT_EQ(1, GameSession.bFirstQuestion);
    EXPECT_EQ(0, GameSession.lCurrentPrize);
    EXPECT_EQ(0, GameSession.lPlanStep);
    EXPECT_EQ(START_OPPONENTS, GameSession.lOpponents);
    EXPECT_EQ(1, GameSession.lLives);
    EXPECT_EQ(0, GameSession.bPasses);
    const int32_t targets[8] = {0, 3, 3, 4, 5, 5, 5, 5};
    EXPECT_TRUE(std::equal(targets, targets + 8, GameSession.RoundQuestionTarget));
    // Placed at their start, then drifted left through the opening scene
    // (about 4 s: a pixel every 60 ms and every 120 ms).
    EXPECT_LT(GameSession.lCloud1X, 630);
    EXPECT_GT(GameSession.lCloud1X, 630 - 80);
    EXPECT_EQ(83, GameSession.lCloud1Y);
    EXPECT_LT(GameSession.lCloud3X, 161);
    EXPECT_GT(GameSession.lCloud3X, 161 - 40);
    EXPECT_EQ(180, GameSession.lCloud3Y);
    int nPrize = 0;
    for (int i = 0; i < PLAN_STEP_COUNT; ++i) {
        const WinPlanStep& step = GameSession.WinPlan[i];
        EXPECT_EQ(PlanPos[i].x, step.x);
        EXPECT_EQ(PlanPos[i].y, step.y);
        EXPECT_EQ(1, step.bShown);
        EXPECT_EQ(IsPrizeStep(i) ? 0 : 1, step.bPlain);
        EXPECT_EQ(IsPrizeStep(i) ? GameSession.Prizes[nPrize++] : 0, step.lValue) << i;
    }
}

TEST(ValueFrame, MapsAmountsAndMarkersToValuePictures)
{
    struct Case
    {
        int32_t lValue;
        int32_t lFrame;
    };
    for (Case c :
         {Case{100, 1}, Case{500, 5}, Case{1000, 10}, Case{1200, 11}, Case{1800, 14}, Case{2000, 15}, Case{-1, 0},
          Case{-3, 0}, Case{-4, -1}, Case{-6, -1}, Case{0, 0}, Case{150, 0}, Case{1100, 0}, Case{2200, 0}, Case{-7, 0}})
        EXPECT_EQ(c.lFrame, ValueFrame(c.lValue)) << c.lValue;
}

TEST_F(GameRulesTest, LosingTheLastManOnTheFirstQuestionOfRoundFourLosesTheGame)
{
    StartGameAtBand(3, 0);
    GameSession.lRound = 4;
    GameSession.lPlanStep = 10;
    GameSession.bFirstQuestion = 0;
    ScriptedPlayer player([](const AnswerWait&) { return WrongBox(); });
    int32_t lLost = lMeters[METER_STRAIN_LOST];
    TakeTheStrain();
    EXPECT_EQ(1u, player.Waits().size());
    EXPECT_EQ(STATE_GAME_OVER, GetGameState());
    EXPECT_EQ(0, GameSession.lPrizeWon);
    EXPECT_EQ(lLost + 1, lMeters[METER_STRAIN_LOST]);
}

}  // namespace
