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
// Read the amount as DrawCredit and DrawBank do and draw its box on the back
// buffer, unless the box already shows that amount.
void UpdateCredit();
void UpdateBank();
// Makes the next UpdateCredit and UpdateBank draw, whatever their boxes show:
// something has been drawn over them.
void ForgetAmountBoxes();
