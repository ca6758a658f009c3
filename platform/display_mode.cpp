#include "platform/display_mode.h"

#include "core/screen.h"
#include "platform/screen_modes.h"

int SetScreenMode(int nWidth, int nHeight, int nBpp)
{
    if (nWidth != SCREEN_WIDTH || nHeight != SCREEN_HEIGHT)
        return DISPLAY_MODE_REFUSED;
    if (nBpp != 32 && nBpp != 24 && nBpp != 16)
        return DISPLAY_MODE_REFUSED;
    return DISPLAY_MODE_SET;
}

// The window keeps the screen; the mode holds nothing to give back.
void ReleaseDisplayMode() {}
