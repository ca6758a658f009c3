// The credit service's one poll loop: the machine's TCP clients, several at
// once, and the coin channel's clients, all non-blocking, so that no client
// can hold up the others.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/credit_service/credit_ledger.h"

struct ServiceSockets
{
    int nListen = -1;         // the loopback TCP port
    int nControlListen = -1;  // the coin channel
    // Users whose TCP connections are served; all others are closed at once.
    std::vector<uint32_t> listAllowedUsers;
};

// TCP clients served at once. A new one at this count takes the place of
// an idle one: one that has never sent a byte first, then the one idle
// longest.
const int MAX_MACHINE_CLIENTS = 8;
const int MAX_COIN_CLIENTS = 4;
// A request line must arrive whole within this time from its first byte:
// the machine sends each request in one piece, and a trickle must not keep
// a place taken.
const uint32_t REQUEST_LINE_MS = 5000;
// A client that has sent nothing and been answered nothing for this long is
// idle, and gives its place up to a new one at the cap. Shorter gaps are
// the pauses between the requests of one piece of work.
const uint32_t CLIENT_IDLE_MS = 1000;
// A client that has sent nothing at all since its connect is idle after
// this: the machine sends its first request as soon as it is connected.
const uint32_t NEW_CLIENT_IDLE_MS = 100;
// A coin client gets this long, from its connect, to say what it wants.
const uint32_t CONTROL_REQUEST_MS = 5000;
// What a coin client whose user may not insert coins is told before it is
// closed, so that it knows that nothing was credited.
const char* const COIN_USER_REFUSED = "DENY\n";

struct ServiceConnection
{
    int nSocket = -1;
    std::string szInput;     // received bytes not yet looked at
    std::string szPartLine;  // bytes of the request line so far
    bool bOverlong = false;
    std::string szUnsent;  // replies not yet taken by the socket
    bool bTimed = false;   // tDeadline applies
    uint32_t tDeadline = 0;
    uint32_t tLastActive = 0;  // the connect, the last byte received or reply made
    bool bSpoken = false;      // a byte has been received
    bool bEnd = false;         // close once the replies are out
};

struct ServiceLoop
{
    CreditLedger* pLedger = nullptr;
    ServiceSockets sockets;
    ServiceConnection machineClients[MAX_MACHINE_CLIENTS];
    ServiceConnection coinClients[MAX_COIN_CLIENTS];
};

void StartServiceLoop(ServiceLoop* pLoop, CreditLedger* pLedger, const ServiceSockets& sockets);

// Waits until a socket is ready, a client's time is up or lMaxWaitMs has
// passed (< 0: no limit of its own), then serves what is ready.
void RunServiceTurn(ServiceLoop* pLoop, int lMaxWaitMs);

// Serves until the process is ended.
[[noreturn]] void RunServiceLoop(CreditLedger* pLedger, const ServiceSockets& sockets);
