// The window and the screen's modes are the display's.
#include "platform/display_mode.h"
#include "platform/display_window.h"
#include "platform/screen_modes.h"

bool OpenMainWindow()
{
    return OpenDisplayWindow();
}

bool TakeWindowEvent(WindowEvent* pEvent)
{
    return TakeDisplayEvent(pEvent);
}

bool WaitForWindowEvent(uint32_t tDeadline)
{
    // The deadline goes through whole, with no shorter slices, because presses here come only from
    // the display's own events.
    return WaitForDisplayEvent(tDeadline);
}

void ShowFramePixels(const void* pPixels, int nPitch, int nBpp, int nChangedTop, int nChangedBottom)
{
    // The count of uploaded rows that the display returns is dropped, as nothing here keeps a
    // tally.
    ShowFrameOnDisplay(pPixels, nPitch, nBpp, nChangedTop, nChangedBottom);
}

int SetDisplayMode(int nWidth, int nHeight, int nBpp)
{
    return SetScreenMode(nWidth, nHeight, nBpp);
}
