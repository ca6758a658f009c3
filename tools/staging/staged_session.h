// A game session set up at a chosen point of a game, for the recorders and
// the tests: the teams and plan as they stand after some falls, and seeds
// for the random draws of the round-end bonus.
#pragma once
#include <cstdint>

// The teams and the plan as they stand once START_OPPONENTS - lOpponents
// opponents have fallen: the plan scrolled by the steps taken, as the falls
// scroll it, and those steps hidden. The ladder stays as it is.
void StageTeams(int32_t lLives, int32_t lOpponents);

// A seed whose first draws of Chance give the round-end bonus wanted: the
// round's pass chance first, then (without a pass) the even chance of a man.
uint32_t FindRoundEndSeed(int32_t lPassChance, bool bPass, bool bMan);
