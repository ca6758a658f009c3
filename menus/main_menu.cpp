// The main menu: credit and bank, Main Menu, Rules and Play or Insert Coins.
#include "menus/main_menu.h"

#include "core/screen.h"
#include "credit/accounting.h"
#include "menus/button_press.h"
#include "menus/menu_buttons.h"
#include "presentation/display.h"
#include "presentation/table_pictures.h"
#include "records/record_file.h"
#include "shell/buttons.h"
#include "shell/clock_routines.h"
#include "shell/touch_input.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace {

uint32_t tMenuRefresh = 0;
// The lower strip shows the buttons as drawn for this gate (bStripCanPlay)
// and nothing has been drawn over them since.
bool bStripShown = false;
bool bStripCanPlay = false;

const uint32_t MENU_REFRESH_MS = 500;
const uint32_t AFTER_PRESS_MS = 800;

// The menu buttons by index.
const PictureButton* const PRESSED_BUTTONS[] = {&buttonMainMenu, &buttonRules, &buttonPlay};

const ClipWindow UPPER_AREA = {0, SCREEN_WIDTH, 0, 530};
const ClipWindow LOWER_STRIP = {0, SCREEN_WIDTH, 425, SCREEN_HEIGHT};

// The credit the menu's wait has drawn; -1 until it has drawn one.
int32_t lLastCreditShown = -1;

// The menu's part of each pass of its button wait.
int RunMenuScreenPass(int nHit)
{
    RedrawMenu();
    if (static_cast<int32_t>(GetCreditValue()) != lLastCreditShown) {
        lLastCreditShown = GetCreditValue();
        UpdateCredit();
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

// 0 for Main Menu (also after 30 s untouched), 1 Rules, 2 Start.
int WaitMenuButton()
{
    lLastCreditShown = -1;
    // The wait outlines its buttons first: the first pass draws them over.
    // Whatever came before it may have covered the boxes too.
    ForgetMenuStrip();
    ForgetAmountBoxes();
    return WaitForButton(&setMenu);
}

}  // namespace

void RedrawMenu()
{
    if (DeadlinePassed(tMenuRefresh)) {
        SetDeadline(&tMenuRefresh, MENU_REFRESH_MS);
        BlitSurface(&infoMenuBackground, 0, 0, 0, &UPPER_AREA, false);
        // The upper area reaches down over the buttons, and covers the boxes.
        bStripShown = false;
        ForgetAmountBoxes();
    }
    UpdateCredit();
    UpdateBank();
    // Drawn again over itself the strip would come out the same: it is
    // drawn only when the gate turns or something covered it.
    bool bCanPlay = CanAffordGame();
    if (bStripShown && bCanPlay == bStripCanPlay)
        return;
    BlitSurface(&infoMenuBackground, 0, 0, 0, &LOWER_STRIP, false);
    DrawMenuButtonsByGate(bCanPlay);
    bStripShown = true;
    bStripCanPlay = bCanPlay;
}

void ForgetMenuStrip()
{
    bStripShown = false;
}

void PulseButton(int nWhich)
{
    if (nWhich < 0 || nWhich > 2)
        return;
    const PictureButton* pButton = PRESSED_BUTTONS[nWhich];
    int32_t s = MenuButtonPlaces[nWhich].lSide;
    ClipWindow square = {pButton->x, pButton->x + s, pButton->y, pButton->y + s};
    AnimateButtonPress(pButton, &infoMenuBackground, &square);
}

bool MainMenu()
{
    DrawMenuButtons();
    DrawBank(-1);
    DrawCredit(-1);
    PlayMusicLoop(MUSIC_LOOP_FROM_MS, MUSIC_LOOP_LENGTH_MS);
    int r;
    do {
        PresentFrame();
        r = WaitMenuButton();
        if (r == MENU_BUTTON_RULES) {
            PlayEffect(SOUND_PRESS);
            PulseButton(MENU_BUTTON_RULES);
            ShowRules();
        } else if (r == MENU_BUTTON_START) {
            if (!StartGame()) {
                // Refused by the credit service: the menu simply goes on.
                r = MENU_BUTTON_RULES;
            } else {
                // The stake is taken: its meters go to disk now, not only
                // after a game the machine may not live to finish.
                WriteRecordFile();
                DrawBank(-1);
                DrawCredit(-1);
                PresentFrame();
                PlayEffect(SOUND_PRESS);
                PulseButton(MENU_BUTTON_START);
                Delay(AFTER_PRESS_MS);
            }
        }
    } while (r == MENU_BUTTON_RULES);
    if (r == MENU_BUTTON_MAIN_MENU) {
        StopEffects();
        StopMusic();
        PlayEffect(SOUND_PRESS);
        PulseButton(MENU_BUTTON_MAIN_MENU);
        Delay(AFTER_PRESS_MS);
        return false;
    }
    return true;
}
