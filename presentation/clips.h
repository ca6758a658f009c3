// Video clips with their sound track, drawn onto the back buffer by time.
#pragma once
#include <cstdint>

struct SoundDevice;

// What ClipState reports.
enum ClipStateValue : int32_t
{
    CLIP_PLAYING = 0,
    CLIP_ENDED = 1,   // the last frame has been shown
    CLIP_CLOSED = 2,  // no clip open
};

int32_t ClipOpen(const char* szPath, uint16_t wFramesPerSecond, SoundDevice* pDevice);
int32_t ClipUpdate(int32_t lBack, int32_t x, int32_t y);
int32_t ClipState();
void ClipClose();
