// The client side of the credit service link: one TCP connection to
// 127.0.0.1:6667 carrying request and reply lines in strict turns.
#pragma once
#include <cstdint>

const uint16_t CREDIT_SERVICE_PORT = 6667;
// A reply that has not arrived whole within this time fails the exchange.
const uint32_t CREDIT_REPLY_TIMEOUT_MS = 2000;
// The value a failed read returns.
const uint16_t CREDIT_READ_FAILED = 65535;

extern int sockCredit;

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

// Tests only: the port to connect to instead of 6667.
void SetCreditPortForTests(uint16_t wPort);
