// The two fall animations as one routine over a table of the two sides:
// after a correct answer the front opponent falls (TugWon), after a wrong
// answer or a time-out the player's front man (TugLost). Both teams heave,
// the losing side leans and slides towards the chasm, its front man falls
// with the rocks, dust rises and the picture settles. The fall and the dust
// are apart from the routine so that one frame of each can be measured.
#pragma once
#include <cstdint>

#include "game/layout.h"
#include "game/tug_motion.h"
#include "presentation/picture_table.h"

enum TugTeam
{
    TEAM_PLAYER,
    TEAM_OPPONENTS,
};

// One side's animation: the team that falls and how its pictures go.
struct TugSide
{
    TugTeam falling;
    // The opponents: how many are drawn at most, and whether the last one
    // drawn holds a rope piece too.
    int32_t lOpponentsShown;
    bool bPieceBehindLastOpponent;
    // The heave draws the clouds before the plan, or after it.
    bool bCloudsBeforePlan;
    // The falling team leans by this angle and slides along these lines,
    // leftwards (-1) or rightwards (+1); the slide ends once any man has
    // passed his line's end in that direction.
    float fLeanAngle;
    const LayoutLine* pSlide;
    int32_t lSlideEntries;
    float fSlideDirection;
    // The fall: the faller's picture, line and turn per frame; the rocks'
    // line and where the second rock stands from the first.
    ImageId faller;
    LayoutLine fallLine;
    float fFallSpin;
    LayoutLine rocksLine;
    LayoutPoint rocksTwinOffset;
    // The dust: its line and the y it rises past, the twin cloud's offset,
    // and the twin's scale at the start, its growth per frame and its bound.
    LayoutLine dustLine;
    int32_t lDustEndY;
    LayoutPoint dustTwinOffset;
    float fDustStartScale;
    float fDustScaleStep;
    float fDustMaxScale;
    // After the fall: the loose rope end and when it lies there (always,
    // or once the falling team's last man has gone), and the pose of the
    // team left standing.
    LayoutPoint looseRopeEnd;
    bool bLooseEndAlways;
    int32_t lStandingPose;
    // The correct answer's side scrolls the plan and drops the marker of
    // the step it takes below it as the opponent falls.
    bool bTakesPlanStep;
};

enum TugOutcome
{
    TUG_WON,
    TUG_LOST,
};
extern const TugSide TugSides[2];

// Runs one side's animation.
void RunTug(const TugSide& side);

// Which side's picture, and how many opponents it shows (before the fall).
struct TugScene
{
    const TugSide* pSide;
    int32_t lShown;
};

// The fall's moving parts.
struct TugFall
{
    TugScene scene;
    LineMotion faller;
    float fFallerAngle;
    LineMotion rocks;
    // The marker of the step being taken (-1: none), dropping below the
    // plan.
    int32_t lStep;
    LineMotion marker;
    float fMarkerStopY;
};

// The fall as it starts: nothing has moved yet (the random draws of the
// rocks are made here).
TugFall StartTugFall(const TugScene& scene, int32_t lStep);
// One frame's moves.
void StepTugFall(TugFall* pFall);
// Composes one frame of the fall on the back buffer (no present).
void DrawTugFallFrame(const TugFall& fall);

// The dust's moving parts: the spun cloud and its scaled twin.
struct TugDust
{
    TugScene scene;
    LineMotion dust;
    float fAngle;
    float fOpacity;
    float fScale;
};

// The dust as it starts at the foot of the fall (the random draws of its
// step are made here).
TugDust StartTugDust(const TugScene& scene);
// Composes one frame of the dust on the back buffer (no present).
void DrawTugDustFrame(const TugDust& dust);
// The changes after a frame: grows, fades and turns by fSpin.
void AgeTugDust(TugDust* pDust, float fSpin);
