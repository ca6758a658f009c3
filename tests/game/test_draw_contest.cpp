// The contest band: the rule that draws both teams with their rope pieces
// and ends, and the two drifting clouds.
#include <gtest/gtest.h>

#include <string>

#include "game/contest.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "presentation/image_list.h"
#include "room/virtual/machine_room.h"
#include "tests/game/contest_fixture.h"

namespace {

// A picture of the band by its id and name.
struct BandPicture
{
    ImageId image;
    const char* szName;
};

const BandPicture ROPE = {IMAGE_ROPE, "Rope"};
const BandPicture ROPE_BITS = {IMAGE_ROPE_BITS, "RopeBits"};
const BandPicture GOOD = {IMAGE_GOOD_GEEZER, "GoodGeezer"};
const BandPicture BAD = {IMAGE_BAD_GEEZER, "BadGeezer"};
const BandPicture CLIFFS = {IMAGE_CLIFFS, "Cliffs"};

struct Piece
{
    const BandPicture* pPicture;
    int32_t lFrame;  // -1 for the whole image
    int32_t x;
    int32_t y;
};

std::string Describe(const Piece& p)
{
    return std::string(p.pPicture->szName) + " frame " + std::to_string(p.lFrame) + " at " + std::to_string(p.x) + "," +
           std::to_string(p.y);
}

class DrawContestTest : public ContestFixture
{
protected:
    // The band's sprite calls other than the clouds, as pieces.
    std::vector<Piece> BandPieces()
    {
        const BandPicture* known[] = {&ROPE, &ROPE_BITS, &GOOD, &BAD, &CLIFFS};
        std::vector<Piece> list;
        for (const SpriteDrawCall& call : pending.sprites)
            for (const BandPicture* p : known)
                if (call.pImage == GetPictureImage(p->image))
                    list.push_back({p, p == &CLIFFS ? -1 : SheetFrame(call, p->image), call.x, call.y});
        return list;
    }
};

struct TeamCase
{
    int32_t lLives;
    int32_t lOpponents;
    int32_t lRopeFrame;
    std::vector<Piece> expected;
};

TEST_F(DrawContestTest, DrawsBothTeamsByTheRopeRule)
{
    const TeamCase cases[] = {
        // Three men: pieces between them, the rope end behind the last;
        // thirty opponents: three stand, each with a piece, no end shown.
        {3,
         30,
         0,
         {{&ROPE, 0, 233, 194},
          {&ROPE_BITS, 0, 157, 193},
          {&GOOD, 0, 150, 115},
          {&ROPE_BITS, 0, 72, 188},
          {&GOOD, 0, 65, 110},
          {&ROPE, 0, -340, 194},
          {&GOOD, 0, -20, 105},
          {&ROPE_BITS, 1, 640, 192},
          {&BAD, 0, 554, 114},
          {&ROPE_BITS, 1, 725, 187},
          {&BAD, 0, 639, 109},
          {&ROPE_BITS, 1, 810, 182},
          {&BAD, 0, 724, 104},
          {&CLIFFS, -1, 0, 213}}},
        // One of each: only the rope ends; the taut rope frame.
        {1,
         1,
         1,
         {{&ROPE, 1, 233, 194},
          {&ROPE, 0, -170, 194},
          {&GOOD, 0, 150, 115},
          {&ROPE, 0, 634, 194},
          {&BAD, 0, 554, 114},
          {&CLIFFS, -1, 0, 213}}},
        // Two opponents: a piece, then the end behind the second.
        {0,
         2,
         0,
         {{&ROPE, 0, 233, 194},
          {&ROPE_BITS, 1, 640, 192},
          {&BAD, 0, 554, 114},
          {&ROPE, 0, 719, 194},
          {&BAD, 0, 639, 109},
          {&CLIFFS, -1, 0, 213}}},
    };
    for (const TeamCase& c : cases) {
        StartSession(c.lLives, c.lOpponents);
        ClearFrames();
        DrawContest(c.lRopeFrame);
        std::vector<Piece> got = BandPieces();
        ASSERT_EQ(c.expected.size(), got.size()) << c.lLives << " men, " << c.lOpponents << " opponents";
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(Describe(c.expected[i]), Describe(got[i]))
                << "piece " << i << " with " << c.lLives << " men, " << c.lOpponents << " opponents";
    }
}

TEST_F(DrawContestTest, CloudsDriftLeftAndComeBackAtTheRightEdge)
{
    struct CloudCase
    {
        int32_t lCloud1X, lCloud3X;
        int32_t lExpected1X, lExpected3X;
    };
    const CloudCase cases[] = {
        {630, 161, 629, 160},
        {-137, -247, -138, -248},  // still a pixel of each on screen
        {-138, -248, 800, 800},    // wholly off: back at the right edge
    };
    for (const CloudCase& c : cases) {
        StartSession(1, 30);
        GameSession.lCloud1X = c.lCloud1X;
        GameSession.lCloud3X = c.lCloud3X;
        ClearFrames();
        DrawClouds();
        EXPECT_EQ(c.lExpected1X, GameSession.lCloud1X);
        EXPECT_EQ(c.lExpected3X, GameSession.lCloud3X);
        std::vector<SpriteDrawCall> one = CallsOf(pending, imgCloud1), three = CallsOf(pending, imgCloud3);
        ASSERT_EQ(1u, one.size());
        ASSERT_EQ(1u, three.size());
        EXPECT_EQ(c.lExpected1X, one[0].x);
        EXPECT_EQ(83, one[0].y);
        EXPECT_EQ(c.lExpected3X, three[0].x);
        EXPECT_EQ(180, three[0].y);
    }

    // One pixel per 60 ms and per 120 ms.
    StartSession(1, 30);
    DrawClouds();
    for (int i = 0; i < 12; ++i) {
        AdvanceVirtualClock(60);
        DrawClouds();
    }
    EXPECT_EQ(630 - 13, GameSession.lCloud1X);
    EXPECT_EQ(161 - 7, GameSession.lCloud3X);
}

}  // namespace
