#include "tools/credit_service/credit_ledger.h"

#include <cerrno>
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

// Amounts in a state file are read up to this, so that one too large for
// the game is named as such rather than as a malformed file.
const long STATE_READ_LIMIT = 999999999999L;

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
    return ParseBoundedNumber(szText.substr(nCredit, nBankAt - nCredit), STATE_READ_LIMIT, pCredit) &&
           ParseBoundedNumber(szBank, STATE_READ_LIMIT, pBank);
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

namespace {

const char* const LEFT_AS_IT_IS = "; it is left as it is";

std::string FormatPounds(long lPence)
{
    char sz[32];
    snprintf(sz, sizeof sz, "%ld.%02ld", lPence / 100, lPence % 100);
    return sz;
}

// Reads the state file's text without blocking on whatever is there and
// without reading more than a state file holds. False with the reason.
bool ReadStateText(const char* szPath, std::string* pszText, std::string* pszProblem)
{
    PathKind kind;
    long long llSize = 0;
    FILE* f = OpenRegularFile(szPath, &kind, &llSize);
    if (!f) {
        if (kind == PATH_MISSING)
            *pszProblem = "it is a symbolic link to nothing";
        else if (kind == PATH_OTHER)
            *pszProblem = "it is not a regular file (a FIFO, device, directory or socket)";
        else
            *pszProblem = std::string("cannot read it: ") + strerror(errno);
        *pszProblem += LEFT_AS_IT_IS;
        return false;
    }
    // The size told may be wrong (a file still growing), so the read is
    // bounded as well.
    std::vector<char> buffer(static_cast<size_t>(LEDGER_MAX_STATE_BYTES) + 1);
    size_t nRead = llSize > LEDGER_MAX_STATE_BYTES ? 0 : fread(buffer.data(), 1, buffer.size(), f);
    bool bFailed = ferror(f) != 0;
    fclose(f);
    const std::string szMost = std::to_string(LEDGER_MAX_STATE_BYTES) + " bytes a state file may hold";
    if (llSize > LEDGER_MAX_STATE_BYTES) {
        *pszProblem = "it is " + std::to_string(llSize) + " bytes, more than the " + szMost + LEFT_AS_IT_IS;
        return false;
    }
    if (nRead > static_cast<size_t>(LEDGER_MAX_STATE_BYTES)) {
        *pszProblem = "it holds more than the " + szMost + LEFT_AS_IT_IS;
        return false;
    }
    if (bFailed) {
        *pszProblem = std::string("cannot read it") + LEFT_AS_IT_IS;
        return false;
    }
    pszText->assign(buffer.data(), nRead);
    return true;
}

}  // namespace

bool OpenLedger(CreditLedger* pLedger, const char* szPath, long lStartCredit, std::string* pszProblem)
{
    pLedger->szStatePath = szPath;
    if (!FileExists(szPath)) {
        pLedger->lCredit = lStartCredit;
        pLedger->lBank = 0;
        if (SaveLedger(pLedger))
            return true;
        *pszProblem = "cannot make it";
        return false;
    }
    std::string szText;
    if (!ReadStateText(szPath, &szText, pszProblem))
        return false;
    long lCredit = 0, lBank = 0;
    if (!ParseState(szText, &lCredit, &lBank)) {
        *pszProblem = "it does not hold \"credit N\" and \"bank N\" lines with whole pence" +
                      std::string(LEFT_AS_IT_IS) + " (mend or remove it; removing it loses the credit and bank)";
        return false;
    }
    // Refused rather than cut down: the operator settles what was there.
    if (lCredit > LEDGER_MAX_CREDIT) {
        *pszProblem = "its credit of " + FormatPounds(lCredit) + " is above " + FormatPounds(LEDGER_MAX_CREDIT) +
                      ", the most the game can show" + LEFT_AS_IT_IS + " (mend it by hand)";
        return false;
    }
    if (lBank > LEDGER_MAX_BANK) {
        *pszProblem = "its bank of " + FormatPounds(lBank) + " is above " + FormatPounds(LEDGER_MAX_BANK) +
                      ", the most the game reads whole" + LEFT_AS_IT_IS + " (mend it by hand)";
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
// Balances beyond what the game can read are refused, so that the file
// written is always one the service starts with again.
bool Commit(CreditLedger* pLedger, long lCredit, long lBank)
{
    if (lCredit > LEDGER_MAX_CREDIT || lBank > LEDGER_MAX_BANK)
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
    if (lPence <= 0 || lPence > LEDGER_MAX_CREDIT - pLedger->lCredit)
        return false;
    return Commit(pLedger, pLedger->lCredit + lPence, pLedger->lBank);
}
