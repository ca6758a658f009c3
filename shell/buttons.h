// On-screen touch buttons and the wait on a set of them.
#pragma once
#include <cstdint>

struct ButtonDef
{
    const char* szLabel;  // names the button; an entry without one ends a set
    int32_t x;
    int32_t y;
    int32_t lWidth;
    int32_t lHeight;
};

// The result of a question wait whose countdown ran out.
const int BUTTON_TIME_OUT = 6;
const uint32_t BUTTON_IDLE_MS = 30000;

// A set as its screen waits on it: the buttons, whether 30 s without a touch
// count as button 0, and the screen's own part of every pass (redraw,
// present, refusals). fnScreenPass gets the button touched (-1 for none)
// and returns the one it accepts, or BUTTON_TIME_OUT to end the wait at
// once with the touch left pending.
struct ButtonSet
{
    const ButtonDef* pButtons;
    bool bIdleEnds;
    int (*fnScreenPass)(int nHit);
};

// State of the wait under way.
extern int nButtonCount;
extern int nButtonResult;

// True when (x, y) lies inside the button.
bool IsInsideButton(const ButtonDef* pButton, int nX, int nY);

void ArmButtons(const ButtonSet* pSet);
int PollButtons(const ButtonSet* pSet);
int WaitForButton(const ButtonSet* pSet);
