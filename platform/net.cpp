#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/clock.h"
#include "platform/seam_state.h"

namespace {

// The link to a service that the test seam answers in-process.
bool IsInProcessLink(int nSocket)
{
    const SeamState& seam = GetSeamState();
    return seam.fnLoopbackService && nSocket >= 0 && nSocket == seam.nLoopbackSocket;
}

// Hands every whole request line sent so far to the in-process service;
// on a connection it has ended they go nowhere.
void AnswerInProcess()
{
    SeamState& seam = GetSeamState();
    size_t nEnd;
    while ((nEnd = seam.szLoopbackSent.find('\n')) != std::string::npos) {
        std::string szLine = seam.szLoopbackSent.substr(0, nEnd);
        seam.szLoopbackSent.erase(0, nEnd + 1);
        if (seam.bLoopbackEnded)
            continue;
        if (!szLine.empty() && szLine.back() == '\r')
            szLine.pop_back();
        std::string szAnswer = seam.fnLoopbackService(szLine);
        // After what it sent to arrive later, if anything.
        if (seam.listLoopbackLate.empty())
            seam.szLoopbackReplies += szAnswer;
        else if (!szAnswer.empty())
            seam.listLoopbackLate.push_back({seam.listLoopbackLate.back().tDue, szAnswer});
    }
}

// Takes the bytes that have arrived up to and with the next line feed;
// LINE_TIMED_OUT when no whole line has arrived yet (nothing taken then).
LineResult TakeInProcessLine(char* pBuffer, int nMax, int* pnLength)
{
    std::string& szReplies = GetSeamState().szLoopbackReplies;
    size_t nEnd = szReplies.find('\n');
    if (nEnd == std::string::npos)
        return LINE_TIMED_OUT;
    size_t nLine = nEnd + 1;
    size_t nKept = nLine < static_cast<size_t>(nMax) ? nLine : static_cast<size_t>(nMax);
    memcpy(pBuffer, szReplies.data(), nKept);
    *pnLength = static_cast<int>(nKept);
    szReplies.erase(0, nLine);
    return nLine > static_cast<size_t>(nMax) ? LINE_OVERLONG : LINE_WHOLE;
}

// The platform clock, read without moving a virtual one on.
uint32_t PeekClock()
{
    const SeamState& seam = GetSeamState();
    return seam.bVirtualClock ? seam.tVirtualNow : ReadClockMs();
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
// clock as ReceiveLine waits on a socket: with fnWhileWaiting called
// between slices, and ending early when the service ends the connection.
LineResult ReceiveInProcessLine(char* pBuffer, int nMax, uint32_t lTimeoutMs, int* pnLength, void (*fnWhileWaiting)())
{
    SeamState& seam = GetSeamState();
    *pnLength = 0;
    uint32_t tDeadline = PeekClock() + lTimeoutMs;
    for (;;) {
        TakeDueLoopbackPieces(PeekClock());
        LineResult result = TakeInProcessLine(pBuffer, nMax, pnLength);
        if (result != LINE_TIMED_OUT)
            return result;
        uint32_t tNow = PeekClock();
        if (seam.bLoopbackEnded || HasClockReached(tNow, tDeadline)) {
            // Ended, or out of time: what part of a line came is taken.
            std::string& szReplies = seam.szLoopbackReplies;
            if (szReplies.empty())
                return seam.bLoopbackEnded ? LINE_CLOSED : LINE_TIMED_OUT;
            size_t nKept = szReplies.size() < static_cast<size_t>(nMax) ? szReplies.size() : static_cast<size_t>(nMax);
            memcpy(pBuffer, szReplies.data(), nKept);
            *pnLength = static_cast<int>(nKept);
            szReplies.clear();
            return LINE_CUT_SHORT;
        }
        uint32_t tStep = tDeadline;
        if (!seam.listLoopbackLate.empty() && !HasClockReached(seam.listLoopbackLate.front().tDue, tStep))
            tStep = seam.listLoopbackLate.front().tDue;
        if (fnWhileWaiting && !HasClockReached(tNow + NET_WAIT_SLICE_MS, tStep))
            tStep = tNow + NET_WAIT_SLICE_MS;
        WaitForClock(tStep);
        if (fnWhileWaiting)
            fnWhileWaiting();
    }
}

}  // namespace

int CreateStreamSocket()
{
    SeamState& seam = GetSeamState();
    if (seam.fnLoopbackService) {
        // A descriptor of its own, so that its number is nobody else's.
        seam.nLoopbackSocket = open("/dev/null", O_RDONLY | O_CLOEXEC);
        seam.bLoopbackEnded = false;
        return seam.nLoopbackSocket;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd < 0 ? -1 : fd;
}

bool ConnectLoopback(int nSocket, uint16_t wPort)
{
    if (IsInProcessLink(nSocket))
        return !GetSeamState().bLoopbackRefusing;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(wPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int r;
    do {
        r = connect(nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool SendBytes(int nSocket, const void* pData, size_t nSize)
{
    if (IsInProcessLink(nSocket)) {
        GetSeamState().szLoopbackSent.append(static_cast<const char*>(pData), nSize);
        AnswerInProcess();
        return true;
    }
    const char* p = static_cast<const char*>(pData);
    while (nSize > 0) {
        ssize_t n = send(nSocket, p, nSize, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        nSize -= static_cast<size_t>(n);
    }
    return true;
}

namespace {

// Waits until the socket is ready for nEvents or the deadline passes, in
// slices with fnWhileWaiting called between them; 1 ready, 0 time-out, -1
// error.
int WaitReadyUntil(int nSocket, short nEvents, std::chrono::steady_clock::time_point deadline, void (*fnWhileWaiting)())
{
    using namespace std::chrono;
    for (;;) {
        auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        int nWait = left > 0 ? static_cast<int>(left) : 0;
        if (fnWhileWaiting && nWait > static_cast<int>(NET_WAIT_SLICE_MS))
            nWait = static_cast<int>(NET_WAIT_SLICE_MS);
        pollfd pfd{nSocket, nEvents, 0};
        // A time limit of 0 still takes what is waiting already.
        int r = poll(&pfd, 1, nWait);
        if (r > 0)
            return 1;
        if (r < 0 && errno != EINTR)
            return -1;
        if (r == 0 && left <= nWait)
            return 0;
        if (fnWhileWaiting)
            fnWhileWaiting();
    }
}

// Takes waiting bytes up to and with the next line feed, at most nMax of
// them; the count taken, 0 when the peer closed, -1 on error. *pbLineEnd
// tells whether a line feed was among them.
long TakeUpToLineEnd(int nSocket, char* pBuffer, size_t nMax, bool* pbLineEnd)
{
    // Peek first, then consume only what belongs to this line, so that
    // nothing of the next line is taken.
    ssize_t n;
    do {
        n = recv(nSocket, pBuffer, nMax, MSG_PEEK);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return n;
    const char* pEnd = static_cast<const char*>(memchr(pBuffer, '\n', static_cast<size_t>(n)));
    *pbLineEnd = pEnd != nullptr;
    size_t nTake = pEnd ? static_cast<size_t>(pEnd - pBuffer) + 1 : static_cast<size_t>(n);
    ssize_t nGot;
    do {
        nGot = recv(nSocket, pBuffer, nTake, 0);
    } while (nGot < 0 && errno == EINTR);
    return nGot;
}

}  // namespace

LineResult ReceiveLine(int nSocket, char* pBuffer, int nMax, uint32_t lTimeoutMs, int* pnLength,
                       void (*fnWhileWaiting)())
{
    if (IsInProcessLink(nSocket))
        return ReceiveInProcessLine(pBuffer, nMax, lTimeoutMs, pnLength, fnWhileWaiting);
    // Real time, not the game's clock: a hung peer must not stall the machine
    // even while tests drive a virtual clock.
    using namespace std::chrono;
    auto deadline = steady_clock::now() + milliseconds(lTimeoutMs);
    *pnLength = 0;
    long lTaken = 0;  // bytes of this line taken, kept or not
    char scratch[512];
    for (;;) {
        int r = WaitReadyUntil(nSocket, POLLIN, deadline, fnWhileWaiting);
        if (r < 0)
            return LINE_FAILED;
        if (r == 0)
            return lTaken > 0 ? LINE_CUT_SHORT : LINE_TIMED_OUT;
        // Past the buffer, the rest of an over-long line goes to scratch.
        bool bKeep = *pnLength < nMax;
        char* pInto = bKeep ? pBuffer + *pnLength : scratch;
        size_t nRoom = bKeep ? static_cast<size_t>(nMax - *pnLength) : sizeof scratch;
        bool bLineEnd = false;
        long n = TakeUpToLineEnd(nSocket, pInto, nRoom, &bLineEnd);
        if (n < 0)
            return LINE_FAILED;
        if (n == 0)
            return lTaken > 0 ? LINE_CUT_SHORT : LINE_CLOSED;
        lTaken += n;
        if (bKeep)
            *pnLength += static_cast<int>(n);
        if (bLineEnd)
            return lTaken > nMax ? LINE_OVERLONG : LINE_WHOLE;
    }
}

bool ConnectLoopbackWithin(int nSocket, uint16_t wPort, uint32_t lLimitMs, void (*fnWhileWaiting)())
{
    if (IsInProcessLink(nSocket))
        return ConnectLoopback(nSocket, wPort);
    int nFlags = fcntl(nSocket, F_GETFL);
    if (nFlags < 0 || fcntl(nSocket, F_SETFL, nFlags | O_NONBLOCK) != 0)
        return false;
    bool bConnected = ConnectLoopback(nSocket, wPort);
    if (!bConnected && errno == EINPROGRESS) {
        int nError = 0;
        socklen_t len = sizeof nError;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lLimitMs);
        bConnected = WaitReadyUntil(nSocket, POLLOUT, deadline, fnWhileWaiting) == 1 &&
                     getsockopt(nSocket, SOL_SOCKET, SO_ERROR, &nError, &len) == 0 && nError == 0;
    }
    fcntl(nSocket, F_SETFL, nFlags);
    return bConnected;
}

bool IsConnectionClosed(int nSocket)
{
    if (IsInProcessLink(nSocket)) {
        SeamState& seam = GetSeamState();
        TakeDueLoopbackPieces(PeekClock());
        return seam.bLoopbackEnded && seam.szLoopbackReplies.empty();
    }
    pollfd pfd{nSocket, POLLIN, 0};
    int r = poll(&pfd, 1, 0);
    if (r <= 0)
        return r < 0 && errno != EINTR;
    if (pfd.revents & (POLLERR | POLLNVAL))
        return true;
    char c;
    ssize_t n = recv(nSocket, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void CloseSocket(int nSocket)
{
    if (IsInProcessLink(nSocket)) {
        SeamState& seam = GetSeamState();
        seam.nLoopbackSocket = -1;
        seam.szLoopbackSent.clear();
        seam.szLoopbackReplies.clear();
        seam.listLoopbackLate.clear();
        seam.bLoopbackEnded = false;
    }
    if (nSocket >= 0)
        close(nSocket);
}
