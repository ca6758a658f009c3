#include "tools/credit_service/credit_ledger.h"

#include <cstdio>
#include <vector>

#include "platform/files.h"

bool ParseAmount(const std::string& szText, long* pAmount)
{
    if (szText.empty() || szText.size() > 7)
        return false;
    long lValue = 0;
    for (char c : szText) {
        if (c < '0' || c > '9')
            return false;
        lValue = lValue * 10 + (c - '0');
    }
    if (lValue > LEDGER_MAX_AMOUNT)
        return false;
    *pAmount = lValue;
    return true;
}

bool SaveLedger(const CreditLedger* pLedger)
{
    char szText[96];
    int n = snprintf(szText, sizeof szText, "credit %ld\nbank %ld\n", pLedger->lCredit, pLedger->lBank);
    // Money: readable and writable by the service's own user only.
    return ReplaceFileAtomically(pLedger->szStatePath.c_str(), szText, static_cast<size_t>(n), 0600);
}

bool OpenLedger(CreditLedger* pLedger, const char* szPath, long lStartCredit)
{
    pLedger->szStatePath = szPath;
    std::vector<uint8_t> data;
    if (!FileExists(szPath)) {
        pLedger->lCredit = lStartCredit;
        pLedger->lBank = 0;
        return SaveLedger(pLedger);
    }
    if (!ReadWholeFile(szPath, &data))
        return false;
    std::string text(data.begin(), data.end());
    long lCredit = 0, lBank = 0;
    if (sscanf(text.c_str(), "credit %ld\nbank %ld", &lCredit, &lBank) != 2 || lCredit < 0 || lBank < 0)
        return false;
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
bool Commit(CreditLedger* pLedger, long lCredit, long lBank)
{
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
    if (lPence <= 0 || lPence > LEDGER_MAX_AMOUNT)
        return false;
    return Commit(pLedger, pLedger->lCredit + lPence, pLedger->lBank);
}
