// Money rules: credit and bank as shown and gated, the stake, prizes and
// the after-game settling.
#pragma once
#include <cstdint>

extern int16_t wStake;

uint16_t GetCreditValue();
uint16_t GetBankValue();
// The play gate: credit value plus bank value reaches the stake.
bool CanAffordGame();
bool StartGame();
void PayPrize(int16_t wAmount);
void SettleGame();
