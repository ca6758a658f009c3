// The one full-screen window: touches in, frames out. The machine room
// links the window behind these: the display's (room/real), or one that
// can run without a display, on scripted touches (room/virtual).
#pragma once
#include <cstdint>

enum WindowEventKind
{
    WINDOW_EVENT_PRESS = 1,  // left button or finger down, at 800 x 600 coordinates
    WINDOW_EVENT_QUIT = 2,   // the system asked the program to quit
    WINDOW_EVENT_OTHER = 3,  // anything else
};

struct WindowEvent
{
    int nKind;
    int nX;
    int nY;
};

// One borderless window over the whole screen, pointer hidden, showing the
// 800 x 600 picture scaled to fit with its aspect kept. False on failure.
bool OpenMainWindow();
void CloseMainWindow();

// Takes the next pending event without blocking; false when none is pending.
bool TakeWindowEvent(WindowEvent* pEvent);

// Throws away every pending event.
void DiscardWindowEvents();

// Blocks in the operating system until an event is pending or the clock
// (platform/clock.h) reaches tDeadline, whichever comes first; returns at
// once when one is pending already or the deadline has passed. True when
// it returns for an event (TakeWindowEvent then has it). It may return
// early without one (false): callers loop on their own deadline. The one
// way the waits pass their time without keeping a core busy, still taking
// a touch within a millisecond.
bool WaitForWindowEvent(uint32_t tDeadline);

// Shows one 800 x 600 picture: nBpp 32 (bytes B, G, R, unused), 24 (bytes
// B, G, R) or 16 (RGB565 words). Without a display it shows nothing.
// Outside the rows [nChangedTop, nChangedBottom) the picture equals the one
// shown last: only those rows are uploaded, and a picture with none changed
// is not drawn again while the window still shows the last one.
void ShowFramePixels(const void* pPixels, int nPitch, int nBpp, int nChangedTop, int nChangedBottom);

// A modal box with one OK button; without a display the texts go to
// standard error and the call returns at once.
void ShowModalMessage(const char* szTitle, const char* szBody);
