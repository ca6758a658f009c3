#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/test_seam.h"
#include "shell/clock_routines.h"

TEST(ClockReached, WrapAround)
{
    EXPECT_TRUE(ClockReached(5, 0xFFFFFFFBu));
    EXPECT_FALSE(ClockReached(0xFFFFFFFBu, 5));
}
