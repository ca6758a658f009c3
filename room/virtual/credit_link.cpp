// The credit link's sockets: the system's TCP sockets, pointed at another
// port when a run asks for it, or a loopback service answered in-process.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/credit_port.h"
#include "platform/net.h"
#include "platform/tcp_socket.h"
#include "room/virtual/machine_room.h"

namespace {

uint16_t wCreditPort = 0;  // 0: the credit service's own

// A loopback service answered in-process: the socket that stands for its
// connection, what has been sent on it and not yet answered, and the
// answers not yet received.
std::function<std::string(const std::string&)> fnLoopbackService;
int nLoopbackSocket = -1;
std::string szLoopbackSent;
std::string szLoopbackReplies;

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

// Hands every whole request line sent so far to the in-process service.
void AnswerInProcess()
{
    size_t nEnd;
    while ((nEnd = szLoopbackSent.find('\n')) != std::string::npos) {
        std::string szLine = szLoopbackSent.substr(0, nEnd);
        szLoopbackSent.erase(0, nEnd + 1);
        if (!szLine.empty() && szLine.back() == '\r')
            szLine.pop_back();
        szLoopbackReplies += fnLoopbackService(szLine);
    }
}

LineResult TakeInProcessReply(char* pBuffer, int nMax, int* pnLength)
{
    if (szLoopbackReplies.empty())
        return LINE_TIMED_OUT;
    size_t nEnd = szLoopbackReplies.find('\n');
    size_t nLine = nEnd == std::string::npos ? szLoopbackReplies.size() : nEnd + 1;
    size_t nKept = nLine < static_cast<size_t>(nMax) ? nLine : static_cast<size_t>(nMax);
    memcpy(pBuffer, szLoopbackReplies.data(), nKept);
    *pnLength = static_cast<int>(nKept);
    szLoopbackReplies.erase(0, nLine);
    if (nEnd == std::string::npos)
        return LINE_CUT_SHORT;
    return nLine > static_cast<size_t>(nMax) ? LINE_OVERLONG : LINE_WHOLE;
}

}  // namespace

void SetCreditPort(uint16_t wPort)
{
    wCreditPort = wPort;
}

void UseInProcessLoopbackService(std::function<std::string(const std::string&)> fnService)
{
    fnLoopbackService = std::move(fnService);
    szLoopbackSent.clear();
    szLoopbackReplies.clear();
}

int CreateStreamSocket()
{
    if (!fnLoopbackService)
        return CreateTcpSocket();
    // A descriptor of its own, so that its number is nobody else's.
    nLoopbackSocket = open("/dev/null", O_RDONLY | O_CLOEXEC);
    return nLoopbackSocket;
}

bool ConnectLoopback(int nSocket, uint16_t wPort)
{
    return IsInProcessLink(nSocket) || ConnectTcpLoopback(nSocket, PortFor(wPort));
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
    *pnLength = 0;
    return TakeInProcessReply(pBuffer, nMax, pnLength);
}

bool ConnectLoopbackWithin(int nSocket, uint16_t wPort, uint32_t lLimitMs, void (*fnWhileWaiting)())
{
    return IsInProcessLink(nSocket) || ConnectTcpLoopbackWithin(nSocket, PortFor(wPort), lLimitMs, fnWhileWaiting);
}

bool IsConnectionClosed(int nSocket)
{
    return !IsInProcessLink(nSocket) && IsTcpConnectionClosed(nSocket);
}

void CloseSocket(int nSocket)
{
    if (IsInProcessLink(nSocket)) {
        nLoopbackSocket = -1;
        szLoopbackSent.clear();
        szLoopbackReplies.clear();
    }
    CloseTcpSocket(nSocket);
}
