#include "platform/net_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/peer_user.h"

int ListenLoopback(uint16_t wPort)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(wPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int AcceptClient(int nListen)
{
    int fd;
    do {
        fd = accept4(nListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

namespace {

// A Unix-domain stream socket and its address; -1 when the path is too long.
int MakeLocalSocket(const char* szPath, sockaddr_un* pAddr, int nFlags)
{
    *pAddr = sockaddr_un{};
    if (strlen(szPath) >= sizeof pAddr->sun_path)
        return -1;
    pAddr->sun_family = AF_UNIX;
    strcpy(pAddr->sun_path, szPath);
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | nFlags, 0);
}

}  // namespace

int ListenLocalControl(const char* szPath)
{
    sockaddr_un addr;
    int fd = MakeLocalSocket(szPath, &addr, SOCK_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st;
    if (lstat(szPath, &st) == 0 && S_ISSOCK(st.st_mode))
        unlink(szPath);
    // Made with no permissions for group and others from the start.
    mode_t old = umask(077);
    int r = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    umask(old);
    if (r != 0 || chmod(szPath, 0600) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int AcceptLocalClient(int nListen, uint32_t* pUid)
{
    int fd = AcceptClient(nListen);
    if (fd < 0)
        return -1;
    if (!FindLocalPeerUser(fd, pUid)) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectLocalControl(const char* szPath, bool* pbNoPermission)
{
    *pbNoPermission = false;
    sockaddr_un addr;
    int fd = MakeLocalSocket(szPath, &addr, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        *pbNoPermission = errno == EACCES || errno == EPERM;
        close(fd);
        return -1;
    }
    return fd;
}

bool FindControlOwner(const char* szPath, uint32_t* pUid)
{
    struct stat st;
    if (lstat(szPath, &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    *pUid = st.st_uid;
    return true;
}

bool WaitForSockets(SocketWait* pWaits, int nCount, int lTimeoutMs)
{
    std::vector<pollfd> fds(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        short nEvents = static_cast<short>((pWaits[i].bWantRead ? POLLIN : 0) | (pWaits[i].bWantWrite ? POLLOUT : 0));
        // poll passes over negative descriptors.
        fds[i] = {nEvents != 0 ? pWaits[i].nSocket : -1, nEvents, 0};
    }
    int r;
    do {
        r = poll(fds.data(), static_cast<nfds_t>(nCount), lTimeoutMs);
    } while (r < 0 && errno == EINTR);
    for (int i = 0; i < nCount; ++i) {
        short nGot = r > 0 ? fds[i].revents : 0;
        bool bGone = (nGot & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        pWaits[i].bReadable = (nGot & POLLIN) != 0 || (bGone && pWaits[i].bWantRead);
        pWaits[i].bWritable = (nGot & POLLOUT) != 0 || (bGone && pWaits[i].bWantWrite);
    }
    return r > 0;
}

int ReceiveSome(int nSocket, char* pBuffer, size_t nMax)
{
    ssize_t n;
    do {
        n = recv(nSocket, pBuffer, nMax, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return NET_NOTHING_YET;
    return static_cast<int>(n);
}

long SendSome(int nSocket, const char* pData, size_t nSize)
{
    ssize_t n;
    do {
        n = send(nSocket, pData, nSize, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    return static_cast<long>(n);
}
