// Payout bands and the per-game levels with their sequence of draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>

#include "core/random.h"
#include "credit/payout.h"

namespace {

// The levels of each band, typed in here rather than taken from the code
// under test.
const int16_t EXPECTED_LEVELS[7][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 4}, {4, 4, 4, 4},
};

// A balance inside each band.
const float BAND_BALANCE[7] = {2500.0f, 1000.0f, 500.0f, 0.0f, -500.0f, -1000.0f, -5000.0f};

class PayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fPayoutBalance[0] = 0.0f;
        fPayoutBalance[1] = 0.0f;
        ClearGameLevels();
        for (int16_t& w : wGameLevels)
            w = -1;
    }
    void TearDown() override { ClearGameLevels(); }
};

TEST_F(PayoutTest, BandsAtTheirExactEdges)
{
    const float NAN_BALANCE = std::numeric_limits<float>::quiet_NaN();
    const float INF = std::numeric_limits<float>::infinity();
    struct Case
    {
        float fBalance;
        int nBand;
    } cases[] = {
        {INF, 0},      {1e9f, 0},     {2000.0f, 0},     {1999.5f, 1}, {800.0f, 1},  {799.5f, 2},      {400.0f, 2},
        {399.5f, 3},   {0.0f, 3},     {-15.0f, 3},      {-400.0f, 3}, {-400.5f, 4}, {-800.0f, 4},     {-800.5f, 5},
        {-2000.0f, 5}, {-2000.5f, 6}, {-9999999.0f, 6}, {-1e30f, 6},  {-INF, 6},    {NAN_BALANCE, 0},
    };
    for (const Case& c : cases) {
        fPayoutBalance[0] = c.fBalance;
        fPayoutBalance[1] = 5000.0f;  // the stored element steers nothing
        EXPECT_EQ(c.nBand, GetPayoutBand()) << c.fBalance;
        EXPECT_EQ(c.nBand, GetPayoutBandOf(c.fBalance)) << c.fBalance;
    }
}

TEST_F(PayoutTest, BalanceChangesByEitherForm)
{
    AddToPayoutBalance(0, -15.0f);
    EXPECT_EQ(3, GetPayoutBand());
    AddToPayoutBalance(0, static_cast<int16_t>(415));
    EXPECT_FLOAT_EQ(400.0f, GetPayoutBalance(0));
    EXPECT_EQ(2, GetPayoutBand());
    AddToPayoutBalance(1, static_cast<int16_t>(-7));
    EXPECT_FLOAT_EQ(-7.0f, GetPayoutBalance(1));
    EXPECT_FLOAT_EQ(400.0f, GetPayoutBalance(0));
}

// Replays the draws the levels are made from: Chance(33) only in a band
// above 0 after at least one game, then Random(4) twice, the second being r.
struct ExpectedDraw
{
    bool bStep;
    uint32_t r;
    int nNext;  // the draw after the levels, to show how many were used
};

ExpectedDraw ReplayDraws(unsigned seed, int nBand, int32_t lGamesPlayed)
{
    srand(seed);
    ExpectedDraw e{};
    if (nBand > 0 && lGamesPlayed >= 1)
        e.bStep = rand() % 100 < 33;
    rand();
    e.r = static_cast<uint32_t>(rand()) % 4u;
    e.nNext = rand();
    return e;
}

TEST_F(PayoutTest, LevelsFollowBandPositionAndTheOneInThreeStep)
{
    for (int nBand = 0; nBand < 7; ++nBand) {
        for (int32_t lGames : {0, 1, 250}) {
            std::set<std::pair<bool, uint32_t>> seen;
            for (unsigned seed = 1; seed <= 300; ++seed) {
                ExpectedDraw e = ReplayDraws(seed, nBand, lGames);
                fPayoutBalance[0] = BAND_BALANCE[nBand];
                SeedRandom(seed);
                ASSERT_TRUE(SetUpGameLevels(lGames));
                int nNext = rand();
                ASSERT_TRUE(ClearGameLevels());

                int nUsedBand = e.bStep ? nBand - 1 : nBand;
                int16_t wLevel = EXPECTED_LEVELS[nUsedBand][(e.r + 1) % 4];
                ASSERT_EQ(wLevel, wGameLevels[LEVEL_SLOT_LIVES])
                    << "band " << nBand << " games " << lGames << " seed " << seed;
                ASSERT_EQ(wLevel, wGameLevels[LEVEL_SLOT_PASSES]);
                ASSERT_EQ(e.nNext, nNext) << "a different number of draws, band " << nBand << " games " << lGames;
                seen.insert({e.bStep, e.r});
            }
            bool bStepPossible = nBand > 0 && lGames >= 1;
            EXPECT_EQ(bStepPossible ? 8u : 4u, seen.size()) << "band " << nBand << " games " << lGames;
        }
    }
}

TEST_F(PayoutTest, LevelsAreSetOncePerGame)
{
    EXPECT_FALSE(ClearGameLevels()) << "nothing set yet";
    fPayoutBalance[0] = BAND_BALANCE[6];
    SeedRandom(7);
    ASSERT_TRUE(SetUpGameLevels(0));
    EXPECT_TRUE(bGameLevelsSet);
    EXPECT_EQ(4, wGameLevels[LEVEL_SLOT_LIVES]);

    // A second set-up changes nothing and draws nothing.
    fPayoutBalance[0] = BAND_BALANCE[0];
    srand(9);
    int nFirstDraw = rand();
    SeedRandom(9);
    EXPECT_FALSE(SetUpGameLevels(0));
    EXPECT_EQ(nFirstDraw, rand());
    EXPECT_EQ(4, wGameLevels[LEVEL_SLOT_LIVES]);
    EXPECT_EQ(4, wGameLevels[LEVEL_SLOT_PASSES]);

    EXPECT_TRUE(ClearGameLevels());
    EXPECT_FALSE(bGameLevelsSet);
    EXPECT_FALSE(ClearGameLevels());
}

}  // namespace
