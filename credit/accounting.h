// Money rules: credit and bank as shown and gated, the stake, prizes and
// the after-game settling.
#pragma once
#include <cstdint>

extern int16_t wStake;

uint16_t GetCreditValue();
uint16_t GetBankValue();
// The play gate: credit value plus bank value reaches the stake.
bool CanAffordGame();
// Takes the stake; true when the game may begin.
bool StartGame();
// Pays a prize: owed (in the journal beside the record file) until the
// service confirms it, and paid when the link allows, once.
void PayPrize(int16_t wAmount);
// Start-up, after the record file: the payments an earlier run still owed,
// paid from the first pass of the menu on.
void ReadOwedPaymentsAtStart();
// After every game: books the prize won (0 for a lost game) in the meters
// and the payout balance, in place of the rungs booked on account.
void SettleGame(int32_t lPrize);
