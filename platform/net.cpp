#include "platform/net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

int CreateStreamSocket()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd < 0 ? -1 : fd;
}

bool ConnectLoopback(int nSocket, uint16_t wPort)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(wPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int r;
    do {
        r = connect(nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool SendBytes(int nSocket, const void* pData, size_t nSize)
{
    const char* p = static_cast<const char*>(pData);
    while (nSize > 0) {
        ssize_t n = send(nSocket, p, nSize, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        nSize -= static_cast<size_t>(n);
    }
    return true;
}

int ReceiveLine(int nSocket, char* pBuffer, int nMax, uint32_t lTimeoutMs)
{
    // Real time, not the game's clock: a hung peer must not stall the machine
    // even while tests drive a virtual clock.
    using namespace std::chrono;
    auto deadline = steady_clock::now() + milliseconds(lTimeoutMs);
    int nHave = 0;
    while (nHave < nMax) {
        auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        pollfd pfd{nSocket, POLLIN, 0};
        // A time limit of 0 still takes what is waiting already.
        int r = poll(&pfd, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            return -1;
        // Read at most up to the line end so that nothing of the next reply
        // is taken: peek first, then consume what belongs to this line.
        ssize_t n = recv(nSocket, pBuffer + nHave, static_cast<size_t>(nMax - nHave), MSG_PEEK);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            return nHave > 0 ? -1 : 0;
        ssize_t nTake = n;
        for (ssize_t i = 0; i < n; ++i) {
            if (pBuffer[nHave + i] == '\n') {
                nTake = i + 1;
                break;
            }
        }
        ssize_t nGot = recv(nSocket, pBuffer + nHave, static_cast<size_t>(nTake), 0);
        if (nGot <= 0)
            return -1;
        nHave += static_cast<int>(nGot);
        if (pBuffer[nHave - 1] == '\n')
            return nHave;
    }
    return nHave;
}

void CloseSocket(int nSocket)
{
    if (nSocket >= 0)
        close(nSocket);
}
