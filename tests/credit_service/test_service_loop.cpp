// The credit service's loop in this process, on real loopback sockets and
// the virtual clock: which clients it serves at once and when it lets one go.
#include "tools/credit_service/service_loop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/net.h"
#include "platform/net_server.h"
#include "platform/peer_user.h"
#include "room/virtual/machine_room.h"

namespace {

class ServiceLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/service-loop-XXXXXX";
        dir = mkdtemp(tmpl);
        std::string problem;
        ASSERT_TRUE(OpenLedger(&ledger, (dir + "/credit.state").c_str(), 500, &problem)) << problem;
        sockets.nListen = ListenLoopback(0);
        ASSERT_GE(sockets.nListen, 0);
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        getsockname(sockets.nListen, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        sockets.nControlListen = ListenLocalControl((dir + "/credit.state.ctl").c_str());
        ASSERT_GE(sockets.nControlListen, 0);
        sockets.listAllowedUsers.push_back(GetOwnUser());
        UseVirtualClock(100000, 0);
        StartServiceLoop(&loop, &ledger, sockets);
    }

    void TearDown() override
    {
        for (int fd : clients)
            close(fd);
        for (ServiceConnection& conn : loop.machineClients)
            if (conn.nSocket >= 0)
                close(conn.nSocket);
        close(sockets.nListen);
        close(sockets.nControlListen);
        UseRealClock();
        ASSERT_EQ(0, system(("rm -rf " + dir).c_str()));
    }

    // A new client; the loop takes it in on its next turns.
    int Connect()
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_TRUE(ConnectLoopback(fd, port));
        clients.push_back(fd);
        Serve();
        return fd;
    }

    // A few turns, none waiting long: the virtual clock stands still.
    void Serve(int nTurns = 4)
    {
        for (int i = 0; i < nTurns; ++i)
            RunServiceTurn(&loop, 5);
    }

    // What has arrived on fd: the reply lines, "<closed>" after a close.
    static std::string Received(int fd)
    {
        std::string got;
        char buf[256];
        while (true) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0)
                return got;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return got + "<closed>";
            got.append(buf, static_cast<size_t>(n));
        }
    }

    static void Send(int fd, const std::string& text) { send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

    std::string dir;
    CreditLedger ledger;
    ServiceSockets sockets;
    ServiceLoop loop;
    uint16_t port = 0;
    std::vector<int> clients;
};

TEST_F(ServiceLoopTest, ClientsThatHoldAConnectionDoNotDelayTheOthers)
{
    int silent = Connect();
    int partial = Connect();
    Send(partial, "CAD");
    Serve();
    int honest = Connect();
    Send(honest, "CGET\r\n");
    Serve();
    EXPECT_EQ("CTEL,500\r\n", Received(honest)) << "served while the others hold their connections";

    // Each client's requests are answered in its own order, every one whole.
    int other = Connect();
    Send(honest, "CADD,1\r\nCUSE,50\r\nCGET\r\n");
    Send(other, "BADD,300\r\nBGET\r\n");
    Serve(8);
    EXPECT_EQ("CTEL,501\r\nCTEL,451\r\nCTEL,451\r\n", Received(honest));
    EXPECT_EQ("BTEL,300\r\nBTEL,300\r\n", Received(other));
    Send(partial, "D,5\r\n");
    Serve();
    EXPECT_EQ("CTEL,456\r\n", Received(partial));
    EXPECT_EQ("", Received(silent));
}

TEST_F(ServiceLoopTest, ARequestLineHasFiveSecondsFromItsFirstByte)
{
    struct Case
    {
        uint32_t lCompletedAfterMs;
        const char* expected;
    } cases[] = {
        {REQUEST_LINE_MS - 1, "CTEL,505\r\n"},
        {REQUEST_LINE_MS, "<closed>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lCompletedAfterMs);
        long lCreditBefore = ledger.lCredit;
        int fd = Connect();
        // Long connected and idle first: the time runs from the first byte.
        AdvanceVirtualClock(60000);
        Serve();
        Send(fd, "CAD");
        Serve();
        AdvanceVirtualClock(c.lCompletedAfterMs);
        Serve();
        Send(fd, "D,5\r\n");
        Serve();
        EXPECT_EQ(c.expected, Received(fd));
        EXPECT_EQ(std::string(c.expected) == "<closed>" ? lCreditBefore : lCreditBefore + 5, ledger.lCredit);
    }
}

TEST_F(ServiceLoopTest, ANewClientAtTheCapTakesThePlaceOfAnIdleOne)
{
    std::vector<int> held;
    for (int i = 0; i < MAX_MACHINE_CLIENTS; ++i)
        held.push_back(Connect());
    // All but the last have spoken lately, the first longest ago; one is
    // mid-line; the last, connected last, has never sent a byte.
    const int SILENT = MAX_MACHINE_CLIENTS - 1;
    for (int i = 0; i < SILENT; ++i) {
        Send(held[i], i == 1 ? "CGE" : "CGET\r\n");
        Serve();
        AdvanceVirtualClock(10);
    }
    for (int fd : held)
        Received(fd);

    // None idle long enough yet: the newcomer waits in the backlog.
    int late = Connect();
    Send(late, "CGET\r\n");
    Serve();
    EXPECT_EQ("", Received(late));
    for (int fd : held)
        EXPECT_EQ("", Received(fd));

    // The one that never spoke goes first, although it came last.
    AdvanceVirtualClock(NEW_CLIENT_IDLE_MS);
    Serve();
    EXPECT_EQ("CTEL,500\r\n", Received(late));
    EXPECT_EQ("<closed>", Received(held[SILENT]));
    EXPECT_EQ("", Received(held[0]));

    // Then the one idle longest, never one mid-line.
    AdvanceVirtualClock(CLIENT_IDLE_MS);
    int later = Connect();
    Send(later, "BGET\r\n");
    Serve();
    EXPECT_EQ("BTEL,0\r\n", Received(later));
    EXPECT_EQ("<closed>", Received(held[0])) << "the one idle longest gives up its place";
    for (int i = 1; i < SILENT; ++i)
        EXPECT_EQ("", Received(held[i])) << i;
}

}  // namespace
