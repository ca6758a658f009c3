// The forty meters: how the machine is played and what it pays. The
// record file (records/record_file.h) stores them.
#pragma once
#include <cstdint>

const int METER_COUNT = 40;

// Meter ids (records/meter_labels.h says what each counts).
enum MeterId : int16_t
{
    METER_GAMES_PAID = 0,
    METER_GAMES_IN_BAND = 1,  // + the payout band, 0..6
    METER_TIME_OUTS = 8,
    METER_ANSWERS_RIGHT = 9,
    METER_ANSWERS_WRONG = 10,
    METER_PRIZE_100 = 11,
    METER_PRIZE_200 = 12,
    METER_PRIZE_300 = 13,
    METER_PRIZE_400 = 14,
    METER_PRIZE_500 = 15,
    METER_PRIZE_600 = 16,
    METER_PRIZE_700 = 17,
    METER_PRIZE_800 = 18,
    METER_PRIZE_900 = 19,
    METER_PRIZE_1000 = 20,
    METER_PRIZE_1200 = 21,
    METER_PRIZE_1600 = 22,
    METER_PRIZE_2000 = 23,
    METER_STRAIN_LOST = 24,
    METER_PRIZE_TOTAL = 25,
    METER_PRIZE_BY_BAND = 26,  // + the payout band, 0..6
    METER_GAMES_WON = 33,
    METER_BANK_BELOW_500 = 34,
    METER_BANK_500_TO_999 = 35,
    METER_BANK_1000_UP = 36,
    METER_PLAY_SECONDS = 37,
    METER_LATE_STAKES = 38,             // pence confirmed too late for a game
    METER_LATE_STAKES_GIVEN_BACK = 39,  // pence of them given back
};

extern int32_t lMeters[METER_COUNT];

// Both ignore ids outside 0..39.
void IncrementMeter(int16_t wId);
void AddToMeter(int16_t wId, int16_t wValue);
int32_t GetGamesPlayed();
