// TCP client socket to a service on this machine.
#pragma once
#include <cstddef>
#include <cstdint>

// A new TCP stream socket, or -1.
int CreateStreamSocket();

// Connects the socket to 127.0.0.1 at the port; false on failure.
bool ConnectLoopback(int nSocket, uint16_t wPort);

// Sends all bytes; false on error.
bool SendBytes(int nSocket, const void* pData, size_t nSize);

// Receives one reply line: reads until a line feed has arrived or nMax bytes
// are in, waiting at most lTimeoutMs in all (0: only what is there now).
// Returns the byte count (> 0), 0 when the peer closed before anything
// arrived, -1 on error or time-out (bytes of a line cut short by the time
// limit are consumed).
int ReceiveLine(int nSocket, char* pBuffer, int nMax, uint32_t lTimeoutMs);

void CloseSocket(int nSocket);
