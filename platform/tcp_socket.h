// The system's TCP sockets behind platform/net.h, one call for each of its
// calls (see there). Only the machine room's socket alternatives call
// these: the layers above use platform/net.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/net.h"

int CreateTcpSocket();
bool ConnectTcpLoopback(int nSocket, uint16_t wPort);
bool SendTcpBytes(int nSocket, const void* pData, size_t nSize);
LineResult ReceiveTcpLine(int nSocket, char* pBuffer, int nMax, uint32_t lTimeoutMs, int* pnLength,
                          void (*fnWhileWaiting)());
bool ConnectTcpLoopbackWithin(int nSocket, uint16_t wPort, uint32_t lLimitMs, void (*fnWhileWaiting)());
bool IsTcpConnectionClosed(int nSocket);
void CloseTcpSocket(int nSocket);
