// The credit service's books: credit and bank in pence, the answers to the
// machine's requests, and the state file that keeps them across a crash.
#pragma once
#include <string>

struct CreditLedger
{
    long lCredit = 0;
    long lBank = 0;
    std::string szStatePath;
};

// Largest amount one request may carry, in pence.
const long LEDGER_MAX_AMOUNT = 1000000;
// Largest credit the books hold, in pence: the game shows and plays credit
// only up to 99.99. Coins, and any other change, past it are refused (as a
// coin mechanism rejects coins at its credit limit).
const long LEDGER_MAX_CREDIT = 9999;
// Largest bank the books hold, in pence: the game reads the bank modulo
// 65536 and takes 65535 for a failed read, so it reads no more whole.
const long LEDGER_MAX_BANK = 65534;
// Largest state file read: the two lines take a few dozen bytes.
const long long LEDGER_MAX_STATE_BYTES = 4096;
// Longest request line accepted, line end excluded.
const size_t LEDGER_MAX_LINE = 64;

// Reads the state file; when it does not exist the ledger starts with
// lStartCredit and no bank and the file is written. False, with the reason
// in *pszProblem, when the file cannot be made, or when what is there is not
// a regular file of at most LEDGER_MAX_STATE_BYTES, cannot be read, or does
// not hold a credit of 0..LEDGER_MAX_CREDIT and a bank of 0..LEDGER_MAX_BANK;
// such a file is left as it is for the operator.
bool OpenLedger(CreditLedger* pLedger, const char* szPath, long lStartCredit, std::string* pszProblem);

// Writes credit and bank so that the file is always a whole old or new state.
bool SaveLedger(const CreditLedger* pLedger);

// Answers one request line (without its line end). Sets *pbEndClient for
// TERM, which gets no answer (empty result). Every change is saved before
// the answer is given; a change that cannot be saved is undone and refused,
// and so is one that would take credit past LEDGER_MAX_CREDIT or bank past
// LEDGER_MAX_BANK.
std::string AnswerRequest(CreditLedger* pLedger, const std::string& szLine, bool* pbEndClient);

// Adds inserted coins; false for a bad amount, credit that would pass
// LEDGER_MAX_CREDIT, or a failed save.
bool InsertCoins(CreditLedger* pLedger, long lPence);

// Reads a whole non-negative decimal amount of at most LEDGER_MAX_AMOUNT;
// false for anything else.
bool ParseAmount(const std::string& szText, long* pAmount);
