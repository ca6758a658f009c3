// The question countdown and its dial.
#pragma once
#include <cstdint>

// Sets up the countdown and, unless bNoDraw, draws and presents its first dial.
void TimerStart(int32_t lMs, bool bNoDraw);
void TimerRun();
void TimerPause();
void TimerFreeze();
// Milliseconds left (signed): the call that first sees the time run out may
// return a negative number; every later call returns 0.
int32_t TimerRemaining();
// Draws the dial for the whole seconds left onto the back buffer.
void TimerDraw();
// The dial frame TimerDraw would draw now (it reads the countdown as
// TimerDraw does).
int32_t TimerDialFrame();
