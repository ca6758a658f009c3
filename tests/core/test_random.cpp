// The game's draws are the C library generator's, reduced as the rules
// expect: a seeded run repeats the same Random and Chance results.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "core/random.h"

namespace {

// glibc's rand() after srand(1), as the library publishes it: written down
// here, not drawn by the test.
const uint32_t GLIBC_AFTER_SEED_1[] = {1804289383, 846930886,  1681692777, 1714636915, 1957747793, 424238335,
                                       719885386,  1649760492, 596516649,  1189641421, 1025202362, 1350490027};

// A range above RAND_MAX passes the draw through as it is.
const uint32_t WHOLE_RANGE = 0x80000000u;

TEST(RandomNumbers, SeedingStartsTheCLibrarySequence)
{
    SeedRandom(1);
    for (uint32_t lRaw : GLIBC_AFTER_SEED_1)
        EXPECT_EQ(lRaw, Random(WHOLE_RANGE));
}

// One draw per call, whatever the range, reduced to the remainder; 0 is
// taken as 1. The results of the sequence above.
TEST(RandomNumbers, EachCallTakesOneDrawReducedToItsRange)
{
    const struct
    {
        uint32_t n;
        uint32_t lExpected;
    } DRAWS[] = {{6, 1}, {4, 2}, {3, 0}, {100, 15}, {1, 0}, {0, 0}, {2, 0}, {7, 2}, {100, 49}, {4, 1}, {3, 2}, {6, 1}};
    SeedRandom(1);
    for (size_t i = 0; i < std::size(DRAWS); ++i)
        EXPECT_EQ(DRAWS[i].lExpected, Random(DRAWS[i].n)) << "draw " << i << " of " << DRAWS[i].n;
}

TEST(RandomNumbers, ChanceIsOneDrawBelowThePercentage)
{
    // The draws above are 83, 86, 77, 15, 93, 35, 86, 92, 49, 21, 62, 27 in
    // 100: each percentage sits on one side of its draw.
    const struct
    {
        int32_t lPercent;
        bool bExpected;
    } DRAWS[] = {{83, false}, {87, true},  {78, true}, {15, false}, {100, true}, {0, false},
                 {87, true},  {92, false}, {50, true}, {1, false},  {63, true},  {27, false}};
    SeedRandom(1);
    for (size_t i = 0; i < std::size(DRAWS); ++i)
        EXPECT_EQ(DRAWS[i].bExpected, Chance(DRAWS[i].lPercent)) << "draw " << i << " at " << DRAWS[i].lPercent << "%";
}

TEST(RandomNumbers, ASeededRunRepeatsAndStaysInRange)
{
    const uint32_t RANGES[] = {0, 1, 3, 4, 6, 100};
    std::vector<uint32_t> first;
    SeedRandom(7);
    for (int i = 0; i < 600; ++i)
        first.push_back(Random(RANGES[i % 6]));
    SeedRandom(7);
    for (int i = 0; i < 600; ++i) {
        uint32_t n = RANGES[i % 6];
        uint32_t r = Random(n);
        EXPECT_EQ(first[i], r) << "draw " << i;
        EXPECT_LT(r, n == 0 ? 1 : n) << "draw " << i;
    }
    // Never, always.
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(Chance(0));
        EXPECT_TRUE(Chance(100));
    }
}

}  // namespace
