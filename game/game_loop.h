// One whole game: the three main rounds, then Take the strain, then the end
// scene.
#pragma once
#include <cstdint>

// Question difficulty by main round (1..3, row 0 unused), the game's
// difficulty profile (ProfileByBand) and CurrentQuestion.
extern const uint8_t DifficultyPlan[4][7][5];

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
