// The background music.
#pragma once
#include <cstdint>

bool PlayMusicLoop(int32_t lFromMs, int32_t lLengthMs);
bool StopMusic();
