// The main menu's picture buttons and its button wait.
#include "menus/menu_buttons.h"

#include "credit/accounting.h"
#include "menus/main_menu.h"
#include "presentation/display.h"
#include "presentation/image_list.h"
#include "shell/buttons.h"
#include "shell/touch_input.h"

const PictureButton buttonMainMenu = {&imgMenuButton, "Graphic_resource//Menu//Menu-Button.tga", 26, 461};
const PictureButton buttonRules = {&imgRulesButton, "Graphic_resource//Menu//Rules-Button.tga", 77, 368};
const PictureButton buttonPlay = {&imgPlayButton, "Graphic_resource//Menu//Play-Button.tga", 663, 461};
const PictureButton buttonInsertCoins = {&imgInsertCoins, "Graphic_resource//Menu//InsertCoins.tga", 663, 461};

namespace {

// The menu's part of each pass of its button wait.
int RunMenuScreenPass(int nHit)
{
    RedrawMenu();
    if (static_cast<int32_t>(GetCreditValue()) != lLastCreditShown) {
        lLastCreditShown = GetCreditValue();
        DrawCredit(-1);
    }
    // Start does nothing while the money is short.
    if (nHit == MENU_BUTTON_START && !CanAffordGame()) {
        nHit = -1;
        FlushInput();
    }
    PresentFrame();
    return nHit;
}

const ButtonSet setMenu = {MenuButtons, true, RunMenuScreenPass};

}  // namespace

void DrawMenuButtons()
{
    DrawPictureButton(&buttonMainMenu);
    DrawPictureButton(&buttonRules);
    DrawPictureButton(CanAffordGame() ? &buttonPlay : &buttonInsertCoins);
}

int WaitMenuButton()
{
    return WaitForButton(&setMenu);
}
