// The main menu's picture buttons.
#include "menus/menu_buttons.h"

#include "credit/accounting.h"
#include "presentation/display.h"
#include "shell/buttons.h"

namespace {

constexpr MenuButtonPlace PLACE_MAIN_MENU = MenuButtonPlaces[MENU_BUTTON_MAIN_MENU];
constexpr MenuButtonPlace PLACE_RULES = MenuButtonPlaces[MENU_BUTTON_RULES];
constexpr MenuButtonPlace PLACE_START = MenuButtonPlaces[MENU_BUTTON_START];

}  // namespace

const ButtonDef MenuButtons[] = {
    {" Main Menu", PLACE_MAIN_MENU.x, PLACE_MAIN_MENU.y, PLACE_MAIN_MENU.lSide, PLACE_MAIN_MENU.lSide},
    {" Rules", PLACE_RULES.x, PLACE_RULES.y, PLACE_RULES.lSide, PLACE_RULES.lSide},
    {" Start", PLACE_START.x, PLACE_START.y, PLACE_START.lSide, PLACE_START.lSide},
    {nullptr, 0, 0, 0, 0},
};
static_assert(sizeof MenuButtons / sizeof MenuButtons[0] == MENU_SET_BUTTONS + 1,
              "Start is the last button, before the end mark");

const PictureButton buttonMainMenu = {IMAGE_MENU_BUTTON, PLACE_MAIN_MENU.x, PLACE_MAIN_MENU.y};
const PictureButton buttonRules = {IMAGE_RULES_BUTTON, PLACE_RULES.x, PLACE_RULES.y};
const PictureButton buttonPlay = {IMAGE_PLAY_BUTTON, PLACE_START.x, PLACE_START.y};

namespace {

const PictureButton buttonInsertCoins = {IMAGE_INSERT_COINS, PLACE_START.x, PLACE_START.y};

}  // namespace

void DrawMenuButtons()
{
    DrawMenuButtonsByGate(CanAffordGame());
}

void DrawMenuButtonsByGate(bool bCanPlay)
{
    DrawPictureButton(&buttonMainMenu);
    DrawPictureButton(&buttonRules);
    DrawPictureButton(bCanPlay ? &buttonPlay : &buttonInsertCoins);
}
