// The closing scenes: the win scene's clip, roll-in, pulse, closing frame,
// payment and hold; the game-over clip and its hold.
#include <gtest/gtest.h>

#include "credit/credit_link.h"
#include "game/end_scenes.h"
#include "game/game_pictures.h"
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

}  // namespace
