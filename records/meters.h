// The forty meters and the record file "data\quillmoor.rec".
#pragma once
#include <cstdint>

extern int32_t lMeters[40];

void IncrementMeter(int16_t wId);
void AddToMeter(int16_t wId, int16_t wValue);
int32_t GetGamesPlayed();
void ReadRecordFile();
void WriteRecordFile();
