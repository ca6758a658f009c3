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

int ListenLoopback(uint16_t wPort)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(wPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int AcceptClient(int nListen)
{
    int fd;
    do {
        fd = accept4(nListen, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

namespace {

// A Unix-domain stream socket and its address; -1 when the path is too long.
int MakeLocalSocket(const char* szPath, sockaddr_un* pAddr)
{
    *pAddr = sockaddr_un{};
    if (strlen(szPath) >= sizeof pAddr->sun_path)
        return -1;
    pAddr->sun_family = AF_UNIX;
    strcpy(pAddr->sun_path, szPath);
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

}  // namespace

int ListenLocalControl(const char* szPath)
{
    sockaddr_un addr;
    int fd = MakeLocalSocket(szPath, &addr);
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

int AcceptSameUser(int nListen)
{
    int fd = AcceptClient(nListen);
    if (fd < 0)
        return -1;
    struct ucred cred = {};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectLocalControl(const char* szPath)
{
    sockaddr_un addr;
    int fd = MakeLocalSocket(szPath, &addr);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int WaitReadable(const int* pSockets, int nCount, int lTimeoutMs)
{
    pollfd fds[8];
    if (nCount > 8)
        nCount = 8;
    for (int i = 0; i < nCount; ++i)
        fds[i] = {pSockets[i], POLLIN, 0};
    int r;
    do {
        r = poll(fds, static_cast<nfds_t>(nCount), lTimeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r <= 0)
        return -1;
    for (int i = 0; i < nCount; ++i)
        if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            return i;
    return -1;
}

int ReceiveSome(int nSocket, char* pBuffer, size_t nMax)
{
    ssize_t n;
    do {
        n = recv(nSocket, pBuffer, nMax, 0);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}
