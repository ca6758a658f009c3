#include "credit/accounting.h"

#include <cstdio>
#include <cstring>

#include "credit/credit_link.h"
#include "credit/payout.h"
#include "records/event_log.h"
#include "records/meters.h"

int16_t wStake = 50;

namespace {

// Reads of 100.00 or more, and the failure value, show and count as 0.
const uint16_t CREDIT_VALUE_LIMIT = 10000;

struct PrizeMeter
{
    int32_t lPrize;
    int16_t wMeter;
};

const PrizeMeter PRIZE_METERS[] = {
    {100, METER_PRIZE_100},   {200, METER_PRIZE_200},   {300, METER_PRIZE_300},   {400, METER_PRIZE_400},
    {500, METER_PRIZE_500},   {600, METER_PRIZE_600},   {700, METER_PRIZE_700},   {800, METER_PRIZE_800},
    {900, METER_PRIZE_900},   {1000, METER_PRIZE_1000}, {1200, METER_PRIZE_1200}, {1600, METER_PRIZE_1600},
    {2000, METER_PRIZE_2000},
};

uint16_t LimitCreditRead(uint16_t wRead)
{
    return wRead >= CREDIT_VALUE_LIMIT ? 0 : wRead;
}

// Money the service did not confirm is not retried (that could pay or
// take twice), so the operator needs the amount and the request to settle
// it by hand.
void LogUnconfirmed(const char* szWhat, int lAmount)
{
    char szRequest[64];
    snprintf(szRequest, sizeof szRequest, "%s", GetLastCreditRequest());
    szRequest[strcspn(szRequest, "\r\n")] = '\0';
    LogLine("error - %s of %d pence not confirmed by the credit service (request %s)\n", szWhat, lAmount, szRequest);
}

// A payment the service did not confirm is money the player has not been
// given.
void LogFailedPayment(int lAmount)
{
    LogUnconfirmed("prize payment", lAmount);
}

void PayToBank(int lAmount)
{
    if (!AddBank(lAmount))
        LogFailedPayment(lAmount);
}

void PayToCredit(int lAmount)
{
    if (!AddCredit(lAmount))
        LogFailedPayment(lAmount);
}

}  // namespace

uint16_t GetCreditValue()
{
    return LimitCreditRead(GetCredit());
}

uint16_t GetBankValue()
{
    return LimitCreditRead(GetBank());
}

bool CanAffordGame()
{
    // Credit first, then bank: two statements so the order on the wire is fixed.
    int32_t lCredit = GetCreditValue();
    int32_t lBank = GetBankValue();
    return lCredit + lBank >= wStake;
}

bool StartGame()
{
    if (!UseCredit(wStake)) {
        // A refusal takes nothing; a stake sent without an answer may have
        // been taken.
        if (IsLastCreditOutcomeUnknown())
            LogUnconfirmed("stake", wStake);
        return false;
    }
    AddToPayoutBalance(0, static_cast<float>(-(wStake * PAYOUT_PERCENT) / 100.0));
    // Nothing of an earlier game stays on account.
    TakeProvisionalPrizes();
    IncrementMeter(METER_GAMES_PAID);
    // The raw read: a failed one (65535) counts with the large banks.
    uint16_t wBank = GetBank();
    if (wBank < 500)
        IncrementMeter(METER_BANK_BELOW_500);
    else if (wBank < 1000)
        IncrementMeter(METER_BANK_500_TO_999);
    else
        IncrementMeter(METER_BANK_1000_UP);
    return true;
}

void PayPrize(int16_t wAmount)
{
    // Whole pounds to the bank, pence to credit.
    int lAmount = wAmount;
    if (lAmount == 0)
        return;
    if (lAmount < 100) {
        PayToCredit(lAmount);
        return;
    }
    if (lAmount % 100 == 0) {
        PayToBank(lAmount);
        return;
    }
    PayToBank(lAmount / 100 * 100);
    PayToCredit(lAmount % 100);
}

void SettleGame(int32_t lPrize)
{
    // The rungs booked on account during the game make way for its prize,
    // so that a prize is in the balance once and a game that ends with
    // nothing leaves nothing there.
    int32_t lOnAccount = TakeProvisionalPrizes();
    if (lPrize == 0) {
        if (lOnAccount != 0)
            AddToPayoutBalance(0, static_cast<float>(-lOnAccount));
        return;
    }
    int16_t wPrize = static_cast<int16_t>(lPrize);
    // The band before this prize is counted.
    AddToMeter(static_cast<int16_t>(GetPayoutBand() + METER_PRIZE_BY_BAND), wPrize);
    AddToMeter(METER_PRIZE_TOTAL, wPrize);
    IncrementMeter(METER_GAMES_WON);
    AddToPayoutBalance(0, static_cast<float>(lPrize - lOnAccount));
    for (const PrizeMeter& entry : PRIZE_METERS) {
        if (entry.lPrize == lPrize) {
            IncrementMeter(entry.wMeter);
            break;
        }
    }
}
