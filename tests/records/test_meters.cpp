#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "records/meters.h"

namespace {

TEST(Meters, CountOnlyValidIdsAndAddSignedValues)
{
    memset(lMeters, 0, sizeof lMeters);
    IncrementMeter(0);
    IncrementMeter(39);
    IncrementMeter(40);
    IncrementMeter(-1);
    IncrementMeter(INT16_MAX);
    AddToMeter(40, 5);
    AddToMeter(-1, 5);
    AddToMeter(37, 125);
    AddToMeter(25, 300);
    AddToMeter(25, -100);
    AddToMeter(24, INT16_MIN);
    int32_t lExpected[METER_COUNT] = {};
    lExpected[0] = 1;
    lExpected[39] = 1;
    lExpected[37] = 125;
    lExpected[25] = 200;
    lExpected[24] = INT16_MIN;
    for (int i = 0; i < METER_COUNT; ++i)
        EXPECT_EQ(lExpected[i], lMeters[i]) << "meter " << i;
    EXPECT_EQ(1, GetGamesPlayed());
}

TEST(Meters, WrapAtThe32BitLimitWithoutOverflowing)
{
    lMeters[9] = INT32_MAX;
    IncrementMeter(9);
    EXPECT_EQ(INT32_MIN, lMeters[9]);
    lMeters[10] = INT32_MIN;
    AddToMeter(10, -1);
    EXPECT_EQ(INT32_MAX, lMeters[10]);
}

}  // namespace
