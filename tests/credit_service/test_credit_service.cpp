// The credit service program, driven over real sockets.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string SERVICE = std::string(QUIZ_CHECK_BIN) + "/credit-service";

uint16_t FindFreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

int Connect(uint16_t port)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            return fd;
        close(fd);
        usleep(10000);
    }
    return -1;
}

// Reads one reply line; "" on close or after a second of silence.
std::string ReadLine(int fd)
{
    std::string line;
    char c;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            return line;
        if (recv(fd, &c, 1, 0) != 1)
            return line;
        line.push_back(c);
        if (c == '\n')
            return line;
    }
}

std::string Ask(int fd, const std::string& request)
{
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    return ReadLine(fd);
}

class CreditServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/credit-service-XXXXXX";
        dir = mkdtemp(tmpl);
        state = dir + "/credit.state";
        port = FindFreePort();
    }

    void TearDown() override
    {
        Stop(SIGTERM);
        std::string cmd = "rm -rf " + dir;
        ASSERT_EQ(0, system(cmd.c_str()));
    }

    void Start(int startCredit)
    {
        pid = fork();
        if (pid == 0) {
            std::string credit = std::to_string(startCredit), p = std::to_string(port);
            execl(SERVICE.c_str(), SERVICE.c_str(), "--state", state.c_str(), "--credit", credit.c_str(), "--port",
                  p.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        client = Connect(port);
        ASSERT_GE(client, 0) << "the service did not come up";
    }

    void Stop(int sig)
    {
        if (client >= 0)
            close(client);
        client = -1;
        if (pid > 0) {
            kill(pid, sig);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    std::string ReadState()
    {
        std::ifstream in(state);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir, state;
    uint16_t port = 0;
    pid_t pid = -1;
    int client = -1;
};

TEST_F(CreditServiceTest, AnswersEveryRequestAndRefusesBadOnes)
{
    Start(200);
    struct Case
    {
        const char* request;
        const char* reply;
    } cases[] = {
        {"CGET\r\n", "CTEL,200\r\n"},
        {"BGET\r\n", "BTEL,0\r\n"},
        {"CUSE,250\r\n", "FAIL\r\n"},  // credit plus bank is short
        {"CUSE,50\r\n", "CTEL,150\r\n"},
        {"CADD,30\r\n", "CTEL,180\r\n"},
        {"BADD,100\r\n", "BTEL,100\r\n"},
        {"CUSE,200\r\n", "CTEL,0\r\n"},  // 180 from credit, the shortfall of 20 from bank
        {"BGET\r\n", "BTEL,80\r\n"},
        {"CUSE,-5\r\n", "FAIL\r\n"},
        {"CADD,abc\r\n", "FAIL\r\n"},
        {"CADD,\r\n", "FAIL\r\n"},
        {"BADD,12x\r\n", "FAIL\r\n"},
        {"CADD,99999999\r\n", "FAIL\r\n"},
        {"cget\r\n", "FAIL\r\n"},
        {"HELLO\r\n", "FAIL\r\n"},
        {"\r\n", "FAIL\r\n"},
        {"CGET\n", "CTEL,0\r\n"},  // a bare line feed ends a line too
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reply, Ask(client, c.request)) << c.request;

    std::string longLine(300, '7');
    EXPECT_EQ("FAIL\r\n", Ask(client, "CADD," + longLine + "\r\n"));
    EXPECT_EQ("CTEL,0\r\n", Ask(client, "CGET\r\n"));
    EXPECT_EQ("credit 0\nbank 80\n", ReadState());
}

TEST_F(CreditServiceTest, TermEndsTheClientAndTheNextIsServed)
{
    Start(100);
    EXPECT_EQ("", Ask(client, "TERM\r\n"));
    char c;
    EXPECT_EQ(0, recv(client, &c, 1, 0)) << "TERM closes the connection";
    close(client);
    client = Connect(port);
    EXPECT_EQ("CTEL,100\r\n", Ask(client, "CGET\r\n"));
}

TEST_F(CreditServiceTest, ClientGoneMidLineChangesNothing)
{
    Start(100);
    send(client, "CADD,5", 6, 0);
    close(client);
    client = Connect(port);
    // The half line of the last client must not prefix this one's request.
    EXPECT_EQ("CTEL,100\r\n", Ask(client, "CGET\r\n"));
}

TEST_F(CreditServiceTest, ConfirmedChangesSurviveKill)
{
    Start(0);
    int confirmed = 0;
    for (int i = 0; i < 50; ++i)
        if (Ask(client, "CADD,1\r\n").rfind("CTEL,", 0) == 0)
            ++confirmed;
    // Keep the service busy and kill it in the middle of a burst.
    std::string burst;
    for (int i = 0; i < 200; ++i)
        burst += "CADD,1\r\n";
    send(client, burst.data(), burst.size(), MSG_NOSIGNAL);
    usleep(2000);
    Stop(SIGKILL);

    Start(999);  // the start credit applies only to a new state file
    std::string reply = Ask(client, "CGET\r\n");
    ASSERT_EQ(0u, reply.rfind("CTEL,", 0)) << reply;
    int credit = atoi(reply.c_str() + 5);
    EXPECT_GE(credit, confirmed);
    EXPECT_LE(credit, confirmed + 200);
}

TEST_F(CreditServiceTest, CoinsArriveThroughTheOwnersChannelOnly)
{
    Start(50);
    std::string cmd = SERVICE + " --state " + state + " --coin 100 > /dev/null";
    ASSERT_EQ(0, system(cmd.c_str()));
    EXPECT_EQ("CTEL,150\r\n", Ask(client, "CGET\r\n"));

    struct stat st;
    ASSERT_EQ(0, stat((state + ".ctl").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777) << "no one else may insert coins";

    std::string bad = SERVICE + " --state " + state + " --coin -3 > /dev/null 2>&1";
    EXPECT_NE(0, system(bad.c_str()));
    EXPECT_EQ("CTEL,150\r\n", Ask(client, "CGET\r\n"));
}

}  // namespace
