// The correct-answer animation: its phases frame by frame, what it shows of
// each team, the plan's scroll and step, and the marker dropping under the
// fall mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/random.h"
#include "game/contest.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "presentation/image_list.h"
#include "shell/clock_routines.h"
#include "sound/sound_table.h"
#include "tests/game/contest_fixture.h"

namespace {

class TugWonTest : public ContestFixture
{
protected:
    FallPhases Split() const { return SplitPhases(imgBadGeezer, 10.0f, imgBadGeezerFall); }
    static int LooseEnds(const ShownFrame& f) { return RopesAt(f, 577, 194); }
};

struct TeamCase
{
    int32_t lLives;
    int32_t lOpponents;
};

TEST_F(TugWonTest, PhasesLastTheirFramesWhateverTheTeams)
{
    const TeamCase cases[] = {{1, 30}, {3, 4}, {2, 3}, {1, 1}};
    for (const TeamCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lLives << " men, " << c.lOpponents << " opponents");
        StartSession(c.lLives, c.lOpponents);
        ClearFrames();
        TugWon();
        FallPhases p = Split();
        const size_t lShown = static_cast<size_t>(std::min(c.lOpponents, 4));

        // Heave: poses rising to the leaning pose, every opponent shown up
        // to four.
        ASSERT_GE(p.heave.size(), 2u);
        int32_t lLastPose = 0;
        for (size_t i : p.heave) {
            std::vector<SpriteDrawCall> men = CallsOf(frames[i], imgBadGeezer);
            ASSERT_EQ(lShown, men.size());
            int32_t lPose = SheetFrame(men[0], IMAGE_BAD_GEEZER);
            EXPECT_GE(lPose, lLastPose);
            lLastPose = lPose;
        }
        EXPECT_EQ(3, lLastPose);

        // Lean and slide: six frames at 10 degrees; the front man moves
        // from his place to 79 pixels short of his track's end.
        ASSERT_EQ(6u, p.leanAndSlide.size());
        EXPECT_EQ(p.heave.back() + 1, p.leanAndSlide.front());
        std::vector<SpriteDrawCall> lean = CallsOf(frames[p.leanAndSlide.front()], imgBadGeezer);
        ASSERT_EQ(lShown, lean.size());
        EXPECT_EQ(554, lean[0].x);
        std::vector<SpriteDrawCall> slid = CallsOf(frames[p.leanAndSlide.back()], imgBadGeezer);
        ASSERT_EQ(lShown, slid.size());
        EXPECT_EQ(385 + 79, slid[0].x);
        if (lShown == 4)
            EXPECT_LT(slid[3].x, 800) << "the fourth has slid in";

        // Fall: nineteen frames, turning 10 degrees a frame anticlockwise;
        // the rest stand at their places, drawn under and over the plan.
        ASSERT_EQ(19u, p.fall.size());
        EXPECT_EQ(p.leanAndSlide.back() + 1, p.fall.front());
        for (size_t k = 0; k < p.fall.size(); ++k) {
            const ShownFrame& f = frames[p.fall[k]];
            EXPECT_EQ(-10.0f * static_cast<float>(k), CallsOf(f, imgBadGeezerFall)[0].fAngle);
            std::vector<SpriteDrawCall> men = CallsOf(f, imgBadGeezer);
            ASSERT_EQ(2 * (lShown - 1), men.size());
            for (size_t i = 0; i < men.size(); ++i) {
                EXPECT_EQ(OpponentPos[i % (lShown - 1)].x, men[i].x);
                EXPECT_EQ(0, SheetFrame(men[i], IMAGE_BAD_GEEZER));
            }
            EXPECT_EQ(lShown <= 1 ? 1 : 0, LooseEnds(f));
        }
        EXPECT_GT(CallsOf(frames[p.fall.back()], imgBadGeezerFall)[0].y, 600 - 24);

        // Dust, then the settle: three at rest at most, the loose end with
        // the last opponent gone.
        ASSERT_GE(p.dust.size(), 14u);
        ASSERT_LE(p.dust.size(), 18u);
        EXPECT_EQ(p.fall.back() + 1, p.dust.front());
        ASSERT_FALSE(p.settle.empty());
        EXPECT_EQ(p.dust.back() + 1, p.settle.front());
        EXPECT_EQ(frames.size() - 1, p.settle.back());
        for (size_t i : p.dust)
            EXPECT_EQ(lShown - 1, CallsOf(frames[i], imgBadGeezer).size());
        for (size_t i : p.settle) {
            EXPECT_EQ(lShown - 1, CallsOf(frames[i], imgBadGeezer).size());
            EXPECT_EQ(lShown <= 1 ? 1 : 0, LooseEnds(frames[i]));
        }

        std::vector<uint8_t> sounds = Sounds();
        ASSERT_EQ(3u, sounds.size());
        EXPECT_EQ(SOUND_HEAVE, sounds[0]);
        EXPECT_GE(sounds[1], SOUND_FALL);
        EXPECT_LE(sounds[1], SOUND_FALL3);
        EXPECT_EQ(SOUND_THUMP, sounds[2]);
        EXPECT_EQ(c.lOpponents, GameSession.lOpponents) << "the caller takes the opponent";
    }
}

TEST_F(TugWonTest, DustRisesFourteenToEighteenFramesAndNeverFadesOut)
{
    std::set<size_t> counts;
    for (uint32_t lSeed = 1; lSeed <= 40 && counts.size() < 5; ++lSeed) {
        StartSession(2, 10);
        ClearFrames();
        SeedRandom(lSeed);
        TugWon();
        std::vector<size_t> dust = FramesShowing(imgDustCloud);
        counts.insert(dust.size());
        float fLastOpacity = 2.0f;
        for (size_t k = 0; k < dust.size(); ++k) {
            std::vector<SpriteDrawCall> clouds = CallsOf(frames[dust[k]], imgDustCloud);
            ASSERT_EQ(2u, clouds.size());
            EXPECT_NEAR(1.0f - 0.05f * static_cast<float>(k), clouds[0].fAlpha, 1e-4);
            EXPECT_GT(clouds[0].fAlpha, 0.1f);
            EXPECT_LT(clouds[0].fAlpha, fLastOpacity);
            fLastOpacity = clouds[0].fAlpha;
            EXPECT_EQ(clouds[0].fAlpha, clouds[1].fAlpha);
            // The spun cloud at full size, the twin beside it growing to 0.6.
            EXPECT_EQ(1.0f, clouds[0].fScaleX);
            EXPECT_NEAR(std::min(0.2f + 0.02f * static_cast<float>(k), 0.6f), clouds[1].fScaleX, 1e-4);
            EXPECT_EQ(clouds[0].x - 10, clouds[1].x);
            EXPECT_EQ(clouds[0].y, clouds[1].y);
        }
        float fSpin = CallsOf(frames[dust[1]], imgDustCloud)[0].fAngle;
        EXPECT_TRUE(fSpin == 20.0f || fSpin == 30.0f) << fSpin;
    }
    EXPECT_EQ(14u, *counts.begin());
    EXPECT_EQ(18u, *counts.rbegin());
}

struct PlanCase
{
    int32_t lStep;
    int32_t lScroll;
};

TEST_F(TugWonTest, ScrollsThePlanAndDropsTheStepsMarkerOutOfIt)
{
    const PlanCase cases[] = {{0, 23}, {2, 30}, {3, 23}, {29, 30}};
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.lStep);
        StartSession(1, 30 - c.lStep);
        for (int32_t i = 0; i < c.lStep; ++i)
            GameSession.WinPlan[i].bShown = 0;
        GameSession.lPlanStep = c.lStep;
        WinPlanStep before[PLAN_STEP_COUNT];
        std::copy(std::begin(GameSession.WinPlan), std::end(GameSession.WinPlan), before);
        ClearFrames();
        TugWon();

        EXPECT_EQ(c.lStep + 1, GameSession.lPlanStep);
        for (int32_t i = 0; i < PLAN_STEP_COUNT; ++i) {
            EXPECT_EQ(before[i].x - c.lScroll, GameSession.WinPlan[i].x);
            EXPECT_EQ(before[i].y, GameSession.WinPlan[i].y);
            EXPECT_EQ(i == c.lStep ? 0 : before[i].bShown, GameSession.WinPlan[i].bShown);
        }

        // The marker drops 8 pixels a frame to 56 below its place, drawn
        // under and over the plan, each time before the fall mask.
        const WinPlanStep& step = GameSession.WinPlan[c.lStep];
        const bool bPrize = step.bPlain == 0;
        const int32_t lMarkerDx = bPrize ? 1 : 0, lMarkerDy = bPrize ? -10 : 0;
        std::vector<size_t> fall = FramesShowing(imgBadGeezerFall);
        ASSERT_EQ(19u, fall.size());
        for (size_t k = 0; k < fall.size(); ++k) {
            const int32_t my = step.y + std::min(8 * static_cast<int32_t>(k + 1), 56);
            std::vector<SpriteDrawCall> markers;
            for (const SpriteDrawCall& call : CallsOf(frames[fall[k]], imgWinMan))
                if (call.x == step.x + lMarkerDx && call.y != step.y + lMarkerDy)
                    markers.push_back(call);
            ASSERT_EQ(2u, markers.size()) << "fall frame " << k;
            for (const SpriteDrawCall& call : markers)
                EXPECT_EQ(my + lMarkerDy, call.y) << "fall frame " << k;
            std::vector<SpriteDrawCall> plates = CallsOf(frames[fall[k]], imgWinplanBlank);
            std::vector<SpriteDrawCall> values = CallsOf(frames[fall[k]], imgValues);
            size_t lPlates = 0;
            for (const SpriteDrawCall& call : plates)
                lPlates += call.x == step.x && call.y == my;
            EXPECT_EQ(bPrize ? 2u : 0u, lPlates);
            if (bPrize) {
                bool bValueSeen = false;
                for (const SpriteDrawCall& call : values)
                    if (call.x == step.x + 2 && call.y == my + 7) {
                        bValueSeen = true;
                        EXPECT_FALSE(call.bAlpha) << "values are keyed";
                        EXPECT_EQ(step.lValue < 0 ? 0 : step.lValue / 100, SheetFrame(call, IMAGE_VALUES));
                    }
                EXPECT_TRUE(bValueSeen);
            }
            // Each marker draw is followed by the fall mask.
            const std::vector<SpriteDrawCall>& all = frames[fall[k]].sprites;
            for (size_t i = 0; i + 1 < all.size(); ++i)
                if (all[i].pImage == imgWinMan && all[i].y == my + lMarkerDy && all[i].x == step.x + lMarkerDx) {
                    size_t j = i + 1;
                    while (j < all.size() && all[j].pImage != imgFallMask)
                        ++j;
                    ASSERT_LT(j, all.size());
                    EXPECT_FALSE(all[j].bAlpha);
                    EXPECT_EQ(0, all[j].x);
                    EXPECT_EQ(55, all[j].y);
                }
        }
    }
}

TEST_F(TugWonTest, TheDroppingMarkerShowsOnThePlanAndHidesUnderTheFallMask)
{
    StartSession(2, 30);
    KeepPixels();
    ClearFrames();
    TugWon();
    std::vector<size_t> fall = FramesShowing(imgBadGeezerFall);
    ASSERT_EQ(19u, fall.size());
    // The settled picture has no marker for step 0 any more: what its
    // place shows there is the plan's board above row 77 and the sky below.
    const ShownFrame& settled = frames.back();
    const int32_t x = GameSession.WinPlan[0].x, y = GameSession.WinPlan[0].y;
    const FrameRect* pMarker = GetPictureFrame(IMAGE_WIN_MAN, 0);
    ASSERT_NE(nullptr, pMarker);
    const int32_t w = pMarker->lRight - pMarker->lLeft, h = pMarker->lBottom - pMarker->lTop;

    // Two frames in, the marker (16 pixels down) shows on the board.
    size_t lChanged = 0;
    for (int32_t row = 0; row < h && y + 16 + row < 77; ++row)
        for (int32_t col = 0; col < w; ++col)
            lChanged += PixelAt(frames[fall[1]], x + col, y + 16 + row) != PixelAt(settled, x + col, y + 16 + row);
    EXPECT_GT(lChanged, 20u);

    // Held 56 pixels down from the seventh frame: every opaque pixel of it
    // below the board is covered by the mask, so the sky shows (the men
    // start at row 105).
    size_t lCovered = 0;
    for (size_t k = 6; k < fall.size(); ++k)
        for (int32_t row = 0; row < h; ++row) {
            const int32_t sy = y + 56 + row;
            if (sy < 78 || sy >= 105)
                continue;
            for (int32_t col = 0; col < w; ++col) {
                uint8_t bAlpha;
                ImagePixel(imgWinMan, pMarker->lLeft + col, pMarker->lTop + row, &bAlpha);
                if (bAlpha == 0)
                    continue;
                ++lCovered;
                ASSERT_EQ(PixelAt(settled, x + col, sy), PixelAt(frames[fall[k]], x + col, sy))
                    << "fall frame " << k << " at " << x + col << "," << sy;
            }
        }
    EXPECT_GT(lCovered, 50u);
}

}  // namespace
