// The window is the display's, and the drawing layers' small pieces are
// the machine's own: every depth offered, the compositor's fast paths,
// every font family, nobody told of a drawing call.
#include "platform/display_window.h"
#include "platform/room_pieces.h"
#include "presentation/drawing_notes.h"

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
    return WaitForDisplayEvent(tDeadline);
}

void ShowFramePixels(const void* pPixels, int nPitch, int nBpp, int nChangedTop, int nChangedBottom)
{
    ShowFrameOnDisplay(pPixels, nPitch, nBpp, nChangedTop, nChangedBottom);
}

bool IsDisplayDepthOffered(int)
{
    return true;
}

bool IsGeneralCompositingChosen()
{
    return false;
}

bool IsFontFamilyRefused(const char*)
{
    return false;
}

void NoteSpriteDraw(const ImageSurface*, const Rect*, int32_t, int32_t, float, float, float, bool, float) {}

void NoteBackBufferBlit(const ClipWindow*) {}
