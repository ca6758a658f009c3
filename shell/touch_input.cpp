#include "shell/touch_input.h"

#include "platform/window.h"
#include "shell/main_window.h"

void FlushInput()
{
    DiscardWindowEvents();
    nTouchX = -1;
    nTouchY = -1;
}
