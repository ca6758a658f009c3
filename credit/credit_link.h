// The client side of the credit service link: one TCP connection to
// 127.0.0.1:6667 carrying request and reply lines in strict turns. A
// connection that stops answering or closes takes the link down; it comes
// back by itself when the late answers arrive or a new connection answers.
// A connection that still owes the answer to a money request is kept until
// that answer comes or the service ends it: a request sent on it may still
// be applied, and only its answer says whether it was.
#pragma once
#include <cstdint>
#include <string>

#include "core/credit_port.h"

// A reply that has not arrived whole within this time fails the exchange:
// for reads, and for the requests that move money (the service writes them
// to disk before it answers, and an answer missed there is money in doubt).
const uint32_t CREDIT_REPLY_TIMEOUT_MS = 2000;
const uint32_t CREDIT_MONEY_REPLY_TIMEOUT_MS = 10000;
// While the link is down, requests fail at once; a new connection is tried
// at most this often, and each try gives up after the connect limit.
const uint32_t CREDIT_RECONNECT_INTERVAL_MS = 2000;
const uint32_t CREDIT_CONNECT_LIMIT_MS = 300;
// How long a connection that owes only the answers to reads is kept for
// them before it is given up for a new one.
const uint32_t CREDIT_LATE_REPLY_WAIT_MS = 60000;
// The value a failed read returns.
const uint16_t CREDIT_READ_FAILED = 65535;

// Start-up: creating the socket (false: exit code 1), then connecting it
// (false: exit code 2).
bool CreateCreditSocket();
bool ConnectCreditService();
void CloseCreditSocket();

uint16_t GetCredit();
uint16_t GetBank();
bool UseCredit(int lAmount);
bool AddBank(int lAmount);
bool AddCredit(int lAmount);
// Sends "TERM\r\n" and returns at once; reads no reply.
void SendTerm();

// The number after the reply's first comma as atoi reads it, truncated to
// 16 bits; a reply without a comma reads as 0.
uint16_t ParseCreditReply(const char* szReply);

// The text of the last request sent (for the log line of a failed payment).
const char* GetLastCreditRequest();
// True when the last exchange sent its request but no answer was
// understood: the service may have acted on it.
bool IsLastCreditOutcomeUnknown();
// True while the link is down (requests fail at once).
bool IsCreditLinkDown();

// Called while an exchange waits, at least every few milliseconds, so that
// the machine keeps its screen and its input alive (the shell hands in its
// frame keeper); without one the wait only watches the socket.
void SetCreditWaitPump(void (*fnPump)());

// The outcome of a money request whose exchange failed, learnt later: its
// answer came late (bAnswered, and bConfirmed when it bore the accepted
// name), or its connection ended without one (the service's books alone
// can tell whether it was applied).
struct LateMoneyAnswer
{
    std::string szRequest;  // as sent, without its line end ("CUSE,50")
    bool bAnswered;
    bool bConfirmed;
};
// Takes the late answers that have arrived while the link is down, without
// waiting (an exchange does this too).
void CollectLateCreditAnswers();
// The oldest late outcome not yet taken; false when there is none.
bool TakeLateMoneyAnswer(LateMoneyAnswer* pAnswer);
