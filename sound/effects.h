// The 53 sound effects.
#pragma once
#include <cstdint>

struct SoundDevice;

bool InitSound();
void PlayEffect(uint8_t bId);
void StopEffects();
// The device lent to the clip player (null without sound).
SoundDevice* GetSoundDevice();
