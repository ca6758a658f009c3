// The rules page, left by a touch or after 20 seconds.
#include "core/screen.h"
#include "menus/button_press.h"
#include "menus/main_menu.h"
#include "menus/menu_buttons.h"
#include "presentation/display.h"
#include "presentation/table_pictures.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "sound/effects.h"

namespace {

const uint32_t RULES_SHOWN_MS = 20000;
const uint32_t AFTER_EXIT_MS = 200;

// Exit stands where Start stands on the menu.
constexpr MenuButtonPlace PLACE_EXIT = MenuButtonPlaces[MENU_BUTTON_START];
const PictureButton buttonExitRules = {IMAGE_EXIT_RULES_BUTTON, PLACE_EXIT.x, PLACE_EXIT.y};
const ClipWindow EXIT_AREA = {PLACE_EXIT.x, SCREEN_WIDTH, PLACE_EXIT.y, SCREEN_HEIGHT};

// Row and column 0 count as off the screen, as the machine has always had it.
bool IsTouchOnScreen()
{
    return 0 < nTouchX && nTouchX < SCREEN_WIDTH && 0 < nTouchY && nTouchY < SCREEN_HEIGHT;
}

}  // namespace

void ShowRules()
{
    BlitSurface(&infoRulesPage, 0, 0, 0, nullptr, false);
    DrawPictureButton(&buttonExitRules);
    PresentFrame();
    uint32_t tDeadline;
    SetDeadline(&tDeadline, RULES_SHOWN_MS);
    // The touch that ends the page stays pending; the menu's wait flushes it.
    PumpMessagesUntil(tDeadline, IsTouchOnScreen);
    PlayEffect(SOUND_PRESS);
    AnimateButtonPress(&buttonExitRules, &infoRulesPage, &EXIT_AREA);
    Delay(AFTER_EXIT_MS);
    BlitSurface(&infoMenuBackground, 0, 0, 0, nullptr, false);
    DrawMenuButtons();
    DrawBank(-1);
    DrawCredit(-1);
    PresentFrame();
}
