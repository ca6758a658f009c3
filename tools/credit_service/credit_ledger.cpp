#include "tools/credit_service/credit_ledger.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace {

// Digits only, at most lMax; a length bound first keeps the sum from
// overflowing.
bool ParseBoundedNumber(const std::string& szText, long lMax, long* pValue)
{
    if (szText.empty() || szText.size() > std::to_string(lMax).size())
        return false;
    long lValue = 0;
    for (char c : szText) {
        if (c < '0' || c > '9')
            return false;
        lValue = lValue * 10 + (c - '0');
    }
    if (lValue > lMax)
        return false;
    *pValue = lValue;
    return true;
}

// The state file as SaveLedger writes it: "credit N", "bank N", each on a
// line of its own.
bool ParseState(const std::string& szText, long* pCredit, long* pBank)
{
    const char* const CREDIT = "credit ";
    const char* const BANK = "\nbank ";
    size_t nCredit = strlen(CREDIT);
    size_t nBankAt = szText.find(BANK);
    if (szText.compare(0, nCredit, CREDIT) != 0 || nBankAt == std::string::npos)
        return false;
    std::string szBank = szText.substr(nBankAt + strlen(BANK));
    if (!szBank.empty() && szBank.back() == '\n')
        szBank.pop_back();
    return ParseBoundedNumber(szText.substr(nCredit, nBankAt - nCredit), LEDGER_MAX_BALANCE, pCredit) &&
           ParseBoundedNumber(szBank, LEDGER_MAX_BALANCE, pBank);
}

}  // namespace

bool ParseAmount(const std::string& szText, long* pAmount)
{
    return ParseBoundedNumber(szText, LEDGER_MAX_AMOUNT, pAmount);
}

bool SaveLedger(const CreditLedger* pLedger)
{
    char szText[96];
    int n = snprintf(szText, sizeof szText, "credit %ld\nbank %ld\n", pLedger->lCredit, pLedger->lBank);
    // Money: readable and writable by the service's own user only.
    return ReplaceFileAtomically(pLedger->szStatePath.c_str(), szText, static_cast<size_t>(n), 0600);
}

bool OpenLedger(CreditLedger* pLedger, const char* szPath, long lStartCredit, std::string* pszProblem)
{
    pLedger->szStatePath = szPath;
    std::vector<uint8_t> data;
    if (!FileExists(szPath)) {
        pLedger->lCredit = lStartCredit;
        pLedger->lBank = 0;
        if (SaveLedger(pLedger))
            return true;
        *pszProblem = "cannot make it";
        return false;
    }
    if (!ReadWholeFile(szPath, &data)) {
        *pszProblem = "cannot read it";
        return false;
    }
    long lCredit = 0, lBank = 0;
    if (!ParseState(std::string(data.begin(), data.end()), &lCredit, &lBank)) {
        *pszProblem = "it does not hold \"credit N\" and \"bank N\" lines with whole pence from 0 to " +
                      std::to_string(LEDGER_MAX_BALANCE) +
                      " (mend or remove it; removing it loses the credit and bank)";
        return false;
    }
    pLedger->lCredit = lCredit;
    pLedger->lBank = lBank;
    return true;
}

namespace {

std::string FormatReply(const char* szName, long lValue)
{
    return std::string(szName) + "," + std::to_string(lValue) + "\r\n";
}

const std::string FAIL = "FAIL\r\n";

// Applies a change and saves it; on a failed save the change is undone.
// Balances beyond the books' range are refused.
bool Commit(CreditLedger* pLedger, long lCredit, long lBank)
{
    if (lCredit > LEDGER_MAX_BALANCE || lBank > LEDGER_MAX_BALANCE)
        return false;
    CreditLedger before = *pLedger;
    pLedger->lCredit = lCredit;
    pLedger->lBank = lBank;
    if (SaveLedger(pLedger))
        return true;
    *pLedger = before;
    return false;
}

}  // namespace

std::string AnswerRequest(CreditLedger* pLedger, const std::string& szLine, bool* pbEndClient)
{
    *pbEndClient = false;
    if (szLine == "CGET")
        return FormatReply("CTEL", pLedger->lCredit);
    if (szLine == "BGET")
        return FormatReply("BTEL", pLedger->lBank);
    if (szLine == "TERM") {
        *pbEndClient = true;
        return std::string();
    }
    if (szLine.size() < 5 || szLine[4] != ',')
        return FAIL;
    std::string szName = szLine.substr(0, 4);
    long lAmount;
    if (!ParseAmount(szLine.substr(5), &lAmount))
        return FAIL;
    if (szName == "CUSE") {
        if (lAmount > pLedger->lCredit + pLedger->lBank)
            return FAIL;
        long lFromCredit = lAmount < pLedger->lCredit ? lAmount : pLedger->lCredit;
        if (!Commit(pLedger, pLedger->lCredit - lFromCredit, pLedger->lBank - (lAmount - lFromCredit)))
            return FAIL;
        return FormatReply("CTEL", pLedger->lCredit);
    }
    if (szName == "CADD") {
        if (!Commit(pLedger, pLedger->lCredit + lAmount, pLedger->lBank))
            return FAIL;
        return FormatReply("CTEL", pLedger->lCredit);
    }
    if (szName == "BADD") {
        if (!Commit(pLedger, pLedger->lCredit, pLedger->lBank + lAmount))
            return FAIL;
        return FormatReply("BTEL", pLedger->lBank);
    }
    return FAIL;
}

bool InsertCoins(CreditLedger* pLedger, long lPence)
{
    if (lPence <= 0 || lPence > LEDGER_COIN_CREDIT_LIMIT - pLedger->lCredit)
        return false;
    return Commit(pLedger, pLedger->lCredit + lPence, pLedger->lBank);
}
