// The game's draws are the C library generator's, reduced as the rules
// expect: a seeded run repeats the same Random and Chance results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/random.h"

namespace {

std::vector<int> DrawRaw(uint32_t lSeed, size_t nCount)
{
    srand(lSeed);
    std::vector<int> raw(nCount);
    for (int& r : raw)
        r = rand();
    return raw;
}

TEST(RandomNumbers, FollowTheSeededGenerator)
{
    // 0 is taken as 1, so Random(0) and Random(1) are always 0.
    const uint32_t RANGES[] = {0, 1, 3, 4, 6, 100};
    std::vector<int> raw = DrawRaw(7, 600);
    SeedRandom(7);
    for (size_t i = 0; i < raw.size(); ++i) {
        uint32_t n = RANGES[i % 6];
        EXPECT_EQ(static_cast<uint32_t>(raw[i]) % (n == 0 ? 1 : n), Random(n)) << "draw " << i << " of " << n;
    }
}

TEST(RandomNumbers, ChanceIsOneDrawBelowThePercentage)
{
    const int32_t PERCENTAGES[] = {0, 1, 30, 99, 100};
    std::vector<int> raw = DrawRaw(11, 500);
    SeedRandom(11);
    for (size_t i = 0; i < raw.size(); ++i) {
        int32_t lPercent = PERCENTAGES[i % 5];
        EXPECT_EQ(raw[i] % 100 < lPercent, Chance(lPercent)) << "draw " << i << " at " << lPercent << "%";
    }
}

}  // namespace
