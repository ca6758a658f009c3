// The forty meters and the record file "data\quillmoor.rec".
#pragma once
#include <cstdint>

const int METER_COUNT = 40;

extern int32_t lMeters[METER_COUNT];

// Both ignore ids outside 0..39.
void IncrementMeter(int16_t wId);
void AddToMeter(int16_t wId, int16_t wValue);
int32_t GetGamesPlayed();
// Start-up: meters and payout balances from the record file (all 0 when
// it is missing; deleted when 10 bytes or less).
void ReadRecordFile();
// After every game: the record file holds the meters and balances.
void WriteRecordFile();
