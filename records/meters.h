// The forty meters: how the machine is played and what it pays. The
// record file (records/record_file.h) stores them.
#pragma once
#include <cstdint>

const int METER_COUNT = 40;

// Meter ids the code refers to by name.
const int16_t METER_GAMES_PAID = 0;
const int16_t METER_PRIZE_TOTAL = 25;
const int16_t METER_PRIZE_BY_BAND = 26;  // + the payout band, 0..6
const int16_t METER_GAMES_WON = 33;
const int16_t METER_BANK_BELOW_500 = 34;
const int16_t METER_BANK_500_TO_999 = 35;
const int16_t METER_BANK_1000_UP = 36;
const int16_t METER_PLAY_SECONDS = 37;

extern int32_t lMeters[METER_COUNT];

// Both ignore ids outside 0..39.
void IncrementMeter(int16_t wId);
void AddToMeter(int16_t wId, int16_t wValue);
int32_t GetGamesPlayed();
