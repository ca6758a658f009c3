// The payout balance, its seven bands and the per-game feature levels.
#pragma once
#include <cstdint>

#include "records/payout_balances.h"

const int32_t PAYOUT_PERCENT = 30;
const int PAYOUT_BAND_COUNT = 7;

// Lower bounds of bands 0..6, in pence.
extern const int32_t BandThresholds[PAYOUT_BAND_COUNT];
extern int16_t wGameLevels[8];

// The level slots the game reads.
const int LEVEL_SLOT_LIVES = 1;
const int LEVEL_SLOT_PASSES = 5;

void AddToPayoutBalance(int nIndex, float fAmount);
void AddToPayoutBalance(int nIndex, int16_t wAmount);
// A rung reached in Take the strain goes into the live balance at once, so
// that the band follows the stage, but only on account: the game's prize is
// booked when it is settled, less what its rungs have already put in.
void BookProvisionalPrize(int16_t wAmount);
// What the game's rungs have put in on account since the last call.
int32_t TakeProvisionalPrizes();
float GetPayoutBalance(int nIndex);
// The band 0..6 a balance falls in (not-a-number falls in band 0).
int GetPayoutBandOf(float fBalance);
int GetPayoutBand();
bool SetUpGameLevels(int32_t lGamesPlayed);
bool ClearGameLevels();
