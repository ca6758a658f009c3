// Minimal menu until the menu screens land: lets the loop run and ends the
// program after 30 seconds.
#include "menus/main_menu.h"
#include "shell/clock_routines.h"

bool MainMenu()
{
    Delay(30000);
    return false;
}
void RedrawMenu() {}
void PulseButton(int) {}
void ShowRules() {}
void DrawCredit(int) {}
void DrawBank(int) {}
