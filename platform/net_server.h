// Server-side sockets for the separate programs: a loopback TCP listener and
// a local control channel that only the same user can reach. Every socket
// made or accepted here is non-blocking, so that one slow peer cannot hold
// up a server that serves several.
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
// Accepts one pending control client and tells its user; -1 when none
// waits or its user cannot be told.
int AcceptLocalClient(int nListen, uint32_t* pUid);
// A blocking connection to a control channel; -1 on failure, with
// *pbNoPermission set when the channel's permissions turned this user away.
int ConnectLocalControl(const char* szPath, bool* pbNoPermission);
// The user that owns the control channel at szPath (the one that made it).
bool FindControlOwner(const char* szPath, uint32_t* pUid);

// One socket to wait on, what to wait for, and what happened.
struct SocketWait
{
    int nSocket = -1;  // < 0: left out
    bool bWantRead = false;
    bool bWantWrite = false;
    bool bReadable = false;  // also set when the peer closed or failed
    bool bWritable = false;
};

// Waits until one of the sockets is ready or the time is up (lTimeoutMs < 0
// waits without limit); false on time-out or error.
bool WaitForSockets(SocketWait* pWaits, int nCount, int lTimeoutMs);

// What ReceiveSome returns when a non-blocking socket has nothing yet.
const int NET_NOTHING_YET = -2;

// One receive: bytes read, 0 when the peer closed, NET_NOTHING_YET, or -1 on
// error.
int ReceiveSome(int nSocket, char* pBuffer, size_t nMax);

// One send without waiting: bytes taken (0 when the socket's buffer is
// full), -1 on error or a closed peer.
long SendSome(int nSocket, const char* pData, size_t nSize);
