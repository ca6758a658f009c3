#include "tools/credit_service/service_loop.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/net.h"
#include "platform/net_server.h"
#include "platform/peer_user.h"

namespace {

// Replies a client may leave unread before it is dropped. The machine reads
// every reply before its next request, so it never has more than one out.
const size_t MAX_UNSENT_BYTES = 1024;
// Requests answered for one client before the others (and the coins) get
// their turn: each change waits for the disk. The machine sends one request
// at a time, so only a flood ever meets this.
const int LINES_PER_TURN = 2;
// The kernel's own buffer for unread replies, kept small so that an
// unread backlog shows in MAX_UNSENT_BYTES soon.
const int CLIENT_SEND_BUFFER = 4096;

void CloseConnection(ServiceConnection* pConn)
{
    CloseSocket(pConn->nSocket);
    *pConn = ServiceConnection();
}

void Log(const char* szMessage)
{
    fprintf(stderr, "credit-service: %s\n", szMessage);
}

std::string AnswerCoins(CreditLedger* pLedger, const std::string& szLine, bool* pbEnd)
{
    *pbEnd = true;  // one request a connection
    long lPence;
    if (szLine.rfind("COIN,", 0) == 0 && ParseAmount(szLine.substr(5), &lPence) && InsertCoins(pLedger, lPence))
        return "CTEL," + std::to_string(pLedger->lCredit) + "\n";
    return "FAIL\n";
}

// How one kind of client is served.
struct ClientKind
{
    // What a complete line gets; sets *pbEnd when the connection is to end
    // after the reply.
    std::string (*fnAnswer)(CreditLedger* pLedger, const std::string& szLine, bool* pbEnd);
    // How long a request line may take to arrive whole.
    uint32_t lLineLimitMs;
    // The limit runs from the connection's start (a coin client makes one
    // request), not from each line's first byte.
    bool bFromConnect;
};

const ClientKind MACHINE_CLIENT = {AnswerRequest, REQUEST_LINE_MS, false};
const ClientKind COIN_CLIENT = {AnswerCoins, CONTROL_REQUEST_MS, true};

// Hands queued replies to the socket; false on a send error.
bool SendUnsent(ServiceConnection* pConn)
{
    if (pConn->szUnsent.empty())
        return true;
    long n = SendSome(pConn->nSocket, pConn->szUnsent.data(), pConn->szUnsent.size());
    if (n < 0)
        return false;
    pConn->szUnsent.erase(0, static_cast<size_t>(n));
    return true;
}

// Takes received bytes into request lines and answers up to nMaxLines of
// them in their order, each reply handed to the socket at once. Over-long
// lines are answered with FAIL once and skipped to their end. False when
// the connection is to be closed (the reason, if worth a log line, in
// *pszWhy).
bool AnswerLines(CreditLedger* pLedger, ServiceConnection* pConn, const ClientKind& kind, uint32_t tNow, int nMaxLines,
                 const char** pszWhy)
{
    size_t nUsed = 0;
    int nAnswered = 0;
    while (nUsed < pConn->szInput.size() && nAnswered < nMaxLines && !pConn->bEnd) {
        char c = pConn->szInput[nUsed++];
        if (c != '\n') {
            if (!pConn->bTimed) {
                pConn->bTimed = true;
                pConn->tDeadline = tNow + kind.lLineLimitMs;
            }
            if (pConn->szPartLine.size() < LEDGER_MAX_LINE + 1)
                pConn->szPartLine.push_back(c);
            else
                pConn->bOverlong = true;
            continue;
        }
        std::string szLine = pConn->szPartLine;
        if (!szLine.empty() && szLine.back() == '\r')
            szLine.pop_back();
        bool bOverlong = pConn->bOverlong || szLine.size() > LEDGER_MAX_LINE;
        pConn->szPartLine.clear();
        pConn->bOverlong = false;
        pConn->bTimed = kind.bFromConnect;
        pConn->szUnsent += bOverlong ? std::string("FAIL\r\n") : kind.fnAnswer(pLedger, szLine, &pConn->bEnd);
        pConn->tLastActive = tNow;
        ++nAnswered;
        if (!SendUnsent(pConn))
            return false;
        if (pConn->szUnsent.size() > MAX_UNSENT_BYTES) {
            *pszWhy = "dropped a client that does not read its replies";
            return false;
        }
    }
    pConn->szInput.erase(0, nUsed);
    return true;
}

bool HasWaitingLine(const ServiceConnection& conn)
{
    return conn.nSocket >= 0 && !conn.bEnd && conn.szInput.find('\n') != std::string::npos;
}

// Takes what is waiting on the socket, while little is waiting unread.
// False when the peer has closed or failed: the requests not yet answered
// are then not acted on, so that a request is applied only while its
// sender still waits for the answer.
bool ReadWaitingBytes(ServiceConnection* pConn, uint32_t tNow)
{
    char buf[4096];
    while (pConn->szInput.size() < sizeof buf) {
        int n = ReceiveSome(pConn->nSocket, buf, sizeof buf);
        if (n == NET_NOTHING_YET)
            return true;
        if (n <= 0)
            return false;
        pConn->szInput.append(buf, static_cast<size_t>(n));
        pConn->tLastActive = tNow;
        pConn->bSpoken = true;
    }
    return true;
}

// One turn for a connection. False when it is to be closed (the reason, if
// worth a log line, in *pszWhy).
bool ServeConnection(CreditLedger* pLedger, ServiceConnection* pConn, const SocketWait& wait, const ClientKind& kind,
                     uint32_t tNow, const char** pszWhy)
{
    *pszWhy = nullptr;
    if (wait.bReadable && !ReadWaitingBytes(pConn, tNow)) {
        if (pConn->szInput.find('\n') != std::string::npos)
            *pszWhy = "a client closed before its request was answered; it was not applied";
        return false;
    }
    if (!SendUnsent(pConn) || !AnswerLines(pLedger, pConn, kind, tNow, LINES_PER_TURN, pszWhy))
        return false;
    return !(pConn->bEnd && pConn->szUnsent.empty());
}

void ServeOrClose(CreditLedger* pLedger, ServiceConnection* pConn, const SocketWait& wait, const ClientKind& kind,
                  uint32_t tNow)
{
    if (pConn->nSocket < 0)
        return;
    const char* szWhy = nullptr;
    bool bKeep = true;
    if (wait.bReadable || wait.bWritable || HasWaitingLine(*pConn))
        bKeep = ServeConnection(pLedger, pConn, wait, kind, tNow, &szWhy);
    if (bKeep && pConn->bTimed && HasClockReached(tNow, pConn->tDeadline)) {
        szWhy = "dropped a client whose request line did not arrive whole in time";
        bKeep = false;
    }
    if (bKeep)
        return;
    if (szWhy)
        Log(szWhy);
    CloseConnection(pConn);
}

// Between requests, with nothing begun and nothing waiting to be read.
bool IsBetweenRequests(const ServiceConnection& conn)
{
    return conn.nSocket >= 0 && !conn.bTimed && conn.szInput.empty();
}

uint32_t FindIdleMoment(const ServiceConnection& conn)
{
    return conn.tLastActive + (conn.bSpoken ? CLIENT_IDLE_MS : NEW_CLIENT_IDLE_MS);
}

bool IsIdle(const ServiceConnection& conn, uint32_t tNow)
{
    return IsBetweenRequests(conn) && HasClockReached(tNow, FindIdleMoment(conn));
}

ServiceConnection* FindFreePlace(ServiceConnection* pConns, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (pConns[i].nSocket < 0)
            return &pConns[i];
    return nullptr;
}

// The idle client to give way to a new one: one that has never sent a
// byte before one that has, and among those the one whose last activity
// lies furthest back; null when none is idle.
ServiceConnection* FindLongestIdle(ServiceConnection* pConns, int nCount, uint32_t tNow)
{
    ServiceConnection* pFound = nullptr;
    for (int i = 0; i < nCount; ++i) {
        const ServiceConnection& conn = pConns[i];
        if (!IsIdle(conn, tNow))
            continue;
        bool bBetter =
            !pFound || (pFound->bSpoken && !conn.bSpoken) ||
            (pFound->bSpoken == conn.bSpoken && static_cast<int32_t>(conn.tLastActive - pFound->tLastActive) < 0);
        if (bBetter)
            pFound = &pConns[i];
    }
    return pFound;
}

// Where a new TCP client would go: a free place, or that of an idle client;
// null when there is none.
ServiceConnection* FindPlaceForMachineClient(ServiceLoop* pLoop, uint32_t tNow)
{
    ServiceConnection* pFree = FindFreePlace(pLoop->machineClients, MAX_MACHINE_CLIENTS);
    return pFree ? pFree : FindLongestIdle(pLoop->machineClients, MAX_MACHINE_CLIENTS, tNow);
}

// Accepts the waiting TCP client into pPlace if its owner may be served;
// an idle client there is closed only then.
void AcceptMachineClient(ServiceLoop* pLoop, ServiceConnection* pPlace, uint32_t tNow)
{
    int fd = AcceptClient(pLoop->sockets.nListen);
    if (fd < 0)
        return;
    uint32_t lUid;
    if (!FindLoopbackPeerUser(fd, &lUid)) {
        Log("closed a connection whose user cannot be told");
        CloseSocket(fd);
        return;
    }
    const std::vector<uint32_t>& allowed = pLoop->sockets.listAllowedUsers;
    if (std::find(allowed.begin(), allowed.end(), lUid) == allowed.end()) {
        fprintf(stderr, "credit-service: closed a connection from user %u, who is not allowed\n", lUid);
        CloseSocket(fd);
        return;
    }
    if (pPlace->nSocket >= 0) {
        fprintf(stderr, "credit-service: closed an idle client to make room for a new one (%d at most)\n",
                MAX_MACHINE_CLIENTS);
        CloseConnection(pPlace);
    }
    int nBuffer = CLIENT_SEND_BUFFER;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &nBuffer, sizeof nBuffer);
    // Each reply goes out whole at once, not held back for the last one's
    // acknowledgement.
    int nOne = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof nOne);
    pPlace->nSocket = fd;
    pPlace->tLastActive = tNow;
}

// Accepts the waiting coin client; one of another user is told so and
// closed without a word read from it.
void AcceptCoinClient(ServiceLoop* pLoop, ServiceConnection* pPlace, uint32_t tNow)
{
    uint32_t lUid;
    int fd = AcceptLocalClient(pLoop->sockets.nControlListen, &lUid);
    if (fd < 0)
        return;
    if (lUid != GetOwnUser()) {
        SendSome(fd, COIN_USER_REFUSED, strlen(COIN_USER_REFUSED));
        fprintf(stderr, "credit-service: refused coins from user %u: only the service's own user may insert them\n",
                lUid);
        CloseSocket(fd);
        return;
    }
    pPlace->nSocket = fd;
    pPlace->bTimed = true;
    pPlace->tDeadline = tNow + CONTROL_REQUEST_MS;
    pPlace->tLastActive = tNow;
}

int TimeUntil(uint32_t tNow, uint32_t tDeadline)
{
    return HasClockReached(tNow, tDeadline) ? 0 : static_cast<int>(tDeadline - tNow);
}

// The nearest moment a connection of pConns needs a turn without a socket
// event: its line's deadline, or (with bIdleCounts) when it becomes idle.
// lWait is the wait so far (< 0: none), returned shortened.
int ShortenWait(int lWait, const ServiceConnection* pConns, int nCount, uint32_t tNow, bool bIdleCounts)
{
    for (int i = 0; i < nCount; ++i) {
        const ServiceConnection& conn = pConns[i];
        if (HasWaitingLine(conn))
            return 0;
        int lLeft = -1;
        if (conn.nSocket >= 0 && conn.bTimed)
            lLeft = TimeUntil(tNow, conn.tDeadline);
        else if (bIdleCounts && IsBetweenRequests(conn))
            lLeft = TimeUntil(tNow, FindIdleMoment(conn));
        if (lLeft >= 0)
            lWait = lWait < 0 ? lLeft : std::min(lWait, lLeft);
    }
    return lWait;
}

}  // namespace

void StartServiceLoop(ServiceLoop* pLoop, CreditLedger* pLedger, const ServiceSockets& sockets)
{
    pLoop->pLedger = pLedger;
    pLoop->sockets = sockets;
    for (ServiceConnection& conn : pLoop->machineClients)
        conn = ServiceConnection();
    for (ServiceConnection& conn : pLoop->coinClients)
        conn = ServiceConnection();
}

void RunServiceTurn(ServiceLoop* pLoop, int lMaxWaitMs)
{
    ServiceConnection* pMachine = pLoop->machineClients;
    ServiceConnection* pCoins = pLoop->coinClients;
    // Each connection at its own index, then the two listening sockets.
    const int nListenAt = MAX_MACHINE_CLIENTS + MAX_COIN_CLIENTS;
    SocketWait waits[nListenAt + 2];
    for (int i = 0; i < nListenAt; ++i) {
        ServiceConnection& conn = i < MAX_MACHINE_CLIENTS ? pMachine[i] : pCoins[i - MAX_MACHINE_CLIENTS];
        waits[i].nSocket = conn.nSocket;
        waits[i].bWantRead = true;
        waits[i].bWantWrite = !conn.szUnsent.empty();
    }
    uint32_t tNow = ReadClockMs();
    // At the cap, a new client waits in the backlog until one is idle.
    bool bMachinePlace = FindPlaceForMachineClient(pLoop, tNow) != nullptr;
    ServiceConnection* pCoinPlace = FindFreePlace(pCoins, MAX_COIN_CLIENTS);
    waits[nListenAt].nSocket = bMachinePlace ? pLoop->sockets.nListen : -1;
    waits[nListenAt].bWantRead = true;
    waits[nListenAt + 1].nSocket = pCoinPlace ? pLoop->sockets.nControlListen : -1;
    waits[nListenAt + 1].bWantRead = true;

    int lWait = ShortenWait(-1, pMachine, MAX_MACHINE_CLIENTS, tNow, !bMachinePlace);
    lWait = ShortenWait(lWait, pCoins, MAX_COIN_CLIENTS, tNow, false);
    if (lWait > 0)
        ++lWait;  // past the deadline's own millisecond
    if (lMaxWaitMs >= 0 && (lWait < 0 || lWait > lMaxWaitMs))
        lWait = lMaxWaitMs;
    WaitForSockets(waits, nListenAt + 2, lWait);
    tNow = ReadClockMs();

    // Coins first: a coin never waits behind the machine's requests.
    for (int i = 0; i < MAX_COIN_CLIENTS; ++i)
        ServeOrClose(pLoop->pLedger, &pCoins[i], waits[MAX_MACHINE_CLIENTS + i], COIN_CLIENT, tNow);
    for (int i = 0; i < MAX_MACHINE_CLIENTS; ++i)
        ServeOrClose(pLoop->pLedger, &pMachine[i], waits[i], MACHINE_CLIENT, tNow);
    if (pCoinPlace && waits[nListenAt + 1].bReadable)
        AcceptCoinClient(pLoop, pCoinPlace, tNow);
    // Looked for again: a client idle before the wait may have spoken since.
    ServiceConnection* pMachinePlace = FindPlaceForMachineClient(pLoop, tNow);
    if (bMachinePlace && waits[nListenAt].bReadable && pMachinePlace)
        AcceptMachineClient(pLoop, pMachinePlace, tNow);
}

void RunServiceLoop(CreditLedger* pLedger, const ServiceSockets& sockets)
{
    static ServiceLoop loop;
    StartServiceLoop(&loop, pLedger, sockets);
    for (;;)
        RunServiceTurn(&loop, -1);
}
