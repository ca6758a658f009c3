#include "records/payout_balances.h"

float fPayoutBalance[PAYOUT_BALANCE_COUNT] = {0.0f, 0.0f};
