#include "tools/credit_service/service_loop.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/net.h"
#include "platform/net_server.h"
#include "platform/peer_user.h"

namespace {

// Replies a client may leave unread before it is dropped. The machine reads
// every reply before its next request, so it never has more than one out.
const size_t MAX_UNSENT_BYTES = 1024;
// A request line must arrive whole within this time: the machine sends each
// request in one piece, and a trickle must not keep the port taken.
const uint32_t REQUEST_LINE_MS = 5000;
// A coin client gets this long to say what it wants.
const uint32_t CONTROL_REQUEST_MS = 5000;
const int MAX_CONTROL_CLIENTS = 4;
// Requests answered for one client before the others get their turn: each
// change waits for the disk.
const int LINES_PER_TURN = 8;
// The kernel's own buffer for unread replies, kept small so that an
// unread backlog shows in MAX_UNSENT_BYTES soon.
const int CLIENT_SEND_BUFFER = 4096;

struct Connection
{
    int nSocket = -1;
    std::string szInput;     // received bytes not yet looked at
    std::string szPartLine;  // bytes of the request line so far
    bool bOverlong = false;
    std::string szUnsent;  // replies not yet taken by the socket
    bool bTimed = false;   // tDeadline applies
    uint32_t tDeadline = 0;
    bool bEnd = false;  // close once the replies are out
};

void CloseConnection(Connection* pConn)
{
    CloseSocket(pConn->nSocket);
    *pConn = Connection();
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
bool SendUnsent(Connection* pConn)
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
// them, each reply handed to the socket at once. Over-long lines are
// answered with FAIL once and skipped to their end. False when the
// connection is to be closed (the reason, if worth a log line, in *pszWhy).
bool AnswerLines(CreditLedger* pLedger, Connection* pConn, const ClientKind& kind, uint32_t tNow, int nMaxLines,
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

bool HasWaitingLine(const Connection& conn)
{
    return conn.nSocket >= 0 && !conn.bEnd && conn.szInput.find('\n') != std::string::npos;
}

// Takes what is waiting on the socket, while little is waiting unread.
// False when the peer has closed or failed: the requests not yet answered
// are then not acted on, so that a request is applied only while its
// sender still waits for the answer.
bool ReadWaitingBytes(Connection* pConn)
{
    char buf[4096];
    while (pConn->szInput.size() < sizeof buf) {
        int n = ReceiveSome(pConn->nSocket, buf, sizeof buf);
        if (n == NET_NOTHING_YET)
            return true;
        if (n <= 0)
            return false;
        pConn->szInput.append(buf, static_cast<size_t>(n));
    }
    return true;
}

// One turn for a connection. False when it is to be closed (the reason, if
// worth a log line, in *pszWhy).
bool ServeConnection(CreditLedger* pLedger, Connection* pConn, const SocketWait& wait, const ClientKind& kind,
                     uint32_t tNow, const char** pszWhy)
{
    *pszWhy = nullptr;
    if (wait.bReadable && !ReadWaitingBytes(pConn)) {
        if (pConn->szInput.find('\n') != std::string::npos)
            *pszWhy = "a client closed before its request was answered; it was not applied";
        return false;
    }
    if (!SendUnsent(pConn) || !AnswerLines(pLedger, pConn, kind, tNow, LINES_PER_TURN, pszWhy))
        return false;
    return !(pConn->bEnd && pConn->szUnsent.empty());
}

// Accepts the waiting TCP client if its owner may be served.
void AcceptMachineClient(const ServiceSockets& sockets, Connection* pClient)
{
    int fd = AcceptClient(sockets.nListen);
    if (fd < 0)
        return;
    uint32_t lUid;
    if (!FindLoopbackPeerUser(fd, &lUid)) {
        Log("closed a connection whose user cannot be told");
        CloseSocket(fd);
        return;
    }
    const std::vector<uint32_t>& allowed = sockets.listAllowedUsers;
    if (std::find(allowed.begin(), allowed.end(), lUid) == allowed.end()) {
        fprintf(stderr, "credit-service: closed a connection from user %u, who is not allowed\n", lUid);
        CloseSocket(fd);
        return;
    }
    int nBuffer = CLIENT_SEND_BUFFER;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &nBuffer, sizeof nBuffer);
    pClient->nSocket = fd;
}

int TimeUntil(uint32_t tNow, uint32_t tDeadline)
{
    return HasClockReached(tNow, tDeadline) ? 0 : static_cast<int>(tDeadline - tNow);
}

// How long the wait may last: until the nearest deadline of a connection.
int NextWaitMs(const Connection* pConns, int nCount, uint32_t tNow)
{
    int lWait = -1;
    for (int i = 0; i < nCount; ++i) {
        if (HasWaitingLine(pConns[i]))
            return 0;
        if (pConns[i].nSocket < 0 || !pConns[i].bTimed)
            continue;
        int lLeft = TimeUntil(tNow, pConns[i].tDeadline);
        lWait = lWait < 0 ? lLeft : std::min(lWait, lLeft);
    }
    return lWait < 0 ? -1 : lWait + 1;
}

void ServeOrClose(CreditLedger* pLedger, Connection* pConn, const SocketWait& wait, const ClientKind& kind,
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

}  // namespace

void RunServiceLoop(CreditLedger* pLedger, const ServiceSockets& sockets)
{
    // [0] the TCP client, then the coin clients.
    Connection conns[1 + MAX_CONTROL_CLIENTS];
    Connection& client = conns[0];
    const int nConns = 1 + MAX_CONTROL_CLIENTS;
    for (;;) {
        // Each connection at its own index; the TCP port takes the client's
        // place while there is none, and the coin channel the last place
        // while a coin client's place is free.
        SocketWait waits[nConns + 1];
        Connection* pFree = nullptr;
        for (int i = 0; i < nConns; ++i) {
            waits[i].nSocket = conns[i].nSocket;
            waits[i].bWantRead = true;
            waits[i].bWantWrite = !conns[i].szUnsent.empty();
            if (i > 0 && conns[i].nSocket < 0 && !pFree)
                pFree = &conns[i];
        }
        bool bClient = client.nSocket >= 0;
        if (!bClient)
            waits[0].nSocket = sockets.nListen;
        waits[nConns].nSocket = pFree ? sockets.nControlListen : -1;
        waits[nConns].bWantRead = true;

        WaitForSockets(waits, nConns + 1, NextWaitMs(conns, nConns, ReadClockMs()));
        uint32_t tNow = ReadClockMs();

        if (bClient)
            ServeOrClose(pLedger, &client, waits[0], MACHINE_CLIENT, tNow);
        else if (waits[0].bReadable)
            AcceptMachineClient(sockets, &client);
        for (int i = 1; i < nConns; ++i)
            ServeOrClose(pLedger, &conns[i], waits[i], COIN_CLIENT, tNow);
        if (pFree && waits[nConns].bReadable) {
            int fd = AcceptSameUser(sockets.nControlListen);
            if (fd >= 0) {
                pFree->nSocket = fd;
                pFree->bTimed = true;
                pFree->tDeadline = tNow + CONTROL_REQUEST_MS;
            }
        }
    }
}
