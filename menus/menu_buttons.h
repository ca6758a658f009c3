// The main menu's picture buttons.
#pragma once
#include <cstdint>

#include "menus/button_press.h"
#include "shell/buttons.h"

enum MenuButtonIndex
{
    MENU_BUTTON_MAIN_MENU = 0,
    MENU_BUTTON_RULES = 1,
    MENU_BUTTON_START = 2,
};
// How many buttons the menu's wait has.
const int MENU_SET_BUTTONS = 3;

// Where each menu button stands (top left) and the side of its square: the
// touch area, and what a press restores behind the button.
struct MenuButtonPlace
{
    int32_t x;
    int32_t y;
    int32_t lSide;
};
inline constexpr MenuButtonPlace MenuButtonPlaces[MENU_SET_BUTTONS] = {{26, 461, 116}, {77, 368, 82}, {663, 461, 116}};

// The touch areas of those squares, by MenuButtonIndex.
extern const ButtonDef MenuButtons[];

extern const PictureButton buttonMainMenu;
extern const PictureButton buttonRules;
extern const PictureButton buttonPlay;

// Draws Main Menu and Rules, then Play or Insert Coins by the play gate.
void DrawMenuButtons();
// The same with the gate read already: Play when bCanPlay.
void DrawMenuButtonsByGate(bool bCanPlay);
