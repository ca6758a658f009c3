// Minimal meters until the record file lands.
#include "records/meters.h"

int32_t lMeters[40];

void IncrementMeter(int16_t wId)
{
    if (wId >= 0 && wId < 40)
        ++lMeters[wId];
}
void AddToMeter(int16_t wId, int16_t wValue)
{
    if (wId >= 0 && wId < 40)
        lMeters[wId] += wValue;
}
int32_t GetGamesPlayed() { return lMeters[0]; }
void ReadRecordFile() {}
void WriteRecordFile() {}
