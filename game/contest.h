// The tug-of-war contest: the band every game screen redraws, the clouds,
// the two fall animations and the round-end bonus scene.
#pragma once
#include <cstdint>

// Redraws the contest band with the rope in the given frame.
void DrawContest(int32_t lRopeFrame);
// Moves and draws both clouds.
void DrawClouds();
// After a correct answer: the front opponent falls; takes one plan step.
void TugWon();
// After a wrong answer or a time-out: the player's front man falls.
void TugLost();
// The end-of-round bonus: a pass, a man, or a free opponent fall.
void RoundEndTug();
// Without a pass, the bonus's chance of a man, in per cent.
const int32_t MAN_CHANCE = 50;
// The opening scene of a game (the last step of StartOfGame): the rope,
// the Take the strain banner, the first strain and a short hold.
void PlayOpeningScene();
