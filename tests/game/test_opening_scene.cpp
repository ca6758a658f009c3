// The opening of a game: the taut rope, the banner pulse, the strain, the
// hold on the banner and the wait after it, with and without touches.
#include <gtest/gtest.h>

#include "game/contest.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "presentation/image_list.h"
#include "room/virtual/machine_room.h"
#include "sound/sound_table.h"
#include "tests/game/contest_fixture.h"

namespace {

class OpeningSceneTest : public ContestFixture
{
protected:
    // The main rope's frame in a frame (the first rope call) and the front
    // man's pose.
    int32_t RopeFrame(const ShownFrame& f) { return SheetFrame(CallsOf(f, imgRope).at(0), IMAGE_ROPE); }
    int32_t Pose(const ShownFrame& f) { return SheetFrame(CallsOf(f, imgGoodGeezer).at(0), IMAGE_GOOD_GEEZER); }

    // The hold's frames: the slack rope and the last pose, after the
    // banner's last frame; the frames after it belong to the last wait.
    struct Parts
    {
        size_t lBannerLast = 0;
        size_t lHoldFirst = 0;
        size_t lHoldEnd = 0;  // first frame after the hold
    };
    Parts Split()
    {
        Parts p;
        // The pulse's thirteen; the hold draws the banner once more.
        std::vector<size_t> banner = FramesShowing(imgTakethestrain);
        p.lBannerLast = banner.size() < 13 ? 0 : banner[12];
        p.lHoldFirst = p.lBannerLast + 1;
        while (p.lHoldFirst < frames.size() &&
               !(RopeFrame(frames[p.lHoldFirst]) == 0 && Pose(frames[p.lHoldFirst]) == 3))
            ++p.lHoldFirst;
        p.lHoldEnd = p.lHoldFirst;
        while (p.lHoldEnd < frames.size() && Pose(frames[p.lHoldEnd]) == 3)
            ++p.lHoldEnd;
        return p;
    }
};

TEST_F(OpeningSceneTest, RopeBannerStrainAndHold)
{
    StartSession(2, 30);
    ClearFrames();
    const uint32_t tStart = PeekVirtualClock();
    PlayOpeningScene();
    const uint32_t tEnd = PeekVirtualClock();

    const std::vector<uint8_t> sounds = Sounds();
    EXPECT_EQ((std::vector<uint8_t>{SOUND_GLASS_DOWN, SOUND_PRESS, SOUND_STRAIN}), sounds);

    // The first imgture: the taut rope, drawn under the band and again
    // with it; then a second of the contest with the taut rope.
    ASSERT_FALSE(frames.empty());
    std::vector<SpriteDrawCall> ropes = CallsOf(frames[0], imgRope);
    ASSERT_GE(ropes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(1, SheetFrame(ropes[i], IMAGE_ROPE));
        EXPECT_EQ(233, ropes[i].x);
        EXPECT_EQ(194, ropes[i].y);
    }
    std::vector<size_t> banner = FramesShowing(imgTakethestrain);
    ASSERT_EQ(14u, banner.size()) << "thirteen of the pulse, one as the hold starts";
    banner.pop_back();
    EXPECT_GE(frames[banner[0]].tShown - frames[0].tShown, 1000u);
    for (size_t i = 0; i < banner[0]; ++i)
        EXPECT_EQ(1, RopeFrame(frames[i]));
    for (size_t k = 0; k < banner.size(); ++k) {
        const SpriteDrawCall call = CallsOf(frames[banner[k]], imgTakethestrain)[0];
        EXPECT_EQ(k % 2 == 1 ? 0.96f : 1.0f, call.fScaleX);
    }
    // Between the banner's frames, 20 ms of the contest with the taut rope.
    for (size_t i = banner[0]; i <= banner.back(); ++i)
        if (!Shows(frames[i], imgTakethestrain))
            EXPECT_EQ(1, RopeFrame(frames[i]));

    // The strain: taut rope, poses rising to 3; then the hold on the slack
    // rope for 1200 ms, then half a second of the contest at rest.
    Parts p = Split();
    ASSERT_LT(p.lHoldFirst, frames.size());
    int32_t lPose = 0;
    for (size_t i = p.lBannerLast + 1; i < p.lHoldFirst; ++i) {
        EXPECT_EQ(1, RopeFrame(frames[i]));
        EXPECT_GE(Pose(frames[i]), lPose);
        lPose = Pose(frames[i]);
        EXPECT_FALSE(Shows(frames[i], imgTakethestrain)) << "the strain redraws the teams' rows only";
        EXPECT_TRUE(Shows(frames[p.lHoldFirst], imgTakethestrain));
    }
    EXPECT_EQ(3, lPose);
    ASSERT_LT(p.lHoldEnd, frames.size());
    EXPECT_NEAR(1200.0, static_cast<double>(frames[p.lHoldEnd].tShown - frames[p.lHoldFirst].tShown), 40.0);
    for (size_t i = p.lHoldEnd; i < frames.size(); ++i) {
        EXPECT_EQ(0, RopeFrame(frames[i]));
        EXPECT_EQ(0, Pose(frames[i]));
    }
    EXPECT_NEAR(500.0, static_cast<double>(tEnd - frames[p.lHoldEnd].tShown), 40.0);
    EXPECT_GT(tEnd - tStart, 1000u + 13u * 20u + 600u + 1200u + 500u);
}

TEST_F(OpeningSceneTest, ATouchEndsTheHoldAndTheWaitDiscardsIt)
{
    StartSession(1, 30);
    ClearFrames();
    // Touches: one 300 ms into the hold, another 200 ms after it.
    uint32_t tHoldSeen = 0, tFirst = 0, tSecond = 0;
    SetTouchSource([&](int* pX, int* pY) {
        uint32_t t = PeekVirtualClock();
        if (tHoldSeen == 0 && !frames.empty() && !FramesShowing(imgTakethestrain).empty()) {
            const ShownFrame& last = frames.back();
            if (!Shows(last, imgTakethestrain) && SheetFrame(CallsOf(last, imgRope).at(0), IMAGE_ROPE) == 0 &&
                SheetFrame(CallsOf(last, imgGoodGeezer).at(0), IMAGE_GOOD_GEEZER) == 3)
                tHoldSeen = t;
        }
        bool bPress = false;
        if (tHoldSeen != 0 && tFirst == 0 && t >= tHoldSeen + 300)
            bPress = true, tFirst = t;
        else if (tFirst != 0 && tSecond == 0 && t >= tFirst + 200)
            bPress = true, tSecond = t;
        *pX = 400;
        *pY = 300;
        return bPress;
    });
    PlayOpeningScene();
    const uint32_t tEnd = PeekVirtualClock();
    ClearTouchScript();

    ASSERT_NE(0u, tSecond) << "both touches made";
    Parts p = Split();
    ASSERT_LT(p.lHoldEnd, frames.size());
    EXPECT_LT(frames[p.lHoldEnd].tShown - tFirst, 40u) << "the hold ends at the touch";
    EXPECT_GE(tEnd, tSecond) << "the first touch did not end the last wait";
    EXPECT_LT(tEnd - tSecond, 40u) << "the second one did";
}

}  // namespace
