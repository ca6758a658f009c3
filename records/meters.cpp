#include "records/meters.h"

int32_t lMeters[METER_COUNT];

namespace {

bool IsMeterId(int16_t wId)
{
    return wId >= 0 && wId < METER_COUNT;
}

// Meters wrap like the machine's 32-bit counters instead of overflowing
// into undefined behaviour.
void AddWrapping(int16_t wId, int32_t lValue)
{
    lMeters[wId] = static_cast<int32_t>(static_cast<uint32_t>(lMeters[wId]) + static_cast<uint32_t>(lValue));
}

}  // namespace

void IncrementMeter(int16_t wId)
{
    if (IsMeterId(wId))
        AddWrapping(wId, 1);
}

void AddToMeter(int16_t wId, int16_t wValue)
{
    if (IsMeterId(wId))
        AddWrapping(wId, wValue);
}

int32_t GetGamesPlayed()
{
    return lMeters[0];
}
