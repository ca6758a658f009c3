#include "credit/credit_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/net.h"

int sockCredit = -1;

namespace {

char szCreditRequest[4096];
char szCreditReply[4096];
uint16_t wCreditPort = CREDIT_SERVICE_PORT;
// Replies still owed by the service for requests whose exchange timed out.
// Each would otherwise be read as the answer to a later request and put
// every exchange after it one reply behind.
int nRepliesOwed = 0;

const uint32_t NO_WAIT = 0;

// Reads one line; true when a whole line (or a full buffer) arrived.
bool ReadReplyLine(uint32_t lTimeoutMs, int* pLength)
{
    *pLength = ReceiveLine(sockCredit, szCreditReply, sizeof szCreditReply - 1, lTimeoutMs);
    return *pLength > 0;
}

// Drops late replies that have arrived since the last exchange.
void DiscardWaitingLateReplies()
{
    int n;
    while (nRepliesOwed > 0 && ReadReplyLine(NO_WAIT, &n) && szCreditReply[n - 1] == '\n')
        --nRepliesOwed;
}

// One request and its reply; true when the reply begins with szAccepted.
bool ExchangeWithService(const char* szAccepted)
{
    szCreditReply[0] = '\0';
    if (sockCredit < 0)
        return false;
    DiscardWaitingLateReplies();
    if (!SendBytes(sockCredit, szCreditRequest, strlen(szCreditRequest)))
        return false;
    int n;
    for (;;) {
        if (!ReadReplyLine(CREDIT_REPLY_TIMEOUT_MS, &n)) {
            if (n < 0)
                ++nRepliesOwed;  // the answer may still come
            szCreditReply[0] = '\0';
            return false;
        }
        if (nRepliesOwed == 0 || szCreditReply[n - 1] != '\n')
            break;
        --nRepliesOwed;  // a late answer to an earlier request
    }
    szCreditReply[n] = '\0';
    return strncmp(szCreditReply, szAccepted, 4) == 0;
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
    return sockCredit >= 0 && ConnectLoopback(sockCredit, wCreditPort);
}

void CloseCreditSocket()
{
    CloseSocket(sockCredit);
    sockCredit = -1;
    nRepliesOwed = 0;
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

void SetCreditPortForTests(uint16_t wPort)
{
    wCreditPort = wPort;
}
