// The closing scenes: the win scene's clip, roll-in, pulse, closing frame,
// payment and hold; the game-over clip and its hold; the cut from the game's
// last picture into either clip.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/screen.h"
#include "credit/credit_link.h"
#include "game/contest.h"
#include "game/end_scenes.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "presentation/display.h"
#include "presentation/image_list.h"
#include "room/virtual/machine_room.h"
#include "sound/sound_table.h"
#include "tests/game/contest_fixture.h"
#include "tests/support/scripted_credit_server.h"

namespace {

class EndScenesTest : public ContestFixture
{
protected:
    void SetUp() override
    {
        ContestFixture::SetUp();
        server.UseModel(0, 0);
        server.Attach();
        ASSERT_TRUE(CreateCreditSocket());
        ASSERT_TRUE(ConnectCreditService());
        server.ClearRequests();
    }
    void TearDown() override
    {
        CloseCreditSocket();
        ContestFixture::TearDown();
    }

    // The frames that show the coin, and the clip's frames before them.
    std::vector<size_t> CoinFrames() { return FramesShowing(imgWinValues); }

    ScriptedCreditServer server;
};

// Mean difference of the channels of two kept frames within an area, 0 to 255.
double MeanDifference(const ShownFrame& a, const ShownFrame& b, const Rect& area)
{
    double lfSum = 0;
    for (int32_t y = area.lTop; y < area.lBottom; ++y)
        for (int32_t x = area.lLeft; x < area.lRight; ++x) {
            uint32_t p = a.pixels.at(static_cast<size_t>(y) * 800 + x),
                     q = b.pixels.at(static_cast<size_t>(y) * 800 + x);
            for (int nShift = 0; nShift < 24; nShift += 8)
                lfSum += std::abs(static_cast<int>((p >> nShift) & 0xFF) - static_cast<int>((q >> nShift) & 0xFF));
        }
    return lfSum / (3.0 * (area.lRight - area.lLeft) * (area.lBottom - area.lTop));
}

struct PrizeCase
{
    int32_t lPrize;
    int32_t lCoinFrame;
    std::vector<std::string> requests;
};

TEST_F(EndScenesTest, WinSceneRollsThePrizeInPulsesItAndPaysIt)
{
    const PrizeCase cases[] = {
        {500, 5, {"BGET", "BADD,500"}},
        {100, 1, {"BGET", "BADD,100"}},
        {200, 2, {"BGET", "BADD,200"}},
    };
    for (const PrizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "prize " << c.lPrize);
        StartSession(1, 0);
        ClearFrames();
        server.ClearRequests();
        WinScene(c.lPrize);
        const uint32_t tEnd = PeekVirtualClock();

        std::vector<size_t> coin = CoinFrames();
        ASSERT_EQ(23u + 15u + 1u, coin.size());
        ASSERT_GT(coin[0], 10u) << "the clip plays first";
        for (size_t i = 0; i < coin[0]; ++i)
            EXPECT_TRUE(frames[i].sprites.empty()) << "clip frame " << i;
        for (size_t k = 0; k < coin.size(); ++k) {
            const ShownFrame& f = frames[coin[k]];
            EXPECT_EQ(coin[0] + k, coin[k]);
            std::vector<SpriteDrawCall> back = CallsOf(f, imgFinalWinFrame);
            ASSERT_EQ(1u, back.size());
            EXPECT_EQ(0, back[0].x);
            EXPECT_EQ(k == coin.size() - 1, back[0].bAlpha) << "keyed but for the last frame";
            SpriteDrawCall value = CallsOf(f, imgWinValues).at(0);
            EXPECT_EQ(c.lCoinFrame, SheetFrame(value, IMAGE_WIN_VALUES));
            if (k < 23) {
                // Rolling in: 20 pixels and 20 degrees a frame.
                EXPECT_EQ(-114 + 20 * static_cast<int32_t>(k), value.x);
                EXPECT_EQ(20.0f * static_cast<float>(k), value.fAngle);
                EXPECT_EQ(412, value.y);
            } else if (k < 38) {
                // The pulse, starting and ending at full size.
                const bool bSmall = (k - 23) % 2 == 1;
                EXPECT_EQ(bSmall ? 0.94f : 1.0f, value.fScaleX);
                EXPECT_EQ(bSmall ? 343 + 3 : 343, value.x);
                EXPECT_EQ(bSmall ? 412 + 3 : 412, value.y);
                EXPECT_EQ(0.0f, value.fAngle);
            } else {
                EXPECT_EQ(343, value.x);
                EXPECT_EQ(1.0f, value.fScaleX);
                EXPECT_EQ(0.0f, value.fAngle);
            }
        }
        SpriteDrawCall last = CallsOf(frames[coin[22]], imgWinValues)[0];
        EXPECT_EQ(326, last.x);
        EXPECT_EQ(440.0f, last.fAngle);

        EXPECT_EQ(c.requests, server.Requests());
        EXPECT_NEAR(5000.0, static_cast<double>(tEnd - frames.back().tShown), 30.0);
        EXPECT_EQ((std::vector<uint8_t>{SOUND_BIKE, SOUND_PRESS}), Sounds());
    }
}

TEST_F(EndScenesTest, ATouchDuringTheRollInLeavesTheHoldWhole)
{
    StartSession(1, 0);
    ClearFrames();
    bool bTouched = false;
    SetTouchSource([&](int* pX, int* pY) {
        if (bTouched || CoinFrames().size() != 5)
            return false;
        bTouched = true;
        *pX = 400;
        *pY = 300;
        return true;
    });
    WinScene(300);
    const uint32_t tEnd = PeekVirtualClock();
    ClearTouchScript();
    EXPECT_TRUE(bTouched);
    EXPECT_EQ(23u + 15u + 1u, CoinFrames().size());
    EXPECT_NEAR(5000.0, static_cast<double>(tEnd - frames.back().tShown), 30.0);
    EXPECT_EQ((std::vector<std::string>{"BGET", "BADD,300"}), server.Requests());
}

TEST_F(EndScenesTest, GameOverHoldsTheClipsLastFrameForUpToASecond)
{
    for (bool bTouch : {false, true}) {
        SCOPED_TRACE(bTouch ? "touched after the clip" : "untouched");
        StartSession(0, 20);
        ClearFrames();
        uint32_t tTouch = 0;
        const uint32_t tStart = PeekVirtualClock();
        if (bTouch)
            SetTouchSource([&](int* pX, int* pY) {
                // 300 ms after the clip's 4 seconds.
                if (tTouch != 0 || PeekVirtualClock() < tStart + 4300)
                    return false;
                tTouch = PeekVirtualClock();
                *pX = 400;
                *pY = 300;
                return true;
            });
        GameOverScene();
        const uint32_t tEnd = PeekVirtualClock();
        ClearTouchScript();

        ASSERT_GT(frames.size(), 100u) << "the clip's frames";
        for (const ShownFrame& f : frames)
            EXPECT_TRUE(f.sprites.empty());
        const uint32_t lHold = tEnd - frames.back().tShown;
        if (bTouch) {
            ASSERT_NE(0u, tTouch);
            EXPECT_LT(tEnd - tTouch, 10u);
            EXPECT_LT(lHold, 1000u);
        } else {
            EXPECT_NEAR(1000.0, static_cast<double>(lHold), 30.0);
        }
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_TRUE(Sounds().empty());
    }
}

// The game's last fall, then its end scene: the first frame of the scene is
// the game's last picture, and the win plan strip and the prize box fade
// into the clip a little at every frame instead of vanishing at once. The
// game-over clip takes up after the fall: no man stands on our cliff again.
TEST_F(EndScenesTest, EachClipCrossesFromTheGamesLastPicture)
{
    const Rect strip = WIN_PLAN_AREA;
    const Rect box = {PRIZE_BOX_POS.x, PRIZE_BOX_POS.y, PRIZE_BOX_POS.x + GetPictureWidth(IMAGE_PRIZE_BOX),
                      PRIZE_BOX_POS.y + GetPictureHeight(IMAGE_PRIZE_BOX)};
    // Where our front man stands (a man is 85 wide), down to the low cloud's
    // row.
    const Rect frontMan = {PlayerPos[0].x, PlayerPos[0].y, PlayerPos[0].x + 85, CLOUD3_START.y};
    // The scene's first 0.9 s, past the cross's half second.
    const size_t nKept = 60;
    for (bool bWon : {true, false}) {
        SCOPED_TRACE(bWon ? "won" : "lost");
        StartSession(bWon ? 3 : 1, bWon ? 1 : 20);
        if (bWon)
            TugWon();
        else
            TugLost();
        ClearFrames();
        KeepPixels(nKept + 1);
        // The game's last picture, shown once more to keep it.
        PresentFrame();
        if (bWon) {
            GameSession.lOpponents = 0;
            WinScene(100);
        } else {
            GameSession.lLives = 0;
            GameOverScene();
        }
        ASSERT_GT(frames.size(), nKept);
        const ShownFrame& last = frames[0];
        EXPECT_LT(MeanDifference(last, frames[1], SCREEN_RECT), 1.0) << "the clip opens on the game's picture";
        for (size_t k = 1; k <= nKept; ++k) {
            EXPECT_LT(MeanDifference(frames[k - 1], frames[k], strip), 10.0) << "the strip jumps at frame " << k;
            EXPECT_LT(MeanDifference(frames[k - 1], frames[k], box), 10.0) << "the prize box jumps at frame " << k;
            if (!bWon)
                EXPECT_LT(MeanDifference(last, frames[k], frontMan), 6.0) << "a man on our cliff at frame " << k;
        }
        EXPECT_GT(MeanDifference(last, frames[nKept], strip), 30.0) << "the clip's own picture by the end";
    }
}

}  // namespace
