// The two payout balances, kept beside the meters because the record file
// stores them; what moves them and what they steer is the credit layer's
// (credit/payout.h).
#pragma once

const int PAYOUT_BALANCE_COUNT = 2;

extern float fPayoutBalance[PAYOUT_BALANCE_COUNT];
