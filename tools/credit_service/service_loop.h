// The credit service's one poll loop: the machine's TCP client (one at a
// time; others wait in the listen backlog) and the coin channel's clients,
// all non-blocking, so that no client can hold up the others.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/credit_service/credit_ledger.h"

struct ServiceSockets
{
    int nListen = -1;         // the loopback TCP port
    int nControlListen = -1;  // the coin channel
    // Users whose TCP connections are served; all others are closed at once.
    std::vector<uint32_t> listAllowedUsers;
};

// Serves until the process is ended.
[[noreturn]] void RunServiceLoop(CreditLedger* pLedger, const ServiceSockets& sockets);
