// The credit link's sockets are the system's TCP sockets.
#include "platform/net.h"
#include "platform/tcp_socket.h"

int CreateStreamSocket()
{
    return CreateTcpSocket();
}

bool ConnectLoopback(int nSocket, uint16_t wPort)
{
    return ConnectTcpLoopback(nSocket, wPort);
}

bool SendBytes(int nSocket, const void* pData, size_t nSize)
{
    return SendTcpBytes(nSocket, pData, nSize);
}

LineResult ReceiveLine(int nSocket, char* pBuffer, int nMax, uint32_t lTimeoutMs, int* pnLength,
                       void (*fnWhileWaiting)())
{
    return ReceiveTcpLine(nSocket, pBuffer, nMax, lTimeoutMs, pnLength, fnWhileWaiting);
}

bool ConnectLoopbackWithin(int nSocket, uint16_t wPort, uint32_t lLimitMs, void (*fnWhileWaiting)())
{
    return ConnectTcpLoopbackWithin(nSocket, wPort, lLimitMs, fnWhileWaiting);
}

bool IsConnectionClosed(int nSocket)
{
    return IsTcpConnectionClosed(nSocket);
}

void CloseSocket(int nSocket)
{
    CloseTcpSocket(nSocket);
}
