#include "platform/display_mode.h"

#include "platform/seam_state.h"

namespace {

const int PICTURE_WIDTH = 800;
const int PICTURE_HEIGHT = 600;

}  // namespace

int SetDisplayMode(int nWidth, int nHeight, int nBpp)
{
    if (nWidth != PICTURE_WIDTH || nHeight != PICTURE_HEIGHT)
        return DISPLAY_MODE_REFUSED;
    if (nBpp != 32 && nBpp != 24 && nBpp != 16)
        return DISPLAY_MODE_REFUSED;
    if (nBpp > GetSeamState().nMaxDisplayBpp)
        return DISPLAY_MODE_REFUSED;
    return DISPLAY_MODE_SET;
}

// The window keeps the screen; the mode holds nothing to give back.
void ReleaseDisplayMode() {}
