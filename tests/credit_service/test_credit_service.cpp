// The credit service program, driven over real sockets.
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net.h"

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
        if (ConnectLoopback(fd, port))
            return fd;
        close(fd);
        usleep(10000);
    }
    return -1;
}

// Reads one reply line; "" on close or after lWaitMs of silence. A reply
// that changes the books waits for the disk, which may be slow under load.
std::string ReadLine(int fd, int lWaitMs = 5000)
{
    std::string line;
    char c;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, lWaitMs) <= 0)
            return line;
        if (recv(fd, &c, 1, 0) != 1)
            return line;
        line.push_back(c);
        if (c == '\n')
            return line;
    }
}

std::string Ask(int fd, const std::string& request, int lWaitMs = 5000)
{
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    return ReadLine(fd, lWaitMs);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Asks one request over a new connection made by user 65534; the reply, or
// "" when the connection was closed without one.
std::string AskAsNobody(uint16_t port, const std::string& request)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string reply = "could not become user 65534";
        if (setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0) {
            int fd = Connect(port);
            reply = fd < 0 ? "could not connect" : Ask(fd, request);
        }
        ssize_t nIgnored = write(fds[1], reply.data(), reply.size());
        (void)nIgnored;
        _exit(0);
    }
    close(fds[1]);
    std::string reply;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        reply.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return reply;
}

// A connection to the coin channel at ctlPath; -1 on failure.
int ConnectControl(const std::string& ctlPath)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", ctlPath.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the kernel lists a socket bound to ctlPath that listens, or (with
// bListening false) a connection to it waiting to be accepted: those are
// listed under the listener's path, without its flag.
bool IsUnixSocketListed(const std::string& ctlPath, bool bListening)
{
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);  // the column names
    const std::string suffix = " " + ctlPath;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol;
        unsigned long lFlags = 0;
        fields >> num >> refs >> protocol >> std::hex >> lFlags;
        bool bListener = (lFlags & 0x10000) != 0;  // __SO_ACCEPTCON
        if (bListener == bListening && line.size() > suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// Waits up to 30 s for IsUnixSocketListed.
bool WaitForUnixSocket(const std::string& ctlPath, bool bListening)
{
    for (int i = 0; i < 3000; ++i) {
        if (IsUnixSocketListed(ctlPath, bListening))
            return true;
        usleep(10000);
    }
    return false;
}

struct CommandResult
{
    int code;
    std::string err;
};

// Runs a shell command with its standard error caught; the exit code.
CommandResult RunCommand(const std::string& cmd, const std::string& errPath)
{
    int status = system((cmd + " 2> " + errPath).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errPath)};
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

    void Start(int startCredit, const std::vector<std::string>& extra = {})
    {
        pid = fork();
        if (pid == 0) {
            std::vector<std::string> args = {
                SERVICE, "--state", state, "--credit", std::to_string(startCredit), "--port", std::to_string(port)};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            FILE* pErr = freopen((dir + "/service.err").c_str(), "w", stderr);
            (void)pErr;
            execv(SERVICE.c_str(), argv.data());
            _exit(127);
        }
        client = Connect(port);
        ASSERT_GE(client, 0) << "the service did not come up";
        // The coin channel is made after the port.
        ASSERT_TRUE(WaitForUnixSocket(state + ".ctl", true)) << "no coin channel";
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

    std::string ReadState() { return ReadFile(state); }
    std::string ServiceLog() { return ReadFile(dir + "/service.err"); }

    CommandResult Coin(const std::string& pence)
    {
        return RunCommand(SERVICE + " --state " + state + " --coin " + pence + " > /dev/null", dir + "/coin.err");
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

TEST_F(CreditServiceTest, TellsTheServiceManagerOnceBothSocketsServe)
{
    // A named socket and one in the abstract namespace, as systemd gives.
    for (std::string name : {dir + "/notify", std::string("@quizzer-notify-") + std::to_string(getpid())}) {
        SCOPED_TRACE(name);
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        memcpy(addr.sun_path, name.data(), name.size());
        if (name[0] == '@')
            addr.sun_path[0] = '\0';
        ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&addr),
                          static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size())));
        setenv("NOTIFY_SOCKET", name.c_str(), 1);
        pid = fork();
        if (pid == 0) {
            std::string szPort = std::to_string(port);
            FILE* pErr = freopen((dir + "/service.err").c_str(), "w", stderr);
            (void)pErr;
            execl(SERVICE.c_str(), SERVICE.c_str(), "--state", state.c_str(), "--port", szPort.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        unsetenv("NOTIFY_SOCKET");
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(1, poll(&p, 1, 10000)) << "no word from the service";
        char buf[64] = {0};
        ASSERT_GT(recv(fd, buf, sizeof buf - 1, 0), 0);
        close(fd);
        EXPECT_STREQ("READY=1", buf);
        // At that word the port and the coin channel answer at once.
        int tcp = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_TRUE(ConnectLoopback(tcp, port));
        close(tcp);
        int ctl = ConnectControl(state + ".ctl");
        EXPECT_GE(ctl, 0);
        if (ctl >= 0)
            close(ctl);
        Stop(SIGTERM);
    }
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

TEST_F(CreditServiceTest, OnlyItsOwnUserAndAllowedUsersAreServed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    struct Case
    {
        std::vector<std::string> allow;
        const char* reply;  // to user 65534's CADD
    } cases[] = {
        {{}, ""},
        {{"--allow-user", "nobody"}, "CTEL,1100\r\n"},
    };
    for (const Case& c : cases) {
        Start(100, c.allow);
        close(client);
        EXPECT_EQ(c.reply, AskAsNobody(port, "CADD,1000\r\n")) << c.allow.size();
        client = Connect(port);
        std::string credit = std::string(c.reply).empty() ? "CTEL,100\r\n" : c.reply;
        EXPECT_EQ(credit, Ask(client, "CGET\r\n")) << "its own user is served";
        if (c.allow.empty())
            EXPECT_NE(std::string::npos, ServiceLog().find("user 65534")) << ServiceLog();
        Stop(SIGTERM);
        unlink(state.c_str());
    }
}

// The one check of this on real time: well inside the five seconds a rogue
// may hold a line open, everyone else is served.
TEST_F(CreditServiceTest, NoClientHoldsUpTheOthers)
{
    enum Behaviour
    {
        SILENT,
        TRICKLE,
        NEVER_READS,
    };
    for (Behaviour behaviour : {SILENT, TRICKLE, NEVER_READS}) {
        Start(0);
        int rogue = socket(AF_INET, SOCK_STREAM, 0);
        int small = 4096;
        setsockopt(rogue, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        ASSERT_TRUE(ConnectLoopback(rogue, port));
        std::string flood;
        for (int i = 0; i < 4096; ++i)
            flood += "CGET\r\n";
        if (behaviour == TRICKLE)
            send(rogue, "CAD", 3, MSG_NOSIGNAL);
        // Fill every buffer between the two until the service has to wait
        // for the rogue or drop it.
        for (int round = 0; behaviour == NEVER_READS && round < 200; ++round)
            if (send(rogue, flood.data(), flood.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
                break;

        int ctl = ConnectControl(state + ".ctl");
        ASSERT_GE(ctl, 0);
        EXPECT_EQ("CTEL,10\n", Ask(ctl, "COIN,10\n", 1000)) << behaviour;
        close(ctl);
        // The machine's own connection, made before the rogue's, and a new one.
        EXPECT_EQ("CTEL,10\r\n", Ask(client, "CGET\r\n", 1000)) << behaviour;
        int fresh = Connect(port);
        EXPECT_EQ("BTEL,0\r\n", Ask(fresh, "BGET\r\n", 1000)) << behaviour;
        close(fresh);
        close(rogue);
        Stop(SIGTERM);
        unlink(state.c_str());
    }
}

TEST_F(CreditServiceTest, ACoinIsCreditedOnlyWhileItsSenderWaits)
{
    Start(100);
    // The sender gives up before the service has read its request.
    kill(pid, SIGSTOP);
    int ctl = ConnectControl(state + ".ctl");
    ASSERT_GE(ctl, 0);
    send(ctl, "COIN,50\n", 8, MSG_NOSIGNAL);
    close(ctl);
    kill(pid, SIGCONT);
    EXPECT_EQ("CTEL,100\r\n", Ask(client, "CGET\r\n"));
    EXPECT_EQ("credit 100\nbank 0\n", ReadState());
}

TEST_F(CreditServiceTest, TheCoinClientSaysRefusedOnlyForARefusal)
{
    Start(9900);
    CommandResult upToLimit = Coin("99");
    EXPECT_EQ(0, upToLimit.code) << upToLimit.err;
    CommandResult overLimit = Coin("1");
    EXPECT_EQ(1, overLimit.code);
    EXPECT_NE(std::string::npos, overLimit.err.find("refused")) << overLimit.err;
    EXPECT_EQ("CTEL,9999\r\n", Ask(client, "CGET\r\n")) << "the game shows credit only up to 99.99";

    // The service dies while the client waits: nobody knows the outcome.
    kill(pid, SIGSTOP);
    pid_t coin = fork();
    if (coin == 0) {
        FILE* pErr = freopen((dir + "/coin.err").c_str(), "w", stderr);
        (void)pErr;
        execl(SERVICE.c_str(), SERVICE.c_str(), "--state", state.c_str(), "--coin", "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Killed only once the client has connected: before that it would find
    // no service at all.
    bool bConnected = WaitForUnixSocket(state + ".ctl", false);
    Stop(SIGKILL);
    int status = 0;
    waitpid(coin, &status, 0);
    ASSERT_TRUE(bConnected) << "the coin client never connected";
    std::string err = ReadFile(dir + "/coin.err");
    EXPECT_EQ(3, WEXITSTATUS(status)) << err;
    EXPECT_EQ(std::string::npos, err.find("refused")) << err;
    EXPECT_NE(std::string::npos, err.find("unknown")) << err;
}

// In a forked child: standard error into errPath, and args as execv takes
// them (pointing into args, which must outlive the call).
std::vector<char*> PrepareChild(std::vector<std::string>& args, const std::string& errPath)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    FILE* pErr = freopen(errPath.c_str(), "w", stderr);
    (void)pErr;
    return argv;
}

// Runs args as user 65534 with standard error into errPath; the child.
// The service's own output file is opened before the change of user.
pid_t SpawnAsNobody(const std::vector<std::string>& args, const std::string& errPath)
{
    pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> copy = args;
        std::vector<char*> argv = PrepareChild(copy, errPath);
        if (setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0)
            execv(args[0].c_str(), argv.data());
        _exit(127);
    }
    return child;
}

// A user the coin channel turns away learns that nothing was credited and
// why: root, who may reach any socket, by the service's own check; another
// user by the channel's permissions.
TEST_F(CreditServiceTest, ACoinFromAnotherUserIsRefusedWithTheReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const passwd* pNobody = getpwuid(65534);
    ASSERT_NE(nullptr, pNobody);
    const std::string nobody = pNobody->pw_name;

    // The build tree may lie where nobody may not go (under /root, say): he
    // runs a copy of the program from the test's own folder.
    const std::string service = dir + "/credit-service";
    ASSERT_EQ(0, system(("cp " + SERVICE + " " + service + " && chmod 0755 " + service).c_str()));
    ASSERT_EQ(0, chown(dir.c_str(), 65534, 65534));
    pid = SpawnAsNobody({service, "--state", state, "--credit", "100", "--port", std::to_string(port)},
                        dir + "/service.err");
    ASSERT_TRUE(WaitForUnixSocket(state + ".ctl", true));
    CommandResult asRoot = Coin("50");
    EXPECT_EQ(4, asRoot.code) << asRoot.err;
    EXPECT_EQ("credit-service: coins refused: only the credit service's user " + nobody +
                  " may insert coins, not root; nothing was credited\n",
              asRoot.err);
    EXPECT_NE(std::string::npos, ServiceLog().find("refused coins from user 0")) << ServiceLog();
    EXPECT_EQ("credit 100\nbank 0\n", ReadState());
    Stop(SIGTERM);

    ASSERT_EQ(0, chown(dir.c_str(), 0, 0));
    ASSERT_EQ(0, chmod(dir.c_str(), 0711));  // the socket's own mode is what turns nobody away
    unlink(state.c_str());
    Start(100);
    pid_t coin = SpawnAsNobody({service, "--state", state, "--coin", "50"}, dir + "/coin.err");
    int status = 0;
    waitpid(coin, &status, 0);
    EXPECT_EQ(4, WEXITSTATUS(status));
    EXPECT_EQ("credit-service: coins refused: only the credit service's user root may insert coins, not " + nobody +
                  "; nothing was credited\n",
              ReadFile(dir + "/coin.err"));
    EXPECT_EQ("CTEL,100\r\n", Ask(client, "CGET\r\n"));
}

TEST_F(CreditServiceTest, AmountsStayWithinWhatTheGameReads)
{
    WriteFile(state, "credit 9950\nbank 65000\n");
    Start(0);
    struct Case
    {
        const char* request;
        const char* reply;
    } cases[] = {
        {"CADD,49\r\n", "CTEL,9999\r\n"}, {"CADD,1\r\n", "FAIL\r\n"},    {"BADD,534\r\n", "BTEL,65534\r\n"},
        {"BADD,1\r\n", "FAIL\r\n"},       {"CGET\r\n", "CTEL,9999\r\n"}, {"BGET\r\n", "BTEL,65534\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reply, Ask(client, c.request)) << c.request;
    // What it wrote at its limits, it starts with again.
    Stop(SIGTERM);
    Start(0);
    EXPECT_EQ("BTEL,65534\r\n", Ask(client, "BGET\r\n"));
}

struct StartResult
{
    int code;  // -1: still running after the limit, then killed
    long lPeakKb;
    std::string err;
};

// Starts the service on its own and waits up to lLimitMs for it to end.
StartResult StartAlone(const std::vector<std::string>& args, const std::string& errPath, int lLimitMs)
{
    pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> copy = args;
        std::vector<char*> argv = PrepareChild(copy, errPath);
        execv(SERVICE.c_str(), argv.data());
        _exit(127);
    }
    StartResult result{-1, 0, ""};
    int status = 0;
    rusage usage{};
    bool bEnded = false;
    for (int waited = 0; waited < lLimitMs && !bEnded; waited += 10) {
        bEnded = wait4(child, &status, WNOHANG, &usage) == child;
        if (!bEnded)
            usleep(10000);
    }
    if (!bEnded) {
        kill(child, SIGKILL);
        wait4(child, &status, 0, &usage);
    } else if (WIFEXITED(status))
        result.code = WEXITSTATUS(status);
    result.lPeakKb = usage.ru_maxrss;
    result.err = ReadFile(errPath);
    return result;
}

TEST_F(CreditServiceTest, ABadStateFileIsRefusedAtStartAndLeftAsItIs)
{
    enum Kind
    {
        TEXT,
        FIFO,
        LINK,
        SPARSE,
    };
    struct Case
    {
        Kind kind;
        std::string content;  // the text, or what a link points at
        const char* why;      // in the message
    } cases[] = {
        {TEXT, "credit 99999999999999999999\nbank 0\n", "whole pence"},
        {TEXT, "credit 5\nbank -1\n", "whole pence"},
        {TEXT, "credit 5x\nbank 0\n", "whole pence"},
        {TEXT, "credit 5\nbank 0\nbank 7\n", "whole pence"},
        {TEXT, "credit 5\n", "whole pence"},
        {TEXT, "credit 99999999\nbank 0\n", "credit of 999999.99 is above 99.99, the most the game can show"},
        {TEXT, "credit 10000\nbank 0\n", "credit of 100.00 is above 99.99"},
        {TEXT, "credit 0\nbank 65535\n", "bank of 655.35 is above 655.34, the most the game reads whole"},
        {TEXT, "credit 0\nbank 99999999\n", "bank of 999999.99 is above 655.34"},
        {TEXT, std::string(5000, ' '), "5000 bytes, more than the 4096 bytes a state file may hold"},
        {FIFO, "", "not a regular file"},
        {LINK, "/dev/zero", "not a regular file"},
        {LINK, "/nonexistent/credit.state", "a symbolic link to nothing"},
        {SPARSE, "", "2147483648 bytes, more than the 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        unlink(state.c_str());
        if (c.kind == TEXT)
            WriteFile(state, c.content);
        if (c.kind == FIFO)
            ASSERT_EQ(0, mkfifo(state.c_str(), 0600));
        if (c.kind == LINK)
            ASSERT_EQ(0, symlink(c.content.c_str(), state.c_str()));
        if (c.kind == SPARSE) {
            WriteFile(state, "");
            ASSERT_EQ(0, truncate(state.c_str(), 2147483648LL));
        }
        struct stat before;
        ASSERT_EQ(0, lstat(state.c_str(), &before));
        StartResult result =
            StartAlone({SERVICE, "--state", state, "--port", std::to_string(port)}, dir + "/start.err", 10000);
        EXPECT_EQ(1, result.code) << result.err;
        EXPECT_NE(std::string::npos, result.err.find(state)) << result.err;
        EXPECT_NE(std::string::npos, result.err.find(c.why)) << result.err;
        EXPECT_NE(std::string::npos, result.err.find("left as it is")) << result.err;
        EXPECT_LT(result.lPeakKb, 256 * 1024) << "read no more than a state file holds";
        struct stat after;
        ASSERT_EQ(0, lstat(state.c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ(before.st_size, after.st_size);
        if (c.kind == TEXT)
            EXPECT_EQ(c.content, ReadState()) << "the file is left for the operator";
    }
}

}  // namespace
