// Money the machine owes the player until the credit service confirms it:
// prizes and stakes given back, kept in a small journal beside the record
// file so that a payment cut off by a lost link, a killed service or a
// power cut is still paid, and paid once.
//
// The journal is one line per payment, "prize BADD 500 due" or, once a
// request for it may have gone out, "prize BADD 500 sent 1200" with the
// bank (for BADD; the credit for CADD) read just before it went out. A
// stake is there from just before its request until its game is on the
// record file: "stake CUSE 50 sent 130 41" with credit and bank together
// and the games-paid meter before it. With nothing owed the journal is
// empty.
#pragma once
#include <cstdint>
#include <vector>

const char* const OWED_PAYMENTS_PATH = "data\\quillmoor.owed";

enum OwedKind
{
    OWED_PRIZE,
    OWED_STAKE_BACK,      // a stake the service confirmed too late for its game
    OWED_STAKE_IN_DOUBT,  // a stake sent whose answer has not come (lBefore:
                          // credit and bank together)
};

struct OwedPayment
{
    OwedKind kind;
    bool bToBank;     // BADD; otherwise CADD
    int32_t lAmount;  // pence
    // A request has gone out whose outcome is not known yet; lBefore is the
    // bank (or credit) read just before it went out.
    bool bSent;
    int32_t lBefore;
    // For a stake: the games-paid meter just before it. A restart that
    // finds the meter past it knows the stake bought its game.
    int32_t lGamesPaid;
    // Logged as owed (or read from an earlier run's journal): its payment
    // is logged too. Not kept on disk.
    bool bOwedLogged;
};

extern std::vector<OwedPayment> listOwedPayments;

// Start-up: the payments an earlier run left owed (none when there is no
// journal). Lines that cannot be read are logged and left out.
void ReadOwedPayments();
// Puts listOwedPayments on disk, whole or not at all (flushed, so that a
// cleared entry cannot come back after a power cut). False, logged, when
// that failed.
bool SaveOwedPayments();

// "BADD,500": the request that pays it (takes it, for a stake).
void FormatOwedRequest(const OwedPayment& payment, char* szRequest, int nSize);
