#include "credit/credit_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "log/event_log.h"
#include "platform/clock.h"
#include "platform/net.h"

namespace {

int sockCredit = -1;

char szCreditRequest[4096];
char szCreditReply[4096];
bool bOutcomeUnknown = false;

// The link's state: down after an exchange that got no answer, until an
// answer has come again (late, or on a new connection).
bool bLinkDown = false;
uint32_t tLinkLost = 0;
uint32_t tLastConnectTry = 0;
// The requests (without line ends) whose answers are still owed on the
// current connection, oldest first.
std::deque<std::string> listOwed;
// Answers to money requests that came after their exchange had failed, or
// never came, not yet taken by the accounting.
std::deque<LateMoneyAnswer> listLateAnswers;

void (*fnWaitPump)() = nullptr;

std::string TextWithoutLineEnd(const char* szText)
{
    return std::string(szText, strcspn(szText, "\r\n"));
}

bool IsMoneyRequest(const std::string& szRequest)
{
    return szRequest.rfind("CUSE", 0) == 0 || szRequest.rfind("CADD", 0) == 0 || szRequest.rfind("BADD", 0) == 0;
}

// The reply name that confirms a request.
const char* AcceptedReplyOf(const std::string& szRequest)
{
    return szRequest.rfind("BADD", 0) == 0 || szRequest.rfind("BGET", 0) == 0 ? "BTEL" : "CTEL";
}

// False when the link was down already.
bool SetLinkDown()
{
    if (bLinkDown)
        return false;
    bLinkDown = true;
    tLinkLost = ReadClockMs();
    tLastConnectTry = tLinkLost;
    return true;
}

void TakeLinkDown(const std::string& szRequest)
{
    if (SetLinkDown())
        LogLine("error - the credit service did not answer request %s; credit requests fail until it is back\n",
                szRequest.c_str());
}

// Only an answer proves the service back: a connection alone may come from
// a service that closes it at once.
void NoteAnswer()
{
    if (!bLinkDown)
        return;
    bLinkDown = false;
    LogLine("credit service answering again\n");
}

// Ends the current connection. Money requests it still owed an answer to
// are named, as their outcome is known only from the service's books.
void DropConnection()
{
    for (const std::string& szRequest : listOwed) {
        if (IsMoneyRequest(szRequest)) {
            LogLine("error - no answer from the credit service to request %s came before its connection ended\n",
                    szRequest.c_str());
            listLateAnswers.push_back({szRequest, false, false});
        }
    }
    listOwed.clear();
    CloseSocket(sockCredit);
    sockCredit = -1;
}

bool HasMoneyAnswerOwed()
{
    for (const std::string& szRequest : listOwed)
        if (IsMoneyRequest(szRequest))
            return true;
    return false;
}

// Takes the late answers that have arrived, without waiting; those to
// money requests are logged with what they said and kept for the
// accounting.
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
        if (IsMoneyRequest(szRequest)) {
            LogLine("late reply from the credit service to request %s: %s\n", szRequest.c_str(),
                    TextWithoutLineEnd(szCreditReply).c_str());
            bool bConfirmed = result == LINE_WHOLE && strncmp(szCreditReply, AcceptedReplyOf(szRequest), 4) == 0;
            listLateAnswers.push_back({szRequest, true, bConfirmed});
        }
        if (result == LINE_WHOLE)
            NoteAnswer();
    }
}

// Opens a new connection; false when none could be made.
bool Reconnect()
{
    tLastConnectTry = ReadClockMs();
    sockCredit = CreateStreamSocket();
    if (sockCredit < 0 ||
        !ConnectLoopbackWithin(sockCredit, CREDIT_SERVICE_PORT, CREDIT_CONNECT_LIMIT_MS, fnWaitPump)) {
        CloseSocket(sockCredit);
        sockCredit = -1;
        return false;
    }
    return true;
}

// True when requests may be sent now.
bool MakeLinkReady()
{
    if (!bLinkDown) {
        if (sockCredit < 0)
            return false;
        // Nothing goes out on a connection the service has closed: a money
        // request sent there would be in doubt for nothing.
        if (!IsConnectionClosed(sockCredit))
            return true;
        DropConnection();
        if (SetLinkDown())
            LogLine("error - the credit service closed its connection; credit requests fail until it is back\n");
        return false;
    }
    CollectLateReplies();
    if (!bLinkDown && sockCredit >= 0)
        return true;  // the late answers have all come
    uint32_t tNow = ReadClockMs();
    if (sockCredit >= 0) {
        // A money request's answer is the only word on whether the money
        // moved, and a request sent on this connection may still be
        // applied: the connection is kept until the answer comes or the
        // service ends it. Owed reads are waited for only so long.
        if (!listOwed.empty() &&
            (HasMoneyAnswerOwed() || !HasClockReached(tNow, tLinkLost + CREDIT_LATE_REPLY_WAIT_MS)))
            return false;
        DropConnection();
    }
    if (!HasClockReached(tNow, tLastConnectTry + CREDIT_RECONNECT_INTERVAL_MS))
        return false;
    // A new connection is tried; the link is back once it has answered.
    return Reconnect();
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
    LineResult result = ReceiveLine(sockCredit, szCreditReply, sizeof szCreditReply - 1, lLimit, &n, fnWaitPump);
    szCreditReply[result == LINE_WHOLE ? n : 0] = '\0';
    if (result == LINE_WHOLE) {
        NoteAnswer();
        return strncmp(szCreditReply, szAccepted, 4) == 0;
    }
    bOutcomeUnknown = bMoney;
    if (result == LINE_OVERLONG)
        return false;  // not understood, but the next reply is in step
    if (result == LINE_TIMED_OUT || bMoney)
        listOwed.push_back(szRequest);  // the answer may still come
    if (result != LINE_TIMED_OUT)
        DropConnection();  // closed, failed, or cut mid-line: out of step
    else if (bLinkDown && !HasMoneyAnswerOwed())
        DropConnection();  // a new connection that did not answer: tried again later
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
    return sockCredit >= 0 && ConnectLoopback(sockCredit, CREDIT_SERVICE_PORT);
}

void CloseCreditSocket()
{
    DropConnection();  // names the money answers still owed
    listLateAnswers.clear();
    bLinkDown = false;
    bOutcomeUnknown = false;
}

void SetCreditWaitPump(void (*fnPump)())
{
    fnWaitPump = fnPump;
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

void CollectLateCreditAnswers()
{
    if (bLinkDown)
        CollectLateReplies();
}

bool TakeLateMoneyAnswer(LateMoneyAnswer* pAnswer)
{
    if (listLateAnswers.empty())
        return false;
    *pAnswer = listLateAnswers.front();
    listLateAnswers.pop_front();
    return true;
}
