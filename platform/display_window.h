// The display's window behind platform/window.h (see there). Only the
// machine room's window alternatives call these: the layers above use
// platform/window.h.
#pragma once

#include "platform/window.h"

// Opens the window on the display; false on failure.
bool OpenDisplayWindow();
// Takes the display's next pending event; false when none is pending (or
// no window is open).
bool TakeDisplayEvent(WindowEvent* pEvent);
// Blocks until the display has an event pending or the clock reaches
// tDeadline (WaitForWindowEvent, see there); without a window, until the
// deadline.
bool WaitForDisplayEvent(uint32_t tDeadline);
// Shows the picture on the display: the rows it uploaded for it, or -1
// when nothing was drawn (no window, or the picture was on show already).
int ShowFrameOnDisplay(const void* pPixels, int nPitch, int nBpp, int nChangedTop, int nChangedBottom);
