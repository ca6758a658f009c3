// Clock routines at virtual time, wrap-around included.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.h"
#include "platform/window.h"
#include "room/virtual/machine_room.h"
#include "shell/clock_routines.h"
#include "shell/countdown.h"
#include "shell/main_window.h"
#include "shell/touch_input.h"

namespace {

const uint32_t NEAR_WRAP = 0xFFFFFFFFu - 4;  // 2^32 - 5 ms

class ClockTest : public ::testing::TestWithParam<uint32_t>
{
protected:
    void SetUp() override
    {
        RunWithoutDisplay(true);
        ClearTouchScript();
        nTouchX = nTouchY = -1;
    }
    void TearDown() override
    {
        ClearTouchScript();
        UseRealClock();
    }
    // Frozen clock, moved by hand.
    void Freeze() { UseVirtualClock(GetParam(), 0); }
    // Running clock: each read moves it 1 ms.
    void Run() { UseVirtualClock(GetParam(), 1); }
    uint32_t Elapsed() { return PeekVirtualClock() - GetParam(); }
};

TEST(HasClockReached, ComparesAcrossTheWrap)
{
    struct Case
    {
        uint32_t now, deadline;
        bool reached;
    } cases[] = {
        {0, 0, true},           {5, 4, true},          {4, 5, false},
        {2, NEAR_WRAP, true},   {NEAR_WRAP, 2, false}, {0xFFFFFFFFu, 0, false},
        {0, 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reached, HasClockReached(c.now, c.deadline)) << c.now << " vs " << c.deadline;
}

TEST_P(ClockTest, DeadlineHoldsUntilItsMoment)
{
    Freeze();
    uint32_t t;
    SetDeadline(&t, 10);
    EXPECT_FALSE(DeadlinePassed(t));
    AdvanceVirtualClock(9);
    EXPECT_FALSE(DeadlinePassed(t));
    AdvanceVirtualClock(1);
    EXPECT_TRUE(DeadlinePassed(t));
}

TEST_P(ClockTest, DelayLastsItsTimeAndRecordsTouches)
{
    Run();
    ScriptTouchAt(GetParam() + 100, 10, 20);
    Delay(1000);
    EXPECT_GE(Elapsed(), 1000u);
    EXPECT_LT(Elapsed(), 1010u);
    EXPECT_EQ(10, nTouchX) << "touches during a delay stay pending";
    EXPECT_EQ(20, nTouchY);
}

TEST_P(ClockTest, WaitOrTouchEndsAtATouchAndLeavesItPending)
{
    Run();
    ScriptTouchAt(GetParam() + 300, 5, 6);
    WaitOrTouch(1000);
    EXPECT_GE(Elapsed(), 300u);
    EXPECT_LT(Elapsed(), 320u);
    EXPECT_EQ(5, nTouchX);

    nTouchX = nTouchY = -1;
    uint32_t tBefore = PeekVirtualClock();
    WaitOrTouch(1000);
    EXPECT_GE(PeekVirtualClock() - tBefore, 1000u);
    EXPECT_EQ(-1, nTouchX);
}

TEST_P(ClockTest, WaitOrTouchDiscardsEarlierTouches)
{
    Run();
    nTouchX = 1;
    nTouchY = 1;
    WaitOrTouch(50);
    EXPECT_EQ(-1, nTouchX);
}

TEST_P(ClockTest, WaitFlushingDiscardsEveryTouch)
{
    Run();
    ScriptTouchAt(GetParam() + 50, 1, 1);
    ScriptTouchAt(GetParam() + 190, 2, 2);
    WaitFlushing(200);
    EXPECT_GE(Elapsed(), 200u);
    EXPECT_LT(Elapsed(), 260u);
    EXPECT_EQ(-1, nTouchX);
}

// The waits block in the operating system only on the real clock: on a
// jumping one each ends at once at its deadline, the rules page's wait
// (which reads DeadlinePassed, not the jumping test) too, where it used to
// spin for ever.
TEST_P(ClockTest, WaitsOnAJumpingClockEndAtOnceAtTheirDeadlines)
{
    UseJumpingVirtualClock(GetParam());
    Delay(1000);
    EXPECT_EQ(1000u, Elapsed());
    WaitOrTouch(500);
    EXPECT_EQ(1500u, Elapsed());
    uint32_t tDeadline = PeekVirtualClock() + 20000;
    PumpMessagesUntil(tDeadline, [] { return false; });
    EXPECT_EQ(21500u, Elapsed());
    ScriptTouchAt(GetParam() + 21600, 3, 4);
    PumpMessagesUntil(PeekVirtualClock() + 20000, [] { return nTouchX >= 0; });
    EXPECT_EQ(3, nTouchX) << "a touch due meanwhile is still taken";
}

// A blocking wait on the stepping clock reads it no more than the spinning
// one did, so every animation's frames fall where they always have.
TEST_P(ClockTest, WindowWaitLeavesASteppingClockAlone)
{
    Run();
    EXPECT_FALSE(WaitForWindowEvent(GetParam() + 5000));
    EXPECT_EQ(0u, Elapsed());
}

TEST_P(ClockTest, RampRunsFromZeroToItsMaximum)
{
    Freeze();
    RampStart(0);
    EXPECT_EQ(100u, RampValue(100));
    EXPECT_TRUE(RampDone());

    RampStart(800);
    AdvanceVirtualClock(400);
    EXPECT_EQ(50u, RampValue(100));
    EXPECT_FALSE(RampDone());
    AdvanceVirtualClock(500);
    // Time ran out between frames: one more frame with the full value.
    EXPECT_FALSE(RampDone());
    EXPECT_EQ(100u, RampValue(100));
    EXPECT_TRUE(RampDone());
}

TEST_P(ClockTest, CountdownReadsAndDialFrames)
{
    Freeze();
    TimerStart(15000, true);
    EXPECT_EQ(15000, TimerRemaining()) << "never run: its full length";
    TimerRun();
    AdvanceVirtualClock(500);
    EXPECT_EQ(14, TimerDialFrame()) << "14.5 s left";
    AdvanceVirtualClock(13700);
    EXPECT_EQ(800, TimerRemaining());
    EXPECT_EQ(0, TimerDialFrame()) << "whole seconds, truncated";
    AdvanceVirtualClock(810);
    EXPECT_EQ(-10, TimerRemaining()) << "the first read past the end may be negative";
    EXPECT_EQ(0, TimerRemaining());
    EXPECT_EQ(0, TimerDialFrame());
}

TEST_P(ClockTest, CountdownPausesAndFreezes)
{
    Freeze();
    TimerStart(15000, true);
    TimerRun();
    AdvanceVirtualClock(2000);
    TimerPause();
    AdvanceVirtualClock(5000);
    EXPECT_EQ(13000, TimerRemaining());
    TimerRun();
    AdvanceVirtualClock(1000);
    TimerFreeze();
    // The frozen reading counts from the full length since the last run.
    EXPECT_EQ(14000, TimerRemaining());
    AdvanceVirtualClock(3000);
    EXPECT_EQ(14000, TimerRemaining());
}

INSTANTIATE_TEST_SUITE_P(Start, ClockTest, ::testing::Values(1000u, NEAR_WRAP));

TEST(SleepUntilClock, NeverWakesBeforeTheDeadline)
{
    UseRealClock();
    for (uint32_t lAhead : {0u, 1u, 2u, 7u, 15u}) {
        uint32_t tDeadline = ReadClockMs() + lAhead;
        SleepUntilClock(tDeadline);
        EXPECT_TRUE(HasClockReached(ReadClockMs(), tDeadline)) << lAhead << " ms ahead";
    }
    SleepUntilClock(ReadClockMs() - 5);  // passed already: returns at once

    // The stepping virtual clock moves only when read: a sleep would never end.
    UseVirtualClock(5000, 1);
    SleepUntilClock(6000);
    EXPECT_EQ(5000u, PeekVirtualClock());
    UseRealClock();
}

// Without a display the presses come from the script, asked on every poll:
// a wait on the real clock still looks every millisecond, not only at its
// deadline.
TEST(WaitOrTouch, SeesAScriptedTouchOnTheRealClockWithoutADisplay)
{
    RunWithoutDisplay(true);
    UseRealClock();
    ClearTouchScript();
    uint32_t tStart = ReadClockMs();
    ScriptTouchAt(tStart + 20, 7, 8);
    WaitOrTouch(2000);
    uint32_t lTook = ReadClockMs() - tStart;
    EXPECT_EQ(7, nTouchX);
    EXPECT_GE(lTook, 20u);
    EXPECT_LT(lTook, 1000u);
    ClearTouchScript();
    nTouchX = nTouchY = -1;
}

TEST(AngleBetween, GivesTheDirectionOnScreen)
{
    EXPECT_FLOAT_EQ(0.0f, AngleBetween(0, 0, 10, 0));
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI / 2), AngleBetween(0, 0, 0, 10)) << "y grows downwards";
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI), AngleBetween(10, 0, 0, 0));
}

}  // namespace
