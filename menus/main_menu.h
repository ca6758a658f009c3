// The main menu, the rules screen and the credit and bank boxes.
#pragma once
#include <cstdint>

// The stretch of the background song the menu loops.
const int32_t MUSIC_LOOP_FROM_MS = 23;
const int32_t MUSIC_LOOP_LENGTH_MS = 188877;

bool MainMenu();
void RedrawMenu();
// Makes the next RedrawMenu draw the lower strip and its buttons again,
// whatever it last showed there.
void ForgetMenuStrip();
void PulseButton(int nWhich);
void ShowRules();
void DrawCredit(int nTarget);
void DrawBank(int nTarget);
