// Minimal sound until the sound layer lands.
#include "sound/effects.h"
#include "sound/music.h"

bool InitSound() { return true; }
void PlayEffect(uint8_t) {}
void StopEffects() {}
SoundDevice* GetSoundDevice() { return nullptr; }
bool PlayMusicLoop(int32_t, int32_t) { return false; }
bool StopMusic() { return false; }
