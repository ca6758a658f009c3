// The 800 x 600 display: back buffer, front surface, work surfaces, frame
// pacing, area saves and the cross-fade.
#pragma once
#include <cstdint>

#include "core/rect.h"

struct Surface;

extern int nDisplayBpp;       // 32, 24 or 16
extern uint32_t dwColourKey;  // 0xFF00FF, or 0xF81F at 16 bits

bool InitDisplay();
void ReleaseDisplay();
bool IsDisplayRunning();

// Whether drawing is switched off, for runs that play only the rules: the
// one gate of the drawing calls. While it is set the three surfaces below
// are none, so that every drawing call returns at once and no frame is
// shown, the sprite calls end before they start and clips decode no
// frames. Only the virtual machine room sets it (SwitchDrawingOff); in the
// game it stays clear. A plain flag: it is read by every drawing call.
extern bool bDrawingSwitchedOff;
inline bool IsDrawingSwitchedOff()
{
    return bDrawingSwitchedOff;
}

Surface* GetBackBuffer();
Surface* GetFrontSurface();
Surface* GetWorkSurface(int nSlot);

void SaveRect(int nSlot, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom);
void RestoreRect(int nSlot, bool bKeyed, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom);
// Shows the back buffer and holds the frame pace of 15 ms, running the frame
// pump while it waits.
void FlipFrame();
void PresentFrame();
// Keeps the screen alive while the machine waits on something else: the
// picture on screen is shown again, messages are pumped and the frame pace
// held. The back buffer is left alone, so a screen half drawn never shows.
void PresentShownFrame();
void ClearBackBuffer();
void FillRect(int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom, uint32_t dwPixel);
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t dwRgb);
void DrawBox(int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom, uint32_t dwRgb);
void SnapshotSave(int nSlot, const ClipWindow* pWindow);
void CrossFade(int32_t lPercent, const ClipWindow* pWindow, bool bKeyed);

// What FlipFrame runs while it holds the pace (the machine hands in its
// message pump); without one the wait only watches the clock.
void SetFramePump(void (*fnPump)());

// What to do when the display had to be released because a table picture
// could not be read (the machine hands in its orderly stop). Without a
// handler the failure only releases the display.
void SetDisplayFailureHandler(void (*fnHandler)(const char* szFile));
// Releases the display because szFile (null when no file was involved)
// could not be read, then calls the handler.
void ReportDisplayFailure(const char* szFile);
