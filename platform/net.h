// TCP client socket to a service on this machine. The machine room links
// the sockets behind these: the system's (room/real), or ones that can also
// answer the credit service in-process (room/virtual).
#pragma once
#include <cstddef>
#include <cstdint>

// A new TCP stream socket, or -1.
int CreateStreamSocket();

// Connects the socket to 127.0.0.1 at the port; false on failure.
bool ConnectLoopback(int nSocket, uint16_t wPort);

// Sends all bytes; false on error.
bool SendBytes(int nSocket, const void* pData, size_t nSize);

// What ReceiveLine found.
enum LineResult
{
    LINE_WHOLE,      // a line up to and with its line feed
    LINE_OVERLONG,   // longer than the buffer: its first bytes are kept, the
                     // rest was read and dropped up to its line feed
    LINE_TIMED_OUT,  // nothing arrived in time; nothing was taken
    LINE_CUT_SHORT,  // part of a line arrived, then the time ran out or the
                     // peer closed; what arrived was taken
    LINE_CLOSED,     // the peer closed before anything arrived
    LINE_FAILED,     // a receive error
};

// While a wait below lasts, fnWhileWaiting (when given) is called at
// least this often, so that the caller's thread can go on with its own work.
const uint32_t NET_WAIT_SLICE_MS = 5;

// Receives one line, waiting at most lTimeoutMs in all (0: only what is
// there now), and never takes bytes beyond its line feed. *pnLength is the
// count of bytes kept in pBuffer (at most nMax).
LineResult ReceiveLine(int nSocket, char* pBuffer, int nMax, uint32_t lTimeoutMs, int* pnLength,
                       void (*fnWhileWaiting)() = nullptr);

// Connects to 127.0.0.1 at the port, giving up after lLimitMs.
bool ConnectLoopbackWithin(int nSocket, uint16_t wPort, uint32_t lLimitMs, void (*fnWhileWaiting)() = nullptr);

// True when the peer has closed the connection (or it failed), as far as
// can be seen now without waiting and without taking any bytes.
bool IsConnectionClosed(int nSocket);

void CloseSocket(int nSocket);
