#include "credit/credit_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/net.h"
#include "platform/seam_state.h"
#include "records/event_log.h"

int sockCredit = -1;

namespace {

// The service's port, unless a test points the link elsewhere.
uint16_t CreditPort()
{
    uint16_t wPort = GetSeamState().wCreditPort;
    return wPort ? wPort : CREDIT_SERVICE_PORT;
}

char szCreditRequest[4096];
char szCreditReply[4096];
bool bOutcomeUnknown = false;

// The link's state: down after an exchange that got no answer, until the
// late answers have come or a new connection is made.
bool bLinkDown = false;
uint32_t tLinkLost = 0;
uint32_t tLastConnectTry = 0;
// The requests (without line ends) whose answers are still owed on the
// current connection, oldest first.
std::deque<std::string> listOwed;

std::string TextWithoutLineEnd(const char* szText)
{
    return std::string(szText, strcspn(szText, "\r\n"));
}

bool IsMoneyRequest(const std::string& szRequest)
{
    return szRequest.rfind("CUSE", 0) == 0 || szRequest.rfind("CADD", 0) == 0 || szRequest.rfind("BADD", 0) == 0;
}

void TakeLinkDown(const std::string& szRequest)
{
    if (bLinkDown)
        return;
    bLinkDown = true;
    tLinkLost = ReadClockMs();
    tLastConnectTry = tLinkLost;
    LogLine("error - the credit service did not answer request %s; credit requests fail until it is back\n",
            szRequest.c_str());
}

void BringLinkUp()
{
    bLinkDown = false;
    LogLine("credit service answering again\n");
}

// Ends the current connection. Money requests it still owed an answer to
// are named, as the operator has to settle them by the service's books.
void DropConnection()
{
    for (const std::string& szRequest : listOwed)
        if (IsMoneyRequest(szRequest))
            LogLine("error - no answer from the credit service to request %s came before its connection ended\n",
                    szRequest.c_str());
    listOwed.clear();
    CloseSocket(sockCredit);
    sockCredit = -1;
}

// Takes the late answers that have arrived, without waiting; those to
// money requests are logged with what they said.
void CollectLateReplies()
{
    while (sockCredit >= 0 && !listOwed.empty()) {
        int n;
        LineResult result = ReceiveLine(sockCredit, szCreditReply, sizeof szCreditReply - 1, 0, &n);
        if (result == LINE_TIMED_OUT)
            return;
        if (result != LINE_WHOLE && result != LINE_OVERLONG) {
            DropConnection();
            return;
        }
        szCreditReply[n] = '\0';
        std::string szRequest = listOwed.front();
        listOwed.pop_front();
        if (IsMoneyRequest(szRequest))
            LogLine("late reply from the credit service to request %s: %s\n", szRequest.c_str(),
                    TextWithoutLineEnd(szCreditReply).c_str());
    }
}

// True when requests may be sent now.
bool MakeLinkReady()
{
    if (!bLinkDown)
        return sockCredit >= 0;
    CollectLateReplies();
    if (sockCredit >= 0 && listOwed.empty()) {
        BringLinkUp();
        return true;
    }
    uint32_t tNow = ReadClockMs();
    if (sockCredit >= 0) {
        // The service may only be slow: its answers, and the money they
        // confirm, are worth waiting for on this connection.
        if (!HasClockReached(tNow, tLinkLost + CREDIT_LATE_REPLY_WAIT_MS))
            return false;
        DropConnection();
    }
    if (!HasClockReached(tNow, tLastConnectTry + CREDIT_RECONNECT_INTERVAL_MS))
        return false;
    tLastConnectTry = tNow;
    sockCredit = CreateStreamSocket();
    if (sockCredit < 0 || !ConnectLoopbackWithin(sockCredit, CreditPort(), CREDIT_CONNECT_LIMIT_MS)) {
        CloseSocket(sockCredit);
        sockCredit = -1;
        return false;
    }
    BringLinkUp();
    return true;
}

// One request and its reply; true when the reply begins with szAccepted.
bool ExchangeWithService(const char* szAccepted)
{
    szCreditReply[0] = '\0';
    bOutcomeUnknown = false;
    if (!MakeLinkReady())
        return false;
    std::string szRequest = TextWithoutLineEnd(szCreditRequest);
    bool bMoney = IsMoneyRequest(szRequest);
    if (!SendBytes(sockCredit, szCreditRequest, strlen(szCreditRequest))) {
        // Part of it may have gone out.
        bOutcomeUnknown = bMoney;
        DropConnection();
        TakeLinkDown(szRequest);
        return false;
    }
    int n;
    uint32_t lLimit = bMoney ? CREDIT_MONEY_REPLY_TIMEOUT_MS : CREDIT_REPLY_TIMEOUT_MS;
    LineResult result = ReceiveLine(sockCredit, szCreditReply, sizeof szCreditReply - 1, lLimit, &n);
    szCreditReply[result == LINE_WHOLE ? n : 0] = '\0';
    if (result == LINE_WHOLE)
        return strncmp(szCreditReply, szAccepted, 4) == 0;
    bOutcomeUnknown = bMoney;
    if (result == LINE_OVERLONG)
        return false;  // not understood, but the next reply is in step
    if (result == LINE_TIMED_OUT)
        listOwed.push_back(szRequest);  // the answer may still come
    else
        DropConnection();  // closed, failed, or cut mid-line: out of step
    TakeLinkDown(szRequest);
    return false;
}

uint16_t ReadAmount(const char* szRequest, const char* szAccepted)
{
    snprintf(szCreditRequest, sizeof szCreditRequest, "%s", szRequest);
    if (!ExchangeWithService(szAccepted))
        return CREDIT_READ_FAILED;
    return ParseCreditReply(szCreditReply);
}

bool SendAmount(const char* szName, int lAmount, const char* szAccepted)
{
    snprintf(szCreditRequest, sizeof szCreditRequest, "%s,%d\r\n", szName, lAmount);
    return ExchangeWithService(szAccepted);
}

}  // namespace

bool CreateCreditSocket()
{
    sockCredit = CreateStreamSocket();
    return sockCredit >= 0;
}

bool ConnectCreditService()
{
    return sockCredit >= 0 && ConnectLoopback(sockCredit, CreditPort());
}

void CloseCreditSocket()
{
    CloseSocket(sockCredit);
    sockCredit = -1;
    listOwed.clear();
    bLinkDown = false;
    bOutcomeUnknown = false;
}

uint16_t ParseCreditReply(const char* szReply)
{
    const char* pComma = strchr(szReply, ',');
    // A reply of the right name but without a value reads as 0.
    // atoi's reading without its undefined overflow: white space, a sign,
    // digits; the result is taken modulo 65536.
    const char* p = pComma ? pComma + 1 : "";
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    uint32_t lValue = 0;
    while (*p >= '0' && *p <= '9')
        lValue = lValue * 10u + static_cast<uint32_t>(*p++ - '0');
    if (bNegative)
        lValue = 0u - lValue;
    return static_cast<uint16_t>(lValue);
}

uint16_t GetCredit()
{
    return ReadAmount("CGET\r\n", "CTEL");
}
uint16_t GetBank()
{
    return ReadAmount("BGET\r\n", "BTEL");
}
bool UseCredit(int lAmount)
{
    return SendAmount("CUSE", lAmount, "CTEL");
}
bool AddBank(int lAmount)
{
    return SendAmount("BADD", lAmount, "BTEL");
}
bool AddCredit(int lAmount)
{
    return SendAmount("CADD", lAmount, "CTEL");
}

void SendTerm()
{
    static const char szTerm[] = "TERM\r\n";
    if (sockCredit >= 0)
        SendBytes(sockCredit, szTerm, sizeof szTerm - 1);
}

const char* GetLastCreditRequest()
{
    return szCreditRequest;
}

bool IsLastCreditOutcomeUnknown()
{
    return bOutcomeUnknown;
}

bool IsCreditLinkDown()
{
    return bLinkDown;
}
