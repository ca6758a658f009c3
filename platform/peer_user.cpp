#include "platform/peer_user.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

struct DiagRequest
{
    nlmsghdr header;
    inet_diag_req_v2 body;
};

// How long the kernel may take to answer; it answers at once in practice.
const int DIAG_ANSWER_MS = 500;

// Looks up the TCP socket that has local address local and remote address remote.
bool AskSocketDiagnostics(const sockaddr_in& local, const sockaddr_in& remote, inet_diag_msg* pFound)
{
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return false;
    timeval limit{0, DIAG_ANSWER_MS * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    DiagRequest request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.body.sdiag_family = AF_INET;
    request.body.sdiag_protocol = IPPROTO_TCP;
    request.body.idiag_states = ~0u;
    request.body.id.idiag_sport = local.sin_port;
    request.body.id.idiag_dport = remote.sin_port;
    request.body.id.idiag_src[0] = local.sin_addr.s_addr;
    request.body.id.idiag_dst[0] = remote.sin_addr.s_addr;
    request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    bool bFound = false;
    if (sendto(fd, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        static_cast<ssize_t>(sizeof request)) {
        std::vector<char> answer(8192);
        ssize_t n;
        do {
            n = recv(fd, answer.data(), answer.size(), 0);
        } while (n < 0 && errno == EINTR);
        const nlmsghdr* pHeader = reinterpret_cast<const nlmsghdr*>(answer.data());
        if (n > 0 && NLMSG_OK(pHeader, static_cast<unsigned>(n)) && pHeader->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
            pHeader->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
            memcpy(pFound, NLMSG_DATA(pHeader), sizeof *pFound);
            bFound = true;
        }
    }
    close(fd);
    return bFound;
}

}  // namespace

bool FindLoopbackPeerUser(int nSocket, uint32_t* pUid)
{
    sockaddr_in ours{}, theirs{};
    socklen_t nOurs = sizeof ours, nTheirs = sizeof theirs;
    if (getsockname(nSocket, reinterpret_cast<sockaddr*>(&ours), &nOurs) != 0 ||
        getpeername(nSocket, reinterpret_cast<sockaddr*>(&theirs), &nTheirs) != 0 || ours.sin_family != AF_INET ||
        theirs.sin_family != AF_INET)
        return false;
    // The peer's socket: its local end is our remote end.
    inet_diag_msg found;
    if (!AskSocketDiagnostics(theirs, ours, &found))
        return false;
    // Only an open connection reports its owner: a socket its program has
    // closed (one in time-wait above all) reports user 0 whoever made it.
    if (found.idiag_state != TCP_ESTABLISHED)
        return false;
    *pUid = found.idiag_uid;
    return true;
}

bool FindLocalPeerUser(int nSocket, uint32_t* pUid)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(nSocket, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    *pUid = cred.uid;
    return true;
}

uint32_t GetOwnUser()
{
    return getuid();
}

bool FindUserByName(const char* szName, uint32_t* pUid)
{
    passwd entry;
    passwd* pFound = nullptr;
    std::vector<char> buffer(16384);
    if (getpwnam_r(szName, &entry, buffer.data(), buffer.size(), &pFound) != 0 || pFound == nullptr)
        return false;
    *pUid = pFound->pw_uid;
    return true;
}

std::string NameUser(uint32_t lUid)
{
    passwd entry;
    passwd* pFound = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(lUid, &entry, buffer.data(), buffer.size(), &pFound) != 0 || pFound == nullptr)
        return std::to_string(lUid);
    return pFound->pw_name;
}
