// One whole game: the three main rounds, then Take the strain, then the end
// scene.
#pragma once
#include <cstdint>

// Difficulty profile of a game by payout band and a random column.
extern const uint8_t ProfileByBand[7][6];
// Question difficulty by main round (1..3, row 0 unused), profile and
// CurrentQuestion.
extern const uint8_t DifficultyPlan[4][7][5];
// Team size and passes by the game's lives and passes levels (0..4).
extern const uint8_t LivesByLevel[5];
extern const uint8_t PassesByLevel[5];

// Plays one game; on return GameSession.lPrizeWon holds the prize (0 lost).
void PlayGame();
// The main stage.
void RunGameLoop();
// Poses the next main-round question.
void AskQuestion();
// Draws a category, fetches a fresh question and runs the question screen;
// the outcome is the game state.
void PoseQuestion(uint8_t bDifficulty);
// The step after a main round reached its target; true when the main stage
// is over.
bool EndRound();
