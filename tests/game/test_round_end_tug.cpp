// The end-of-round bonus: which of pass, man and free fall it gives, and
// what each changes; the banner pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/random.h"
#include "game/contest.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "presentation/image_list.h"
#include "presentation/image_surface.h"
#include "room/virtual/machine_room.h"
#include "shell/clock_routines.h"
#include "sound/sound_table.h"
#include "tests/game/contest_fixture.h"
#include "tools/staging/staged_session.h"

namespace {

enum Outcome
{
    GIVES_PASS,
    GIVES_MAN,
    GIVES_FALL,
};

struct BonusCase
{
    int32_t lRound;
    int32_t lLives;
    int32_t lPasses;
    bool bPassDrawn;
    bool bManDrawn;
    Outcome expected;
};

class RoundEndTugTest : public ContestFixture
{
protected:
    // The smallest rectangle that holds every pixel of the picture with any
    // opacity, drawn with its top left at the point.
    static Rect OpaqueRect(const ImageSurface* pImage, LayoutPoint at)
    {
        Rect r = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int32_t y = 0; y < pImage->surface.lHeight; ++y)
            for (int32_t x = 0; x < pImage->surface.lWidth; ++x) {
                uint8_t bAlpha = 0;
                ContestFixture::ImagePixel(pImage, x, y, &bAlpha);
                if (bAlpha == 0)
                    continue;
                r = {std::min(r.lLeft, at.x + x), std::min(r.lTop, at.y + y), std::max(r.lRight, at.x + x + 1),
                     std::max(r.lBottom, at.y + y + 1)};
            }
        return r;
    }
};

TEST_F(RoundEndTugTest, GivesAPassAManOrAFreeFall)
{
    const int32_t PASS_CHANCE[] = {0, 0, 50, 60, 70};
    const BonusCase cases[] = {
        {2, 1, 2, true, false, GIVES_PASS},  {4, 2, 5, true, false, GIVES_PASS},  // five is the most
        {3, 2, 1, false, true, GIVES_MAN},   {3, 3, 1, false, true, GIVES_FALL},  // never a fourth man
        {3, 1, 0, false, false, GIVES_FALL}, {4, 2, 0, false, false, GIVES_FALL},
    };
    for (const BonusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << c.lRound << ", " << c.lLives << " men, case " << c.expected);
        StartSession(c.lLives, 30 - 10);
        GameSession.lRound = c.lRound;
        GameSession.lPlanStep = 10;
        GameSession.bPasses = static_cast<uint8_t>(c.lPasses);
        ClearFrames();
        SeedRandom(FindRoundEndSeed(PASS_CHANCE[c.lRound], c.bPassDrawn, c.bManDrawn));
        RoundEndTug();

        const std::vector<uint8_t> sounds = Sounds();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(SOUND_PRESS, sounds[0]);
        const int32_t targets[] = {0, 3, 3, 4, 5, 5, 5, 5};
        switch (c.expected) {
        case GIVES_PASS:
            // The box flashes six times, 100 ms a frame, then the pass.
            ASSERT_GE(frames.size(), 12u);
            for (size_t k = 1; k < 12; ++k)
                EXPECT_GE(frames[k].tShown - frames[k - 1].tShown, 100u);
            EXPECT_TRUE(FramesShowing(imgTugger).empty());
            EXPECT_TRUE(FramesShowing(imgTugOff).empty());
            EXPECT_EQ(std::min(c.lPasses + 1, 5), GameSession.bPasses);
            EXPECT_EQ(c.lLives, GameSession.lLives);
            EXPECT_EQ(20, GameSession.lOpponents);
            break;
        case GIVES_MAN:
            EXPECT_EQ(13u, FramesShowing(imgTugger).size());
            EXPECT_TRUE(FramesShowing(imgTugOff).empty());
            EXPECT_EQ(c.lLives + 1, GameSession.lLives);
            EXPECT_EQ(c.lPasses, GameSession.bPasses);
            // The bigger team is drawn at once, for the next screen.
            EXPECT_EQ(static_cast<size_t>(c.lLives + 1), CallsOf(pending, imgGoodGeezer).size());
            break;
        case GIVES_FALL:
            EXPECT_EQ(13u, FramesShowing(imgTugOff).size());
            EXPECT_TRUE(FramesShowing(imgTugger).empty());
            EXPECT_EQ(19u, FramesShowing(imgBadGeezerFall).size());
            EXPECT_EQ(19, GameSession.lOpponents);
            EXPECT_EQ(11, GameSession.lPlanStep);
            EXPECT_EQ(c.lLives, GameSession.lLives);
            break;
        }
        for (int32_t r = 0; r <= ROUND_COUNT; ++r)
            EXPECT_EQ(targets[r] - (c.expected == GIVES_FALL && r == c.lRound ? 1 : 0),
                      GameSession.RoundQuestionTarget[r])
                << "round " << r;
    }
}

TEST_F(RoundEndTugTest, FreeFallOfTheLastOpponentLeavesNone)
{
    StartSession(1, 1);
    GameSession.lRound = 4;
    GameSession.lPlanStep = 29;
    SeedRandom(FindRoundEndSeed(70, false, false));
    RoundEndTug();
    EXPECT_EQ(0, GameSession.lOpponents);
    EXPECT_EQ(30, GameSession.lPlanStep);
    EXPECT_EQ(4, GameSession.RoundQuestionTarget[4]);
}

TEST_F(RoundEndTugTest, BannerPulsesThirteenFramesAndATouchOnlyShortensTheWaits)
{
    uint32_t lUntouched = 0;
    for (bool bTouching : {false, true}) {
        SCOPED_TRACE(bTouching ? "touching throughout" : "untouched");
        StartSession(2, 20);
        GameSession.lRound = 3;
        ClearFrames();
        // A press every 5 ms (one on every poll would never let a flush end).
        uint32_t tLastPress = 0;
        if (bTouching)
            SetTouchSource([&](int* pX, int* pY) {
                if (PeekVirtualClock() - tLastPress < 5)
                    return false;
                tLastPress = PeekVirtualClock();
                *pX = 400;
                *pY = 300;
                return true;
            });
        SeedRandom(FindRoundEndSeed(60, false, true));
        const uint32_t tStart = PeekVirtualClock();
        RoundEndTug();
        const uint32_t lTook = PeekVirtualClock() - tStart;
        ClearTouchScript();

        std::vector<size_t> shown = FramesShowing(imgTugger);
        ASSERT_EQ(13u, shown.size());
        for (size_t k = 0; k < shown.size(); ++k) {
            std::vector<SpriteDrawCall> banner = CallsOf(frames[shown[k]], imgTugger);
            ASSERT_EQ(1u, banner.size());
            EXPECT_TRUE(banner[0].bWholeImage);
            if (k % 2 == 1) {
                EXPECT_EQ(0.96f, banner[0].fScaleX);
                EXPECT_EQ(0.96f, banner[0].fScaleY);
                EXPECT_EQ(151 + 10, banner[0].x);
                EXPECT_EQ(366 + 3, banner[0].y);
            } else {
                EXPECT_EQ(1.0f, banner[0].fScaleX);
                EXPECT_EQ(151, banner[0].x);
                EXPECT_EQ(366, banner[0].y);
            }
        }
        if (bTouching) {
            EXPECT_LT(lTook + 13u * 10u, lUntouched);
        } else {
            lUntouched = lTook;
            // Between the banner's frames the contest goes on for 30 ms.
            EXPECT_GE(lTook, 13u * 30u);
            EXPECT_GT(frames.size(), 2 * shown.size());
        }
    }
}

// The banners are pulsed over the prize box: their ribbon tails keep clear
// of it, at full size (the pulse's smaller frames stand further in).
TEST_F(RoundEndTugTest, TheBannersRibbonsClearThePrizeBox)
{
    const Rect box = OpaqueRect(imgPrizeBox, PRIZE_BOX_POS);
    ASSERT_FALSE(IsRectEmpty(box));
    for (const ImageSurface* pBanner : {imgTugOff, imgTugger}) {
        Rect banner = OpaqueRect(pBanner, BANNER_POS);
        SCOPED_TRACE(testing::Message() << "banner from x " << banner.lLeft << " to " << banner.lRight);
        EXPECT_FALSE(CutRect(&banner, box))
            << "overlaps the box to x " << banner.lRight << ", y " << banner.lTop << " to " << banner.lBottom;
    }
}

}  // namespace
