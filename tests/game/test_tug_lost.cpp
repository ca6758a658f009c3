// The wrong-answer animation: its phases frame by frame, the men left and
// the loose rope end after the fall, the opponents' rope pieces, the dust.
#include <gtest/gtest.h>

#include <algorithm>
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

class TugLostTest : public ContestFixture
{
protected:
    FallPhases Split() const { return SplitPhases(imgGoodGeezer, 350.0f, imgGoodGeezerFall); }
    static int LooseEnds(const ShownFrame& f) { return RopesAt(f, -111, 194); }
};

struct TeamCase
{
    int32_t lLives;
    int32_t lOpponents;
};

TEST_F(TugLostTest, PhasesLastTheirFramesWhateverTheTeams)
{
    const TeamCase cases[] = {{3, 30}, {2, 2}, {1, 3}, {1, 1}};
    for (const TeamCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lLives << " men, " << c.lOpponents << " opponents");
        StartSession(c.lLives, c.lOpponents);
        ClearFrames();
        TugLost();
        FallPhases p = Split();
        const size_t lMen = static_cast<size_t>(c.lLives);
        const size_t lShown = static_cast<size_t>(std::min(c.lOpponents, 3));

        ASSERT_GE(p.heave.size(), 2u);
        EXPECT_EQ(3, SheetFrame(CallsOf(frames[p.heave.back()], imgGoodGeezer)[0], IMAGE_GOOD_GEEZER));

        // Lean and slide: six frames at 350 degrees; the front man ends
        // past his track's end.
        ASSERT_EQ(6u, p.leanAndSlide.size());
        EXPECT_EQ(p.heave.back() + 1, p.leanAndSlide.front());
        std::vector<SpriteDrawCall> lean = CallsOf(frames[p.leanAndSlide.front()], imgGoodGeezer);
        ASSERT_EQ(lMen, lean.size());
        EXPECT_EQ(150, lean[0].x);
        std::vector<SpriteDrawCall> slid = CallsOf(frames[p.leanAndSlide.back()], imgGoodGeezer);
        ASSERT_EQ(lMen, slid.size());
        EXPECT_EQ(150 + 89, slid[0].x);
        for (size_t i : p.leanAndSlide)
            for (const SpriteDrawCall& call : CallsOf(frames[i], imgBadGeezer))
                EXPECT_EQ(3, SheetFrame(call, IMAGE_BAD_GEEZER));

        // Fall: twenty-one frames turning clockwise; the men behind stay.
        ASSERT_EQ(21u, p.fall.size());
        EXPECT_EQ(p.leanAndSlide.back() + 1, p.fall.front());
        for (size_t k = 0; k < p.fall.size(); ++k)
            EXPECT_EQ(10.0f * static_cast<float>(k), CallsOf(frames[p.fall[k]], imgGoodGeezerFall)[0].fAngle);

        ASSERT_GE(p.dust.size(), 14u);
        ASSERT_LE(p.dust.size(), 18u);
        EXPECT_EQ(p.fall.back() + 1, p.dust.front());
        ASSERT_FALSE(p.settle.empty());
        EXPECT_EQ(p.dust.back() + 1, p.settle.front());
        EXPECT_EQ(frames.size() - 1, p.settle.back());

        // From the fall on: the loose end, the men left at rest (none when
        // the last one fell), each opponent with his rope piece.
        for (const std::vector<size_t>* phase : {&p.fall, &p.dust, &p.settle})
            for (size_t i : *phase) {
                EXPECT_EQ(1, LooseEnds(frames[i]));
                std::vector<SpriteDrawCall> men = CallsOf(frames[i], imgGoodGeezer);
                ASSERT_EQ(lMen - 1, men.size());
                for (size_t m = 0; m < men.size(); ++m) {
                    EXPECT_EQ(PlayerPos[m].x, men[m].x);
                    EXPECT_EQ(0, SheetFrame(men[m], IMAGE_GOOD_GEEZER));
                }
                std::vector<SpriteDrawCall> pieces = CallsOf(frames[i], imgRopeBits);
                size_t lOpponentPieces = 0;
                for (const SpriteDrawCall& call : pieces)
                    lOpponentPieces += SheetFrame(call, IMAGE_ROPE_BITS) == 1;
                EXPECT_EQ(lShown, lOpponentPieces);
            }

        std::vector<uint8_t> sounds = Sounds();
        ASSERT_EQ(3u, sounds.size());
        EXPECT_EQ(SOUND_HEAVE, sounds[0]);
        EXPECT_GE(sounds[1], SOUND_FALL);
        EXPECT_LE(sounds[1], SOUND_FALL3);
        EXPECT_EQ(SOUND_THUMP, sounds[2]);
        EXPECT_EQ(c.lLives, GameSession.lLives) << "the caller takes the man";
        EXPECT_EQ(0, GameSession.lPlanStep) << "the plan is left alone";
    }
}

TEST_F(TugLostTest, DustRisesFourteenToEighteenFramesAndNeverFadesOut)
{
    std::set<size_t> counts;
    for (uint32_t lSeed = 1; lSeed <= 40 && counts.size() < 5; ++lSeed) {
        StartSession(2, 10);
        ClearFrames();
        SeedRandom(lSeed);
        TugLost();
        std::vector<size_t> dust = FramesShowing(imgDustCloud);
        counts.insert(dust.size());
        for (size_t k = 0; k < dust.size(); ++k) {
            std::vector<SpriteDrawCall> clouds = CallsOf(frames[dust[k]], imgDustCloud);
            ASSERT_EQ(2u, clouds.size());
            EXPECT_NEAR(1.0f - 0.05f * static_cast<float>(k), clouds[0].fAlpha, 1e-4);
            EXPECT_GT(clouds[0].fAlpha, 0.1f);
            EXPECT_EQ(clouds[0].fAlpha, clouds[1].fAlpha);
            // No bound on the twin's growth here.
            EXPECT_NEAR(0.1f + 0.03f * static_cast<float>(k), clouds[1].fScaleX, 1e-4);
            EXPECT_EQ(clouds[0].x - 10, clouds[1].x);
            EXPECT_EQ(clouds[0].y + 10, clouds[1].y);
        }
    }
    EXPECT_EQ(14u, *counts.begin());
    EXPECT_EQ(18u, *counts.rbegin());
}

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
