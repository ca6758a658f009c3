// The 53 sound effects.
#pragma once
#include <cstdint>

#include "sound/sound_table.h"

struct SoundDevice;

bool InitSound();
// Plays a sound of the table once (SoundId, 1 to 53); other ids do nothing.
void PlayEffect(uint8_t bId);
void StopEffects();
// The device lent to the clip player (null without sound).
SoundDevice* GetSoundDevice();
// The mixer channel of a clip's sound track, beside the effects' own.
const int CLIP_SOUND_CHANNEL = SOUND_COUNT;

// A modal box titled szTitle with "Game Failed." in its body.
void ShowSoundError(const char* szTitle);
