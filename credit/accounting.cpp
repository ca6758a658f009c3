#include "credit/accounting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "credit/credit_link.h"
#include "credit/owed_payments.h"
#include "credit/payout.h"
#include "log/event_log.h"
#include "platform/clock.h"
#include "records/meters.h"
#include "records/record_file.h"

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

// A refused payment is tried again, but not on every pass of the menu.
const uint32_t OWED_RETRY_MS = 10000;
uint32_t tNextOwedTry = 0;
bool bOwedRetryWaits = false;

// Money the service did not confirm: the operator needs the amount and the
// request to match it against the service's books.
void LogUnconfirmed(const char* szWhat, int lAmount)
{
    char szRequest[64];
    snprintf(szRequest, sizeof szRequest, "%s", GetLastCreditRequest());
    szRequest[strcspn(szRequest, "\r\n")] = '\0';
    LogLine("error - %s of %d pence not confirmed by the credit service (request %s)\n", szWhat, lAmount, szRequest);
}

const char* OwedWhat(const OwedPayment& payment)
{
    static const char* const WHAT[] = {"prize payment", "stake given back", "stake"};
    return WHAT[payment.kind];
}

// The books read for deciding a payment: the bank for BADD, the credit for
// CADD, both together for a stake (which takes from credit, then bank);
// -1 when a read failed.
int32_t ReadBooksFor(const OwedPayment& payment)
{
    if (payment.kind == OWED_STAKE_IN_DOUBT) {
        uint16_t wCredit = GetCredit();
        uint16_t wBank = wCredit == CREDIT_READ_FAILED ? CREDIT_READ_FAILED : GetBank();
        return wBank == CREDIT_READ_FAILED ? -1 : wCredit + wBank;
    }
    uint16_t wRead = payment.bToBank ? GetBank() : GetCredit();
    return wRead == CREDIT_READ_FAILED ? -1 : wRead;
}

void LogOwedPaid(const OwedPayment& payment, const char* szHow)
{
    char szRequest[32];
    FormatOwedRequest(payment, szRequest, sizeof szRequest);
    LogLine("owed %s of %d pence paid (request %s)%s\n", OwedWhat(payment), payment.lAmount, szRequest, szHow);
}

void RemoveOwed(size_t nIndex)
{
    listOwedPayments.erase(listOwedPayments.begin() + static_cast<long>(nIndex));
    SaveOwedPayments();
}

// A payment is done: off the journal, and a stake given back on its meter.
void FinishOwed(size_t nIndex)
{
    OwedPayment payment = listOwedPayments[nIndex];
    RemoveOwed(nIndex);
    if (payment.kind == OWED_STAKE_BACK) {
        AddToMeter(METER_LATE_STAKES_GIVEN_BACK, static_cast<int16_t>(payment.lAmount));
        WriteRecordFile();
    }
}

// A stake the service took with no game played for it: owed back.
void GiveStakeBack(size_t nIndex)
{
    OwedPayment& payment = listOwedPayments[nIndex];
    AddToMeter(METER_LATE_STAKES, static_cast<int16_t>(payment.lAmount));
    WriteRecordFile();
    payment = {OWED_STAKE_BACK, false, payment.lAmount, false, 0, -1, true};
    SaveOwedPayments();
}

// Whether a request whose outcome is not known was applied, from the books
// now against the books just before it went out. Only the machine's own
// requests move the bank, and nothing goes out while one is in doubt, so
// the bank has moved by the amount or not at all. Coins also raise the
// credit: a payment into it is taken as made (never twice) when the credit
// rose by at least the amount, a stake as taken when the books fell.
enum Applied
{
    APPLIED_YES,
    APPLIED_NO,
    APPLIED_UNKNOWN,  // the books moved otherwise: the operator's to settle
};
Applied FindWhetherApplied(const OwedPayment& payment, int32_t lNow)
{
    int32_t lMoved = lNow - payment.lBefore;
    if (payment.kind == OWED_STAKE_IN_DOUBT)
        return payment.lBefore < 0 ? APPLIED_UNKNOWN : lMoved < 0 ? APPLIED_YES : APPLIED_NO;
    lMoved = static_cast<int16_t>(static_cast<uint16_t>(lMoved));
    if (payment.bToBank)
        return lMoved == payment.lAmount ? APPLIED_YES : lMoved == 0 ? APPLIED_NO : APPLIED_UNKNOWN;
    return lMoved >= payment.lAmount ? APPLIED_YES : lMoved >= 0 ? APPLIED_NO : APPLIED_UNKNOWN;
}

// Decides an entry in doubt from the books; false when they could not be
// read (it stays in doubt).
bool ResolveInDoubt(size_t nIndex)
{
    OwedPayment& payment = listOwedPayments[nIndex];
    int32_t lNow = ReadBooksFor(payment);
    if (lNow < 0)
        return false;
    Applied applied = FindWhetherApplied(payment, lNow);
    char szHow[112];
    snprintf(szHow, sizeof szHow, ": the %s %d before it, %d now",
             payment.kind == OWED_STAKE_IN_DOUBT ? "credit and bank were"
             : payment.bToBank                   ? "bank was"
                                                 : "credit was",
             payment.lBefore, lNow);
    if (payment.kind == OWED_STAKE_IN_DOUBT && payment.lGamesPaid >= 0 &&
        lMeters[METER_GAMES_PAID] > payment.lGamesPaid) {
        RemoveOwed(nIndex);  // its game is on record: it bought it
        return true;
    }
    // Coins came in meanwhile: the rule has decided, but a coin may hide
    // the request's own move, so the operator hears of it.
    bool bCoinsBlur =
        !payment.bToBank && lNow - payment.lBefore > (payment.kind == OWED_STAKE_IN_DOUBT ? 0 : payment.lAmount);
    if (bCoinsBlur)
        LogLine("error - %s of %d pence: coins came in while it was in doubt%s; decided as below, check it by the "
                "service's books\n",
                OwedWhat(payment), payment.lAmount, szHow);
    if (payment.kind == OWED_STAKE_IN_DOUBT) {
        if (applied == APPLIED_UNKNOWN)
            LogLine("error - stake of %d pence sent without an answer: the books before it were not read, so "
                    "whether it was taken is for the operator to settle\n",
                    payment.lAmount);
        else
            LogLine("stake of %d pence sent without an answer %s%s\n", payment.lAmount,
                    applied == APPLIED_YES ? "was taken, with no game played for it: it is given back"
                                           : "was not taken",
                    szHow);
        if (applied == APPLIED_YES)
            GiveStakeBack(nIndex);
        else
            RemoveOwed(nIndex);
        return true;
    }
    if (applied == APPLIED_YES) {
        LogOwedPaid(payment, (std::string(" by the request before") + szHow).c_str());
        FinishOwed(nIndex);
    } else if (applied == APPLIED_UNKNOWN) {
        LogLine("error - owed %s of %d pence: cannot tell whether it was paid%s; settle it by hand\n",
                OwedWhat(payment), payment.lAmount, szHow);
        RemoveOwed(nIndex);
    } else {
        payment.bSent = false;
        SaveOwedPayments();
    }
    return true;
}

// Sends one owed payment that is due, while the link is up. False when it
// is still owed.
bool PayOwed(size_t nIndex)
{
    OwedPayment& payment = listOwedPayments[nIndex];
    int32_t lBefore = ReadBooksFor(payment);
    if (lBefore < 0) {
        if (!payment.bOwedLogged) {
            char szRequest[32];
            FormatOwedRequest(payment, szRequest, sizeof szRequest);
            LogLine("error - %s of %d pence not made, the credit service is not answering (request %s): owed "
                    "until it is back\n",
                    OwedWhat(payment), payment.lAmount, szRequest);
            payment.bOwedLogged = true;
        }
        return false;
    }
    payment.bSent = true;
    payment.lBefore = lBefore;
    // On disk before the request: a restart then finds it in doubt and
    // asks the books. If it cannot be written the payment still goes: this
    // run remembers it.
    SaveOwedPayments();
    OwedPayment sent = payment;
    bool bConfirmed = sent.bToBank ? AddBank(sent.lAmount) : AddCredit(sent.lAmount);
    if (bConfirmed) {
        if (sent.bOwedLogged)
            LogOwedPaid(sent, "");
        FinishOwed(nIndex);
        return true;
    }
    LogUnconfirmed(OwedWhat(sent), sent.lAmount);
    if (!IsLastCreditOutcomeUnknown()) {
        // Refused: not applied, tried again later.
        listOwedPayments[nIndex].bSent = false;
        SaveOwedPayments();
        bOwedRetryWaits = true;
        tNextOwedTry = ReadClockMs() + OWED_RETRY_MS;
    }
    if (!sent.bOwedLogged)
        LogLine("%s of %d pence owed until the credit service confirms it\n", OwedWhat(sent), sent.lAmount);
    listOwedPayments[nIndex].bOwedLogged = true;
    return false;
}

// The entry in doubt that this request was sent for.
long FindSentOwed(const std::string& szRequest)
{
    for (size_t i = 0; i < listOwedPayments.size(); ++i) {
        char szOwed[32];
        FormatOwedRequest(listOwedPayments[i], szOwed, sizeof szOwed);
        if (listOwedPayments[i].bSent && szRequest == szOwed)
            return static_cast<long>(i);
    }
    return -1;
}

// What a late answer, or a connection that ended without one, says.
void SettleLateAnswer(const LateMoneyAnswer& answer)
{
    long nFound = FindSentOwed(answer.szRequest);
    if (nFound < 0 || !answer.bAnswered)
        return;  // in doubt: the books decide once the link is back
    size_t nIndex = static_cast<size_t>(nFound);
    OwedPayment& payment = listOwedPayments[nIndex];
    if (payment.kind == OWED_STAKE_IN_DOUBT) {
        if (!answer.bConfirmed) {
            RemoveOwed(nIndex);  // refused: nothing was taken
            return;
        }
        // Taken after the menu had given up on it: no game was played for
        // it, so it goes back.
        LogLine("stake of %d pence confirmed too late for its game (request %s): it is given back\n", payment.lAmount,
                answer.szRequest.c_str());
        GiveStakeBack(nIndex);
        return;
    }
    if (answer.bConfirmed) {
        LogOwedPaid(payment, ", confirmed late");
        FinishOwed(nIndex);
    } else {
        payment.bSent = false;
        SaveOwedPayments();
    }
}

// Late answers first, then what is in doubt is decided from the books, and
// only then is anything sent, while the link is up. True when a payment
// went out or was decided.
bool SettleOwedMoney()
{
    CollectLateCreditAnswers();
    LateMoneyAnswer answer;
    while (TakeLateMoneyAnswer(&answer))
        SettleLateAnswer(answer);
    if (listOwedPayments.empty() || IsCreditLinkDown())
        return false;
    // One at most is in doubt: nothing is sent while one is.
    for (size_t i = 0; i < listOwedPayments.size(); ++i) {
        if (listOwedPayments[i].bSent) {
            if (!ResolveInDoubt(i))
                return false;
            break;
        }
    }
    if (bOwedRetryWaits && !HasClockReached(ReadClockMs(), tNextOwedTry))
        return false;
    bOwedRetryWaits = false;
    // In order, each waiting for the one before.
    while (!listOwedPayments.empty() && !IsCreditLinkDown() && PayOwed(0)) {
    }
    return true;
}

bool IsPaymentInDoubt()
{
    for (const OwedPayment& payment : listOwedPayments)
        if (payment.bSent)
            return true;
    return false;
}

void OwePrize(bool bToBank, int lAmount)
{
    listOwedPayments.push_back({OWED_PRIZE, bToBank, lAmount, false, 0, -1, false});
}

}  // namespace

uint16_t GetCreditValue()
{
    // Read on every pass of the menu: the moment to settle what is owed,
    // once the read has found the link up (or brought it back).
    uint16_t wRead = GetCredit();
    if (SettleOwedMoney())
        wRead = GetCredit();
    return LimitCreditRead(wRead);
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
    // A stake may take from the bank, so none is taken while the books
    // must still tell whether a payment went through.
    SettleOwedMoney();
    if (IsPaymentInDoubt() || IsCreditLinkDown())
        return false;
    // The books before the stake, on disk with it: should no answer come,
    // they say whether it was taken.
    OwedPayment stake = {OWED_STAKE_IN_DOUBT, false, wStake, true, 0, lMeters[METER_GAMES_PAID], true};
    stake.lBefore = ReadBooksFor(stake);  // -1: unread, and then undecidable
    if (IsCreditLinkDown())
        return false;
    listOwedPayments.push_back(stake);
    SaveOwedPayments();
    bool bTaken = UseCredit(wStake);
    long nStake = FindSentOwed(std::string("CUSE,") + std::to_string(wStake));
    if (!bTaken) {
        if (IsLastCreditOutcomeUnknown())
            LogUnconfirmed("stake", wStake);
        else if (nStake >= 0)
            RemoveOwed(static_cast<size_t>(nStake));  // refused: nothing taken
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
    // The game is on record before the stake leaves the journal.
    WriteRecordFile();
    if (nStake >= 0)
        RemoveOwed(static_cast<size_t>(nStake));
    return true;
}

void PayPrize(int16_t wAmount)
{
    // Whole pounds to the bank, pence to credit. Each part is owed until
    // the service confirms it, on disk before anything is sent.
    int lAmount = wAmount;
    if (lAmount <= 0)
        return;
    if (lAmount >= 100)
        OwePrize(true, lAmount / 100 * 100);
    if (lAmount % 100 != 0)
        OwePrize(false, lAmount % 100);
    SaveOwedPayments();
    bOwedRetryWaits = false;
    SettleOwedMoney();
}

void ReadOwedPaymentsAtStart()
{
    ReadOwedPayments();
    bOwedRetryWaits = false;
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
