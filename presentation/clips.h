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

// Makes a clip ready before it is needed: its frame reader opened with the
// first frame decoded, and its sound track read whole for the device, so
// that a ClipOpen of the same path later reads nothing from the file and its
// first frame is quick. The clip stays ready for every later opening. False
// when the file has no video that can be read.
bool PrepareClip(const char* szPath, SoundDevice* pDevice);

int32_t ClipOpen(const char* szPath, uint16_t wFramesPerSecond, SoundDevice* pDevice);
int32_t ClipUpdate(int32_t lBack, int32_t x, int32_t y);
int32_t ClipState();
void ClipClose();
