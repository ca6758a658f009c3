// The main menu's picture buttons and its button wait.
#pragma once
#include <cstdint>

#include "menus/button_press.h"

enum MenuButtonIndex
{
    MENU_BUTTON_MAIN_MENU = 0,
    MENU_BUTTON_RULES = 1,
    MENU_BUTTON_START = 2,
};

extern const PictureButton buttonMainMenu;
extern const PictureButton buttonRules;
extern const PictureButton buttonPlay;
extern const PictureButton buttonInsertCoins;

// Draws Main Menu and Rules, then Play or Insert Coins by the play gate.
void DrawMenuButtons();
// 0 for Main Menu (also after 30 s untouched), 1 Rules, 2 Start.
int WaitMenuButton();
