// The main menu, the rules screen and the credit and bank boxes.
#pragma once

bool MainMenu();
void RedrawMenu();
void PulseButton(int nWhich);
void ShowRules();
void DrawCredit(int nTarget);
void DrawBank(int nTarget);
