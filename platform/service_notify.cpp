#include "platform/service_notify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

bool NotifyServiceReady()
{
    const char* szPath = getenv("NOTIFY_SOCKET");
    if (!szPath || !*szPath)
        return true;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    size_t nLength = strlen(szPath);
    if (nLength >= sizeof addr.sun_path)
        return false;
    memcpy(addr.sun_path, szPath, nLength);
    // A leading "@" names a socket in the abstract namespace.
    if (szPath[0] == '@')
        addr.sun_path[0] = '\0';
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    static const char szReady[] = "READY=1";
    ssize_t n = sendto(fd, szReady, sizeof szReady - 1, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
                       static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + nLength));
    close(fd);
    return n == static_cast<ssize_t>(sizeof szReady - 1);
}
