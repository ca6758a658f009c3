// The two fall animations, each side frame by frame: the phases and what
// they show of each team, the loose rope end and the rope pieces after the
// fall, the dust; then what only one side does: the correct answer's plan
// scroll and the marker dropping under the fall mask, and the cliff lip in
// front of the player's sliding men.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

// What each side does, as the rule sheet has it.
struct TugSideCase
{
    const char* szName;
    void (*fnRun)();
    bool bPlayerFalls;
    ImageId falling;   // the men of the team that loses one
    ImageId standing;  // the other team's
    float fLeanAngle;
    ImageId faller;
    LayoutPoint looseEnd;
    bool bLooseEndAlways;  // else once the falling team's last man is gone
    int32_t lMostOpponents;
    int32_t lSlideFromX;  // the front man's x before and after the slide
    int32_t lSlideToX;
    size_t lFallFrames;
    float fFallSpin;    // degrees a frame
    size_t lFallBands;  // copies of the band a fall frame draws
    bool bPieceBehindLastOpponent;
    float fDustStartScale;
    float fDustScaleStep;
    float fDustMaxScale;
    LayoutPoint dustTwinOffset;
    int32_t lPlanSteps;  // plan steps taken
};

const TugSideCase SIDES[] = {
    {
        .szName = "TugWon",
        .fnRun = TugWon,
        .bPlayerFalls = false,
        .falling = IMAGE_BAD_GEEZER,
        .standing = IMAGE_GOOD_GEEZER,
        .fLeanAngle = 10.0f,
        .faller = IMAGE_BAD_GEEZER_FALL,
        .looseEnd = {577, 194},
        .bLooseEndAlways = false,
        .lMostOpponents = 4,
        .lSlideFromX = 554,
        .lSlideToX = 385 + 79,  // 79 pixels short of his track's end
        .lFallFrames = 19,
        .fFallSpin = -10.0f,
        .lFallBands = 2,
        .bPieceBehindLastOpponent = false,
        .fDustStartScale = 0.2f,
        .fDustScaleStep = 0.02f,
        .fDustMaxScale = 0.6f,
        .dustTwinOffset = {-10, 0},
        .lPlanSteps = 1,
    },
    {
        .szName = "TugLost",
        .fnRun = TugLost,
        .bPlayerFalls = true,
        .falling = IMAGE_GOOD_GEEZER,
        .standing = IMAGE_BAD_GEEZER,
        .fLeanAngle = 350.0f,
        .faller = IMAGE_GOOD_GEEZER_FALL,
        .looseEnd = {-111, 194},
        .bLooseEndAlways = true,
        .lMostOpponents = 3,
        .lSlideFromX = 150,
        .lSlideToX = 150 + 89,  // past his track's end
        .lFallFrames = 21,
        .fFallSpin = 10.0f,
        .lFallBands = 1,
        .bPieceBehindLastOpponent = true,
        .fDustStartScale = 0.1f,
        .fDustScaleStep = 0.03f,
        .fDustMaxScale = std::numeric_limits<float>::infinity(),  // no bound
        .dustTwinOffset = {-10, 10},
        .lPlanSteps = 0,
    },
};

void PrintTo(const TugSideCase& side, std::ostream* os)
{
    *os << side.szName;
}

class TugTest : public ContestFixture, public testing::WithParamInterface<TugSideCase>
{
protected:
    FallPhases Split(const TugSideCase& side) const
    {
        return SplitPhases(GetPictureImage(side.falling), side.fLeanAngle, GetPictureImage(side.faller));
    }
    static int LooseEnds(const ShownFrame& f, const TugSideCase& side)
    {
        return RopesAt(f, side.looseEnd.x, side.looseEnd.y);
    }
};

struct TeamCase
{
    int32_t lLives;
    int32_t lOpponents;
};

TEST_P(TugTest, PhasesLastTheirFramesWhateverTheTeams)
{
    const TugSideCase& side = GetParam();
    const TeamCase cases[] = {{1, 30}, {3, 4}, {2, 3}, {1, 1}, {3, 30}, {2, 2}, {1, 3}};
    for (const TeamCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lLives << " men, " << c.lOpponents << " opponents");
        StartSession(c.lLives, c.lOpponents);
        ClearFrames();
        side.fnRun();
        FallPhases p = Split(side);
        ImageSurface* pFalling = GetPictureImage(side.falling);
        ImageSurface* pStanding = GetPictureImage(side.standing);
        ImageSurface* pFaller = GetPictureImage(side.faller);
        const size_t lShown = static_cast<size_t>(std::min(c.lOpponents, side.lMostOpponents));
        const size_t lLosing = side.bPlayerFalls ? static_cast<size_t>(c.lLives) : lShown;
        const LayoutPoint* rest = side.bPlayerFalls ? PlayerPos : OpponentPos;

        // Heave: poses rising to the leaning pose, the whole losing team
        // shown (up to four opponents).
        ASSERT_GE(p.heave.size(), 2u);
        int32_t lLastPose = 0;
        for (size_t i : p.heave) {
            std::vector<SpriteDrawCall> men = CallsOf(frames[i], pFalling);
            ASSERT_EQ(lLosing, men.size());
            int32_t lPose = SheetFrame(men[0], side.falling);
            EXPECT_GE(lPose, lLastPose);
            lLastPose = lPose;
        }
        EXPECT_EQ(3, lLastPose);

        // Lean and slide: six frames at the lean angle; the front man moves
        // from his place to where the fifth frame leaves him; the other
        // team stands in the leaning pose.
        ASSERT_EQ(6u, p.leanAndSlide.size());
        EXPECT_EQ(p.heave.back() + 1, p.leanAndSlide.front());
        std::vector<SpriteDrawCall> lean = CallsOf(frames[p.leanAndSlide.front()], pFalling);
        ASSERT_EQ(lLosing, lean.size());
        EXPECT_EQ(side.lSlideFromX, lean[0].x);
        std::vector<SpriteDrawCall> slid = CallsOf(frames[p.leanAndSlide.back()], pFalling);
        ASSERT_EQ(lLosing, slid.size());
        EXPECT_EQ(side.lSlideToX, slid[0].x);
        if (lLosing == 4)
            EXPECT_LT(slid[3].x, 800) << "the fourth has slid in";
        for (size_t i : p.leanAndSlide)
            for (const SpriteDrawCall& call : CallsOf(frames[i], pStanding))
                EXPECT_EQ(3, SheetFrame(call, side.standing));

        // Fall: its frames turning by the spin; the faller ends below the
        // screen.
        ASSERT_EQ(side.lFallFrames, p.fall.size());
        EXPECT_EQ(p.leanAndSlide.back() + 1, p.fall.front());
        for (size_t k = 0; k < p.fall.size(); ++k)
            EXPECT_EQ(side.fFallSpin * static_cast<float>(k), CallsOf(frames[p.fall[k]], pFaller)[0].fAngle);
        EXPECT_GT(CallsOf(frames[p.fall.back()], pFaller)[0].y, 600 - 24);

        ASSERT_GE(p.dust.size(), 14u);
        ASSERT_LE(p.dust.size(), 18u);
        EXPECT_EQ(p.fall.back() + 1, p.dust.front());
        ASSERT_FALSE(p.settle.empty());
        EXPECT_EQ(p.dust.back() + 1, p.settle.front());
        EXPECT_EQ(frames.size() - 1, p.settle.back());

        // From the fall on: the loose end (always, or with the last man
        // gone), the losing team's men left at rest in their places (none
        // when the last one fell), drawn under and over the plan where the
        // fall draws the band twice, and each opponent with his rope piece.
        const size_t lOpponentsLeft = side.bPlayerFalls ? lShown : lShown - 1;
        for (const std::vector<size_t>* phase : {&p.fall, &p.dust, &p.settle}) {
            const size_t lBands = phase == &p.fall ? side.lFallBands : 1;
            for (size_t i : *phase) {
                EXPECT_EQ(side.bLooseEndAlways || lLosing <= 1 ? 1 : 0, LooseEnds(frames[i], side));
                std::vector<SpriteDrawCall> men = CallsOf(frames[i], pFalling);
                ASSERT_EQ(lBands * (lLosing - 1), men.size());
                for (size_t m = 0; m < men.size(); ++m) {
                    EXPECT_EQ(rest[m % (lLosing - 1)].x, men[m].x);
                    EXPECT_EQ(0, SheetFrame(men[m], side.falling));
                }
                size_t lOpponentPieces = 0;
                for (const SpriteDrawCall& call : CallsOf(frames[i], imgRopeBits))
                    lOpponentPieces += SheetFrame(call, IMAGE_ROPE_BITS) == 1;
                const size_t lHolding =
                    side.bPieceBehindLastOpponent || lOpponentsLeft == 0 ? lOpponentsLeft : lOpponentsLeft - 1;
                EXPECT_EQ(lBands * lHolding, lOpponentPieces);
            }
        }

        std::vector<uint8_t> sounds = Sounds();
        ASSERT_EQ(3u, sounds.size());
        EXPECT_EQ(SOUND_HEAVE, sounds[0]);
        EXPECT_GE(sounds[1], SOUND_FALL);
        EXPECT_LE(sounds[1], SOUND_FALL3);
        EXPECT_EQ(SOUND_THUMP, sounds[2]);
        EXPECT_EQ(c.lOpponents, GameSession.lOpponents) << "the caller takes the opponent";
        EXPECT_EQ(c.lLives, GameSession.lLives) << "the caller takes the man";
        EXPECT_EQ(side.lPlanSteps, GameSession.lPlanStep) << "only the correct answer takes a plan step";
    }
}

TEST_P(TugTest, DustRisesFourteenToEighteenFramesAndNeverFadesOut)
{
    const TugSideCase& side = GetParam();
    std::set<size_t> counts;
    for (uint32_t lSeed = 1; lSeed <= 40 && counts.size() < 5; ++lSeed) {
        StartSession(2, 10);
        ClearFrames();
        SeedRandom(lSeed);
        side.fnRun();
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
            // The spun cloud at full size, the twin beside it growing (to
            // its bound, where it has one).
            EXPECT_EQ(1.0f, clouds[0].fScaleX);
            EXPECT_NEAR(
                std::min(side.fDustStartScale + side.fDustScaleStep * static_cast<float>(k), side.fDustMaxScale),
                clouds[1].fScaleX, 1e-4);
            EXPECT_EQ(clouds[0].x + side.dustTwinOffset.x, clouds[1].x);
            EXPECT_EQ(clouds[0].y + side.dustTwinOffset.y, clouds[1].y);
        }
        float fSpin = CallsOf(frames[dust[1]], imgDustCloud)[0].fAngle;
        EXPECT_TRUE(fSpin == 20.0f || fSpin == 30.0f) << fSpin;
    }
    EXPECT_EQ(14u, *counts.begin());
    EXPECT_EQ(18u, *counts.rbegin());
}

INSTANTIATE_TEST_SUITE_P(BothSides, TugTest, testing::ValuesIn(SIDES),
                         [](const testing::TestParamInfo<TugSideCase>& info) { return info.param.szName; });

class TugWonTest : public ContestFixture
{
};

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

class TugLostTest : public ContestFixture
{
protected:
    FallPhases Split() const { return SplitPhases(imgGoodGeezer, 350.0f, imgGoodGeezerFall); }
};

TEST_F(TugLostTest, TheCliffLipStandsInFrontOfTheSlidingMen)
{
    StartSession(3, 30);
    KeepPixels();
    ClearFrames();
    TugLost();
    FallPhases p = Split();
    ASSERT_EQ(6u, p.leanAndSlide.size());
    const int32_t CLIFF_TOP = 213;
    const int32_t lCliffWidth = GetPictureWidth(IMAGE_CLIFFS);
    const int32_t lCliffHeight = GetPictureHeight(IMAGE_CLIFFS);

    // The front man slides down the slope and leans; wherever the lip is
    // opaque the frame shows the lip, his feet behind it.
    const ShownFrame& slid = frames[p.leanAndSlide.back()];
    const SpriteDrawCall front = CallsOf(slid, imgGoodGeezer).at(0);
    ASSERT_GT(front.y + 98, CLIFF_TOP) << "his frame reaches below the lip's top";
    size_t lLip = 0;
    for (int32_t y = CLIFF_TOP; y < front.y + 110 && y < CLIFF_TOP + lCliffHeight; ++y)
        for (int32_t x = std::max(front.x - 10, 0); x < front.x + 95 && x < lCliffWidth; ++x) {
            uint8_t bAlpha;
            uint32_t dwLip = ImagePixel(imgCliffs, x, y - CLIFF_TOP, &bAlpha);
            if (bAlpha != 255)
                continue;
            ++lLip;
            ASSERT_EQ(dwLip, PixelAt(slid, x, y)) << x << "," << y;
        }
    EXPECT_GT(lLip, 100u);
}

}  // namespace
