// The pieces every picture of the contest is built from: the background,
// the rope, the cliffs and the two teams.
#pragma once
#include <cstdint>

#include "game/layout.h"

// A man's position while he slides: float pixels, cut towards zero when
// drawn.
struct TeamPoint
{
    float x;
    float y;
};

// The rest positions as team points.
extern const TeamPoint PlayerRest[3];
extern const TeamPoint OpponentRest[4];

// How many opponents a team picture shows at most: three stand on the rope,
// a fourth only while he slides in after a correct answer.
const int32_t OPPONENTS_DRAWN = 3;
const int32_t OPPONENTS_DRAWN_SLIDING_IN = 4;

// The main rope across the chasm.
void DrawMainRope(int32_t lFrame);
// A rope end lying loose once the last man of a side has gone.
void DrawLooseRopeEnd(const LayoutPoint& at);
void DrawCliffs();

// The team pictures' frame of a man standing at rest.
const int32_t REST_POSE = 0;

// The player's team: n men at P (at most three), each with the rope piece
// to the man behind him or, for the last, the rope end.
void DrawPlayerTeam(int32_t n, const TeamPoint* P, int32_t lPose, float fAngle);
// The opponents, up to lMaxShown of them. With bPieceBehindLast the last
// one drawn gets a rope piece as well, under his rope end.
void DrawOpponentTeam(int32_t n, int32_t lMaxShown, const TeamPoint* P, int32_t lPose, float fAngle,
                      bool bPieceBehindLast = false);
