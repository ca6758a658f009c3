// Server-side sockets for the separate programs: a loopback TCP listener and
// a local control channel that only the same user can reach.
#pragma once
#include <cstddef>
#include <cstdint>

// Listens on 127.0.0.1 only; -1 on failure.
int ListenLoopback(uint16_t wPort);
// Accepts one pending client; -1 when none.
int AcceptClient(int nListen);

// A Unix-domain socket at szPath, reachable by the owner only (mode 0600,
// and each peer's user is checked on accept). A stale socket file is
// replaced. -1 on failure.
int ListenLocalControl(const char* szPath);
// Accepts a control client only when it runs as the same user; -1 otherwise.
int AcceptSameUser(int nListen);
int ConnectLocalControl(const char* szPath);

// Waits until one of the sockets is readable; returns its index, -1 on
// time-out or error. lTimeoutMs < 0 waits without limit.
int WaitReadable(const int* pSockets, int nCount, int lTimeoutMs);

// One receive: bytes read, 0 when the peer closed, -1 on error.
int ReceiveSome(int nSocket, char* pBuffer, size_t nMax);
