// Minimal clip player until the clip layer lands.
#include "presentation/clips.h"

int32_t ClipOpen(const char*, uint16_t, SoundDevice*) { return -1; }
int32_t ClipUpdate(int32_t, int32_t, int32_t) { return 0; }
int32_t ClipState() { return 2; }
void ClipClose() {}
