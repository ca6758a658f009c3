// The main window, its message rule and the touch position.
#pragma once
#include <cstdint>

// Position of the last touch not yet consumed; -1 in both when none is pending.
extern int16_t nTouchX;
extern int16_t nTouchY;

// Opens the one window and hides the pointer; false when it cannot be made.
bool CreateMainWindow();

// The window's message rule: a press records the touch position as signed
// 16-bit values; a quit request has no effect.
void MainWndProc(int nKind, int nX, int nY);

// Handles every pending window event without blocking.
void PumpMessages();
