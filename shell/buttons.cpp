#include "shell/buttons.h"

#include "presentation/display.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "shell/touch_input.h"

int nButtonCount = 0;
int nButtonResult = -1;

namespace {

uint32_t tIdleDeadline = 0;

const uint32_t OUTLINE_RED = 0xFF0000;

}  // namespace

bool IsInsideButton(const ButtonDef* pButton, int nX, int nY)
{
    return pButton->x <= nX && nX < pButton->x + pButton->lWidth && pButton->y <= nY &&
           nY < pButton->y + pButton->lHeight;
}

void ArmButtons(const ButtonSet* pSet)
{
    nButtonCount = 0;
    for (const ButtonDef* p = pSet->pButtons; p->szLabel; ++p) {
        // The screen's redraw paints over these before anything is shown.
        DrawBox(p->x, p->y, p->x + p->lWidth, p->y + p->lHeight, OUTLINE_RED);
        ++nButtonCount;
    }
    FlushInput();
    SetDeadline(&tIdleDeadline, BUTTON_IDLE_MS);
    nButtonResult = -1;
}

int PollButtons(const ButtonSet* pSet)
{
    PumpMessages();
    int nHit = -1;
    if (nTouchX >= 0) {
        for (int i = 0; i < nButtonCount; ++i)
            if (IsInsideButton(&pSet->pButtons[i], nTouchX, nTouchY))
                nHit = i;
    }
    if (pSet->bIdleEnds && DeadlinePassed(tIdleDeadline))
        nHit = 0;
    if (pSet->fnScreenPass) {
        nHit = pSet->fnScreenPass(nHit);
        if (nHit == BUTTON_TIME_OUT) {
            nButtonResult = BUTTON_TIME_OUT;
            return BUTTON_TIME_OUT;
        }
    }
    if (nHit != -1)
        FlushInput();
    nButtonResult = nHit;
    return nHit;
}

int WaitForButton(const ButtonSet* pSet)
{
    ArmButtons(pSet);
    int nHit;
    do {
        nHit = PollButtons(pSet);
    } while (nHit == -1);
    return nHit;
}
