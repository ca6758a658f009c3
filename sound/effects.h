// The 53 sound effects.
#pragma once
#include <cstdint>

struct SoundDevice;

// "sounds\Press.wav": every button press and prompt.
const uint8_t SOUND_PRESS = 51;

bool InitSound();
void PlayEffect(uint8_t bId);
void StopEffects();
// The device lent to the clip player (null without sound).
SoundDevice* GetSoundDevice();
// The mixer channel of a clip's sound track, beside the effects' own.
const int CLIP_SOUND_CHANNEL = 53;

// A modal box titled szTitle with "Game Failed." in its body.
void ShowSoundError(const char* szTitle);
