// The screen's own modes, as SetDisplayMode (platform/display_mode.h) takes
// them on the machine. Only the machine room's window alternatives call
// it: the layers above call platform/display_mode.h.
#pragma once

// Takes the screen at nWidth x nHeight and nBpp bits per pixel: 800 x 600
// at 32, 24 or 16 bits; a DisplayModeResult.
int SetScreenMode(int nWidth, int nHeight, int nBpp);
