// Video clips with their sound track, drawn onto the back buffer by time.
#pragma once
#include <cstdint>

struct SoundDevice;

int32_t ClipOpen(const char* szPath, uint16_t wFramesPerSecond, SoundDevice* pDevice);
int32_t ClipUpdate(int32_t lBack, int32_t x, int32_t y);
int32_t ClipState();
void ClipClose();
