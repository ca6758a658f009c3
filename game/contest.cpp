// The contest band every game screen redraws, the drifting clouds and the
// one rule by which both teams are drawn.
#include "game/contest.h"

#include "game/contest_drawing.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "presentation/display.h"
#include "presentation/image_list.h"
#include "shell/clock_routines.h"

namespace {

const int32_t PLAYER_ROPE_PIECE_FRAME = 0;
const int32_t OPPONENT_ROPE_PIECE_FRAME = 1;
const int32_t ROPE_END_FRAME = 0;
const int32_t PLAYERS_DRAWN = 3;

const uint32_t CLOUD1_STEP_MS = 60;
const uint32_t CLOUD3_STEP_MS = 120;
const int32_t CLOUD_RETURN_X = 800;

// Coordinates of a sliding man, offsets included, cut towards zero.
int32_t CutToPixel(float f)
{
    return static_cast<int32_t>(f);
}

// One cloud: a pixel left when its time has come, back at the right edge
// once wholly off the left one; then drawn over its own patch of sky.
void DriftCloud(ImageId cloud, int32_t* pX, int32_t y, uint32_t* pDue, uint32_t lStepMs, int32_t lWidth,
                int32_t lHeight)
{
    if (DeadlinePassed(*pDue)) {
        SetDeadline(pDue, lStepMs);
        *pX -= 1;
        if (*pX < -lWidth)
            *pX = CLOUD_RETURN_X;
    }
    // Nothing to draw on (drawing switched off): the drift goes on alone.
    if (!GetBackBuffer())
        return;
    RestoreBackground({*pX, y, *pX + lWidth, y + lHeight}, true);
    DrawWhole(cloud, *pX, y);
}

}  // namespace

const TeamPoint PlayerRest[3] = {
    {static_cast<float>(PlayerPos[0].x), static_cast<float>(PlayerPos[0].y)},
    {static_cast<float>(PlayerPos[1].x), static_cast<float>(PlayerPos[1].y)},
    {static_cast<float>(PlayerPos[2].x), static_cast<float>(PlayerPos[2].y)},
};
const TeamPoint OpponentRest[4] = {
    {static_cast<float>(OpponentPos[0].x), static_cast<float>(OpponentPos[0].y)},
    {static_cast<float>(OpponentPos[1].x), static_cast<float>(OpponentPos[1].y)},
    {static_cast<float>(OpponentPos[2].x), static_cast<float>(OpponentPos[2].y)},
    {static_cast<float>(OpponentPos[3].x), static_cast<float>(OpponentPos[3].y)},
};

void DrawMainRope(int32_t lFrame)
{
    DrawFrame(IMAGE_ROPE, lFrame, ROPE_POS.x, ROPE_POS.y);
}

void DrawLooseRopeEnd(const LayoutPoint& at)
{
    DrawFrame(IMAGE_ROPE, ROPE_END_FRAME, at.x, at.y);
}

void DrawCliffs()
{
    DrawWhole(IMAGE_CLIFFS, CLIFFS_POS.x, CLIFFS_POS.y);
}

void DrawPlayerTeam(int32_t n, const TeamPoint* P, int32_t lPose, float fAngle)
{
    // A team is dozens of pieces: with nothing to draw on none is worked out.
    if (!GetBackBuffer())
        return;
    for (int32_t i = 0; i < n && i < PLAYERS_DRAWN; ++i) {
        if (i < n - 1)
            DrawFrame(IMAGE_ROPE_BITS, PLAYER_ROPE_PIECE_FRAME, CutToPixel(P[i].x + PLAYER_ROPE_PIECE_OFFSET.x),
                      CutToPixel(P[i].y + PLAYER_ROPE_PIECE_OFFSET.y));
        if (i == n - 1)
            DrawFrame(IMAGE_ROPE, ROPE_END_FRAME, CutToPixel(P[i].x + PLAYER_ROPE_END_DX), ROPE_END_Y);
        DrawTransformed(IMAGE_GOOD_GEEZER, lPose, CutToPixel(P[i].x), CutToPixel(P[i].y), 1.0f, fAngle);
    }
}

void DrawOpponentTeam(int32_t n, int32_t lMaxShown, const TeamPoint* P, int32_t lPose, float fAngle,
                      bool bPieceBehindLast)
{
    if (!GetBackBuffer())
        return;
    for (int32_t i = 0; i < n && i < lMaxShown; ++i) {
        if (i < n - 1 || (i == n - 1 && bPieceBehindLast))
            DrawFrame(IMAGE_ROPE_BITS, OPPONENT_ROPE_PIECE_FRAME, CutToPixel(P[i].x + OPPONENT_ROPE_PIECE_OFFSET.x),
                      CutToPixel(P[i].y + OPPONENT_ROPE_PIECE_OFFSET.y));
        if (i == n - 1)
            DrawFrame(IMAGE_ROPE, ROPE_END_FRAME, CutToPixel(P[i].x + OPPONENT_ROPE_END_DX), ROPE_END_Y);
        DrawTransformed(IMAGE_BAD_GEEZER, lPose, CutToPixel(P[i].x), CutToPixel(P[i].y), 1.0f, fAngle);
    }
}

void DrawContest(int32_t lRopeFrame)
{
    RestoreBackground(CONTEST_BAND);
    DrawClouds();
    DrawMainRope(lRopeFrame);
    DrawPlayerTeam(GameSession.lLives, PlayerRest, REST_POSE, 0.0f);
    DrawOpponentTeam(GameSession.lOpponents, OPPONENTS_DRAWN, OpponentRest, REST_POSE, 0.0f);
    DrawCliffs();
}

void DrawClouds()
{
    DriftCloud(IMAGE_CLOUD1, &GameSession.lCloud1X, GameSession.lCloud1Y, &GameSession.tCloud1Due, CLOUD1_STEP_MS,
               CLOUD1_WIDTH, CLOUD1_HEIGHT);
    DriftCloud(IMAGE_CLOUD3, &GameSession.lCloud3X, GameSession.lCloud3Y, &GameSession.tCloud3Due, CLOUD3_STEP_MS,
               CLOUD3_WIDTH, CLOUD3_HEIGHT);
}
