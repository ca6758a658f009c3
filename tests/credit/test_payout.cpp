// Payout bands and the per-game levels with their sequence of draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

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

// The draw after srand(seed) and nSkipped draws: which one the game's
// levels left next shows how many they used.
int DrawAfter(unsigned seed, int nSkipped)
{
    srand(seed);
    for (int i = 0; i < nSkipped; ++i)
        rand();
    return rand();
}

// Games of known seeds and their levels, worked out once from the C
// library's sequence: the Chance(33) step to the band above is drawn only
// after at least one game and outside band 0, then two draws of four, the
// second choosing the level.
TEST_F(PayoutTest, KnownGamesGetTheirLevels)
{
    const struct
    {
        unsigned seed;
        int nBand;
        int32_t lGames;
        int16_t wLevel;
        int nDraws;
    } GAMES[] = {
        // The first game: every position of band 3, never a step.
        {1, 3, 0, 3, 2},
        {2, 3, 0, 0, 2},
        {3, 3, 0, 2, 2},
        {8, 3, 0, 1, 2},
        // Later games: seeds 4 and 9 step to band 2 (their levels in band 3
        // would be 3 and 2).
        {1, 3, 1, 2, 3},
        {7, 3, 1, 0, 3},
        {4, 3, 1, 2, 3},
        {9, 3, 1, 1, 3},
        {4, 3, 250, 2, 3},
        // Band 0 has no band above: no step is drawn.
        {1, 0, 1, 0, 2},
        {3, 0, 250, 0, 2},
        {4, 1, 1, 0, 3},
        {8, 4, 0, 2, 2},
        {4, 4, 1, 3, 3},
        {1, 6, 0, 4, 2},
        {27, 6, 1, 3, 3},
        {51, 6, 250, 2, 3},
    };
    for (const auto& g : GAMES) {
        fPayoutBalance[0] = BAND_BALANCE[g.nBand];
        SeedRandom(g.seed);
        ASSERT_TRUE(SetUpGameLevels(g.lGames));
        int nNext = rand();
        ASSERT_TRUE(ClearGameLevels());
        EXPECT_EQ(g.wLevel, wGameLevels[LEVEL_SLOT_LIVES])
            << "seed " << g.seed << " band " << g.nBand << " games " << g.lGames;
        EXPECT_EQ(g.wLevel, wGameLevels[LEVEL_SLOT_PASSES]) << "seed " << g.seed;
        EXPECT_EQ(DrawAfter(g.seed, g.nDraws), nNext) << "draws used, seed " << g.seed << " band " << g.nBand;
    }
}

// Over many seeds a band gives each of its own levels, and after the first
// game those of the band above as well, nothing else.
TEST_F(PayoutTest, LevelsComeFromTheBandOrAfterTheFirstGameTheBandAbove)
{
    for (int nBand = 0; nBand < 7; ++nBand) {
        for (int32_t lGames : {0, 1, 250}) {
            bool bStepPossible = nBand > 0 && lGames >= 1;
            std::set<int16_t> allowed(EXPECTED_LEVELS[nBand], EXPECTED_LEVELS[nBand] + 4);
            if (bStepPossible)
                allowed.insert(EXPECTED_LEVELS[nBand - 1], EXPECTED_LEVELS[nBand - 1] + 4);
            std::set<int16_t> seen;
            for (unsigned seed = 1; seed <= 300; ++seed) {
                fPayoutBalance[0] = BAND_BALANCE[nBand];
                SeedRandom(seed);
                ASSERT_TRUE(SetUpGameLevels(lGames));
                int nNext = rand();
                ASSERT_TRUE(ClearGameLevels());
                ASSERT_EQ(1u, allowed.count(wGameLevels[LEVEL_SLOT_LIVES]))
                    << "band " << nBand << " games " << lGames << " seed " << seed;
                ASSERT_EQ(wGameLevels[LEVEL_SLOT_LIVES], wGameLevels[LEVEL_SLOT_PASSES]);
                ASSERT_EQ(DrawAfter(seed, bStepPossible ? 3 : 2), nNext)
                    << "draws used, band " << nBand << " games " << lGames << " seed " << seed;
                seen.insert(wGameLevels[LEVEL_SLOT_LIVES]);
            }
            EXPECT_EQ(allowed, seen) << "band " << nBand << " games " << lGames;
        }
    }
}

TEST_F(PayoutTest, LevelsAreSetOncePerGame)
{
    EXPECT_FALSE(ClearGameLevels()) << "nothing set yet";
    fPayoutBalance[0] = BAND_BALANCE[6];
    SeedRandom(7);
    ASSERT_TRUE(SetUpGameLevels(0));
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
    EXPECT_FALSE(ClearGameLevels());
}

}  // namespace
