// The credit link's sockets: the system's TCP sockets, pointed at another
// port when a run asks for it, or a loopback service answered in-process,
// whose late answers the link waits for on the platform clock.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <string>

#include "core/credit_port.h"
#include "platform/clock.h"
#include "platform/net.h"
#include "platform/tcp_socket.h"
#include "room/virtual/machine_room.h"

namespace {

uint16_t wCreditPort = 0;  // 0: the credit service's own

// Bytes the in-process service sent that reach the link once the clock has
// reached tDue.
struct LoopbackPiece
{
    uint32_t tDue;
    std::string szBytes;
};

// A loopback service answered in-process: the socket that stands for its
// connection, what has been sent on it and not yet answered, and the
// answers that have arrived and not yet been received; what it sent to
// arrive later, in order of arrival; whether it has ended the connection,
// and whether it takes new ones.
std::function<std::string(const std::string&)> fnLoopbackService;
int nLoopbackSocket = -1;
std::string szLoopbackSent;
std::string szLoopbackReplies;
std::deque<LoopbackPiece> listLoopbackLate;
bool bLoopbackEnded = false;
bool bLoopbackRefusing = false;

// The port a connection to wPort goes to.
uint16_t PortFor(uint16_t wPort)
{
    return wCreditPort && wPort == CREDIT_SERVICE_PORT ? wCreditPort : wPort;
}

// The link to the service answered in-process.
bool IsInProcessLink(int nSocket)
{
    return fnLoopbackService && nSocket >= 0 && nSocket == nLoopbackSocket;
}

// The platform clock, read without moving a virtual one on.
uint32_t PeekClock()
{
    return IsClockVirtual() ? PeekVirtualClock() : ReadClockMs();
}

// Moves what the in-process service sent to arrive by tNow into the bytes
// the link can read.
void TakeDueLoopbackPieces(uint32_t tNow)
{
    while (!listLoopbackLate.empty() && HasClockReached(tNow, listLoopbackLate.front().tDue)) {
        szLoopbackReplies += listLoopbackLate.front().szBytes;
        listLoopbackLate.pop_front();
    }
}

// Hands every whole request line sent so far to the in-process service;
// on a connection it has ended they go nowhere.
void AnswerInProcess()
{
    size_t nEnd;
    while ((nEnd = szLoopbackSent.find('\n')) != std::string::npos) {
        std::string szLine = szLoopbackSent.substr(0, nEnd);
        szLoopbackSent.erase(0, nEnd + 1);
        if (bLoopbackEnded)
            continue;
        if (!szLine.empty() && szLine.back() == '\r')
            szLine.pop_back();
        std::string szAnswer = fnLoopbackService(szLine);
        // After what it sent to arrive later, if anything.
        if (listLoopbackLate.empty())
            szLoopbackReplies += szAnswer;
        else if (!szAnswer.empty())
            listLoopbackLate.push_back({listLoopbackLate.back().tDue, szAnswer});
    }
}

// Takes the bytes that have arrived up to and with the next line feed;
// LINE_TIMED_OUT when no whole line has arrived yet (nothing taken then).
LineResult TakeInProcessLine(char* pBuffer, int nMax, int* pnLength)
{
    size_t nEnd = szLoopbackReplies.find('\n');
    if (nEnd == std::string::npos)
        return LINE_TIMED_OUT;
    size_t nLine = nEnd + 1;
    size_t nKept = nLine < static_cast<size_t>(nMax) ? nLine : static_cast<size_t>(nMax);
    memcpy(pBuffer, szLoopbackReplies.data(), nKept);
    *pnLength = static_cast<int>(nKept);
    szLoopbackReplies.erase(0, nLine);
    return nLine > static_cast<size_t>(nMax) ? LINE_OVERLONG : LINE_WHOLE;
}

// Moves on to tUntil on the platform clock, as a busy wait would: a virtual
// clock goes there at once.
void WaitForClock(uint32_t tUntil)
{
    SleepUntilClock(tUntil);
    while (!ClockReachedInWait(tUntil)) {
    }
}

// One line from the in-process service, waiting for it on the platform
// clock as a socket's receive waits: with fnWhileWaiting called between
// slices, and ending early when the service ends the connection.
LineResult ReceiveInProcessLine(char* pBuffer, int nMax, uint32_t lTimeoutMs, int* pnLength, void (*fnWhileWaiting)())
{
    *pnLength = 0;
    uint32_t tDeadline = PeekClock() + lTimeoutMs;
    for (;;) {
        TakeDueLoopbackPieces(PeekClock());
        LineResult result = TakeInProcessLine(pBuffer, nMax, pnLength);
        if (result != LINE_TIMED_OUT)
            return result;
        uint32_t tNow = PeekClock();
        if (bLoopbackEnded || HasClockReached(tNow, tDeadline)) {
            // Ended, or out of time: what part of a line came is taken.
            if (szLoopbackReplies.empty())
                return bLoopbackEnded ? LINE_CLOSED : LINE_TIMED_OUT;
            size_t nKept = szLoopbackReplies.size() < static_cast<size_t>(nMax) ? szLoopbackReplies.size()
                                                                                : static_cast<size_t>(nMax);
            memcpy(pBuffer, szLoopbackReplies.data(), nKept);
            *pnLength = static_cast<int>(nKept);
            szLoopbackReplies.clear();
            return LINE_CUT_SHORT;
        }
        uint32_t tStep = tDeadline;
        if (!listLoopbackLate.empty() && !HasClockReached(listLoopbackLate.front().tDue, tStep))
            tStep = listLoopbackLate.front().tDue;
        if (fnWhileWaiting && !HasClockReached(tNow + NET_WAIT_SLICE_MS, tStep))
            tStep = tNow + NET_WAIT_SLICE_MS;
        WaitForClock(tStep);
        if (fnWhileWaiting)
            fnWhileWaiting();
    }
}

// Forgets the in-process connection's bytes in both directions.
void ClearInProcessConnection()
{
    szLoopbackSent.clear();
    szLoopbackReplies.clear();
    listLoopbackLate.clear();
    bLoopbackEnded = false;
}

}  // namespace

void SetCreditPort(uint16_t wPort)
{
    wCreditPort = wPort;
}

void UseInProcessLoopbackService(std::function<std::string(const std::string&)> fnService)
{
    fnLoopbackService = std::move(fnService);
    ClearInProcessConnection();
    bLoopbackRefusing = false;
}

void SendFromInProcessService(const std::string& szBytes, uint32_t lDelayMs)
{
    uint32_t tDue = PeekClock() + lDelayMs;
    if (!listLoopbackLate.empty() && !HasClockReached(tDue, listLoopbackLate.back().tDue))
        tDue = listLoopbackLate.back().tDue;
    listLoopbackLate.push_back({tDue, szBytes});
}

void EndInProcessConnection(bool bRefuseNew)
{
    bLoopbackRefusing = bRefuseNew;
    if (nLoopbackSocket < 0)
        return;
    TakeDueLoopbackPieces(PeekClock());
    listLoopbackLate.clear();
    bLoopbackEnded = true;
}

int CreateStreamSocket()
{
    if (!fnLoopbackService)
        return CreateTcpSocket();
    // A descriptor of its own, so that its number is nobody else's.
    nLoopbackSocket = open("/dev/null", O_RDONLY | O_CLOEXEC);
    bLoopbackEnded = false;
    return nLoopbackSocket;
}

bool ConnectLoopback(int nSocket, uint16_t wPort)
{
    if (IsInProcessLink(nSocket))
        return !bLoopbackRefusing;
    return ConnectTcpLoopback(nSocket, PortFor(wPort));
}

bool SendBytes(int nSocket, const void* pData, size_t nSize)
{
    if (!IsInProcessLink(nSocket))
        return SendTcpBytes(nSocket, pData, nSize);
    szLoopbackSent.append(static_cast<const char*>(pData), nSize);
    AnswerInProcess();
    return true;
}

LineResult ReceiveLine(int nSocket, char* pBuffer, int nMax, uint32_t lTimeoutMs, int* pnLength,
                       void (*fnWhileWaiting)())
{
    if (!IsInProcessLink(nSocket))
        return ReceiveTcpLine(nSocket, pBuffer, nMax, lTimeoutMs, pnLength, fnWhileWaiting);
    return ReceiveInProcessLine(pBuffer, nMax, lTimeoutMs, pnLength, fnWhileWaiting);
}

bool ConnectLoopbackWithin(int nSocket, uint16_t wPort, uint32_t lLimitMs, void (*fnWhileWaiting)())
{
    if (IsInProcessLink(nSocket))
        return !bLoopbackRefusing;
    return ConnectTcpLoopbackWithin(nSocket, PortFor(wPort), lLimitMs, fnWhileWaiting);
}

bool IsConnectionClosed(int nSocket)
{
    if (!IsInProcessLink(nSocket))
        return IsTcpConnectionClosed(nSocket);
    TakeDueLoopbackPieces(PeekClock());
    return bLoopbackEnded && szLoopbackReplies.empty();
}

void CloseSocket(int nSocket)
{
    if (IsInProcessLink(nSocket)) {
        nLoopbackSocket = -1;
        ClearInProcessConnection();
    }
    CloseTcpSocket(nSocket);
}
