#include "shell/main_window.h"

#include "platform/window.h"

int16_t nTouchX = -1;
int16_t nTouchY = -1;

bool CreateMainWindow()
{
    return OpenMainWindow();
}

void MainWndProc(int nKind, int nX, int nY)
{
    if (nKind == WINDOW_EVENT_PRESS) {
        // The touch position travels as two signed 16-bit halves.
        nTouchX = static_cast<int16_t>(nX & 0xFFFF);
        nTouchY = static_cast<int16_t>(nY & 0xFFFF);
    }
    // A quit request is dispatched like any other event and changes nothing:
    // only the menu ends the program.
}

void PumpMessages()
{
    WindowEvent ev;
    while (TakeWindowEvent(&ev))
        MainWndProc(ev.nKind, ev.nX, ev.nY);
}
