// The button wait's own rules: edges, last button wins, pending touches,
// the idle end and the screen's part of each pass.
#include <gtest/gtest.h>

#include "game/answer_buttons.h"
#include "menus/menu_buttons.h"
#include "platform/window.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"
#include "shell/main_window.h"

namespace {

int nPasses = 0;
int nRefuse = -1;

int CountingPass(int nHit)
{
    ++nPasses;
    return nHit == nRefuse ? -1 : nHit;
}

class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunWithoutDisplay(true);
        OpenMainWindow();
        UseVirtualClock(5000, 1);
        ClearTouchScript();
        nPasses = 0;
        nRefuse = -1;
    }
    void TearDown() override
    {
        ClearTouchScript();
        UseRealClock();
    }
    const ButtonSet setMenuLike = {MenuButtons, true, CountingPass};
    const ButtonSet setAnswerLike = {AnswerButtons, false, CountingPass};
};

TEST_F(ButtonTest, TouchesAtTheEdges)
{
    struct Case
    {
        int x, y, result;
    } cases[] = {
        {26, 461, 0}, {141, 576, 0}, {142, 461, -1}, {25, 461, -1}, {26, 577, -1},
        {77, 368, 1}, {158, 449, 1}, {663, 461, 2},  {778, 576, 2}, {779, 576, -1},
    };
    for (const Case& c : cases) {
        ArmButtons(&setMenuLike);
        nTouchX = static_cast<int16_t>(c.x);
        nTouchY = static_cast<int16_t>(c.y);
        EXPECT_EQ(c.result, PollButtons(&setMenuLike)) << c.x << "," << c.y;
        if (c.result == -1)
            EXPECT_EQ(c.x, nTouchX) << "a touch outside every button stays pending";
        else
            EXPECT_EQ(-1, nTouchX) << "a pressed button consumes the touch";
    }
}

TEST_F(ButtonTest, TouchesBeforeArmingAreDiscarded)
{
    nTouchX = 30;
    nTouchY = 470;
    ScriptTouchAt(0, 30, 470);  // queued before the wait began
    ArmButtons(&setMenuLike);
    EXPECT_EQ(-1, PollButtons(&setMenuLike));
}

TEST_F(ButtonTest, MenuIdlesOutAfterThirtySecondsExactly)
{
    uint32_t tArmed = PeekVirtualClock();
    ArmButtons(&setMenuLike);
    int r = -1;
    uint32_t tNow = 0;
    while (r == -1) {
        tNow = PeekVirtualClock();
        r = PollButtons(&setMenuLike);
    }
    EXPECT_EQ(0, r);
    EXPECT_GE(tNow - tArmed, 30000u - 2);
    EXPECT_LE(tNow - tArmed, 30000u + 2);
}

TEST_F(ButtonTest, IdleEndWinsOverATouch)
{
    ArmButtons(&setMenuLike);
    AdvanceVirtualClock(BUTTON_IDLE_MS);
    nTouchX = 700;
    nTouchY = 500;
    EXPECT_EQ(0, PollButtons(&setMenuLike)) << "whatever was touched";
}

TEST_F(ButtonTest, AnswerWaitHasNoIdleEnd)
{
    ArmButtons(&setAnswerLike);
    AdvanceVirtualClock(10 * BUTTON_IDLE_MS);
    EXPECT_EQ(-1, PollButtons(&setAnswerLike));
    ScriptTouchAt(PeekVirtualClock(), 600, 600);
    EXPECT_EQ(3, PollButtons(&setAnswerLike)) << "D reaches down to y 601";
}

TEST_F(ButtonTest, ScreenRefusalAndWaitForButton)
{
    nRefuse = 2;
    uint32_t t0 = PeekVirtualClock();
    ScriptTouchAt(t0 + 100, 700, 500);  // Start, refused by the screen
    ScriptTouchAt(t0 + 200, 100, 400);  // Rules
    EXPECT_EQ(1, WaitForButton(&setMenuLike));
    EXPECT_GT(nPasses, 2);
}

}  // namespace
