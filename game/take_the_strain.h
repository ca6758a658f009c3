// Take the strain: rounds 4 to 7 and the climb up the prize ladder.
#pragma once
#include <cstdint>

// Question difficulty by payout band and QuestionsAnswered: round 4, then
// rounds 5 to 7.
extern const uint8_t StrainDifficultyRound4[7][5];
extern const uint8_t StrainDifficultyLater[7][5];

// Leaves STATE_WON with lPrizeWon set, or STATE_GAME_OVER with it 0.
void TakeTheStrain();
