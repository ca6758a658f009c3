// Who is on the other end of a local connection, and the users that a
// service may name on its command line.
#pragma once
#include <cstdint>
#include <string>

// The user that owns the connecting socket of an accepted loopback TCP
// connection, as the kernel's socket diagnostics report it. False when it
// cannot be told, or when that socket is no longer an open, connected one
// (a closed socket's owner is not reported truthfully).
bool FindLoopbackPeerUser(int nSocket, uint32_t* pUid);

// The user of a Unix-domain peer; false when it cannot be told.
bool FindLocalPeerUser(int nSocket, uint32_t* pUid);

// The user this process runs as.
uint32_t GetOwnUser();

// The user of a name in the user database; false when there is none.
bool FindUserByName(const char* szName, uint32_t* pUid);

// The name of a user, or its number when the user database has no name.
std::string NameUser(uint32_t lUid);
