// The prize ladder, the win plan strip, the money box and the start of a
// game with its opening scene.
#pragma once
#include <cstdint>

struct WinPlanStep;

extern const int32_t PrizeRowsLow[3][7];
extern const int32_t PrizeRowsByBalance[3][7];
// Difficulty profile of a game by payout band and a random column.
extern const uint8_t ProfileByBand[7][6];
// Team size and passes by the game's lives and passes levels (0..4).
extern const uint8_t LivesByLevel[5];
extern const uint8_t PassesByLevel[5];

// Resets GameSession, chooses the ladder, fills the plan and plays the
// opening scene.
void StartOfGame();
// Redraws the win plan strip; begins with FlushInput.
void DrawWinPlan();
// One step's marker at (x, y), and for a prize step its plate and value:
// the plan's own steps, and the marker that drops out of it.
void DrawPlanStep(const WinPlanStep& step, int32_t x, int32_t y);
// The frame of the value pictures for a ladder value, or -1 for none.
int32_t ValueFrame(int32_t lValue);
// The prize box and the money reached.
void DrawMoney();
// The money text alone.
void DrawMoneyText();
