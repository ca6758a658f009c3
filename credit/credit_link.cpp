#include "credit/credit_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/net.h"

int sockCredit = -1;

namespace {

char szCreditRequest[4096];
char szCreditReply[4096];
// The value text of the last reply (after its first comma).
const char* szCreditValue = "";
uint16_t wCreditPort = CREDIT_SERVICE_PORT;

// One request and its reply; true when the reply begins with szAccepted.
bool Exchange(const char* szAccepted)
{
    szCreditReply[0] = '\0';
    szCreditValue = "";
    if (sockCredit < 0 || !SendBytes(sockCredit, szCreditRequest, strlen(szCreditRequest)))
        return false;
    int n = ReceiveLine(sockCredit, szCreditReply, sizeof szCreditReply - 1, CREDIT_REPLY_TIMEOUT_MS);
    if (n <= 0) {
        szCreditReply[0] = '\0';
        return false;
    }
    szCreditReply[n] = '\0';
    return strncmp(szCreditReply, szAccepted, 4) == 0;
}

uint16_t ReadAmount(const char* szRequest, const char* szAccepted)
{
    snprintf(szCreditRequest, sizeof szCreditRequest, "%s", szRequest);
    if (!Exchange(szAccepted))
        return CREDIT_READ_FAILED;
    return ParseCreditReply(szCreditReply);
}

bool SendAmount(const char* szName, int lAmount, const char* szAccepted)
{
    snprintf(szCreditRequest, sizeof szCreditRequest, "%s,%d\r\n", szName, lAmount);
    return Exchange(szAccepted);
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
}

uint16_t ParseCreditReply(const char* szReply)
{
    const char* pComma = strchr(szReply, ',');
    // A reply of the right name but without a value reads as 0.
    szCreditValue = pComma ? pComma + 1 : "";
    // atoi's reading without its undefined overflow: white space, a sign,
    // digits; the result is taken modulo 65536.
    const char* p = szCreditValue;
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

uint16_t GetCredit() { return ReadAmount("CGET\r\n", "CTEL"); }
uint16_t GetBank() { return ReadAmount("BGET\r\n", "BTEL"); }
bool UseCredit(int lAmount) { return SendAmount("CUSE", lAmount, "CTEL"); }
bool AddBank(int lAmount) { return SendAmount("BADD", lAmount, "BTEL"); }
bool AddCredit(int lAmount) { return SendAmount("CADD", lAmount, "CTEL"); }

void SendTerm()
{
    static const char szTerm[] = "TERM\r\n";
    if (sockCredit >= 0)
        SendBytes(sockCredit, szTerm, sizeof szTerm - 1);
}

const char* GetLastCreditRequest() { return szCreditRequest; }

void SetCreditPortForTests(uint16_t wPort) { wCreditPort = wPort; }
