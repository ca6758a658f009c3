// The credit link against a scripted service: on a real socket, and where
// an answer is late or missing, in-process on the virtual clock, so that the
// link's time limits cost virtual time (one real late answer stays, on a
// real socket).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "credit/credit_link.h"
#include "log/event_log.h"
#include "room/virtual/machine_room.h"
#include "tests/support/scripted_credit_server.h"
#include "tests/support/temp_directory.h"

namespace {

std::string ReadLog()
{
    std::ifstream in("~system/logs/Ledgewyn.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountLines(const std::string& text, const std::string& part)
{
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

class CreditLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.Attach();
        ASSERT_TRUE(CreateCreditSocket());
        ASSERT_TRUE(ConnectCreditService());
    }
    void TearDown() override { CloseCreditSocket(); }

    // Answers every request with the given reply pieces.
    void AnswerWith(std::vector<std::string> pieces)
    {
        server.UseResponder([pieces](const std::string&) { return pieces; });
    }

    ScriptedCreditServer server;
};

// The scripted service in-process and a virtual clock that answers waits at
// once: the link waits out its limits on that clock.
class CreditLinkOnVirtualTimeTest : public CreditLinkTest
{
protected:
    void SetUp() override
    {
        UseJumpingVirtualClock(1000);
        server.AttachInProcess();
        CreditLinkTest::SetUp();
    }
    void TearDown() override
    {
        CreditLinkTest::TearDown();
        UseRealClock();
    }
};

TEST_F(CreditLinkTest, ReadsTheCreditFromEveryKindOfReply)
{
    struct Case
    {
        const char* reply;
        uint16_t expected;
    } cases[] = {
        {"CTEL,0\r\n", 0},        {"CTEL,995\r\n", 995}, {"CTEL,-1\r\n", 65535},  // cannot be told from a failure
        {"CTEL, 250\r\n", 250},                                                   // white space before the number
        {"CTEL,abc\r\n", 0},      {"CTEL\r\n", 0},                                // right name, no value
        {"CTEL,70000\r\n", 4464},                                                 // modulo 65536
        {"BTEL,700\r\n", 65535},                                                  // the name must fit the request
        {"FAIL\r\n", 65535},      {"ctel,5\r\n", 65535},                          // names are case-sensitive
    };
    for (const Case& c : cases) {
        AnswerWith({c.reply});
        EXPECT_EQ(c.expected, GetCredit()) << c.reply;
    }
    AnswerWith({"BTEL,700\r\n"});
    EXPECT_EQ(700, GetBank());
}

TEST_F(CreditLinkTest, SendsRequestsAndChecksConfirmations)
{
    server.UseModel(100, 0);
    EXPECT_TRUE(UseCredit(50));
    EXPECT_TRUE(AddBank(200));
    EXPECT_TRUE(AddCredit(7));
    EXPECT_EQ((std::vector<std::string>{"CUSE,50", "BADD,200", "CADD,7"}), server.Requests());
    EXPECT_STREQ("CADD,7\r\n", GetLastCreditRequest());
    EXPECT_EQ(57, GetCredit());
    EXPECT_EQ(200, GetBank());

    AnswerWith({"FAIL\r\n"});
    EXPECT_FALSE(UseCredit(50));
    AnswerWith({"CTEL,1\r\n"});
    EXPECT_FALSE(AddBank(100)) << "BADD is confirmed by BTEL only";
    EXPECT_TRUE(AddCredit(100));
}

TEST_F(CreditLinkTest, SplitReplyIsReadWholeAndDoesNotPoisonTheNext)
{
    AnswerWith({"CTE", "L,150\r\n"});
    EXPECT_EQ(150, GetCredit());
    server.UseModel(80, 20);
    EXPECT_EQ(80, GetCredit());
    EXPECT_EQ(20, GetBank());
}

TEST_F(CreditLinkOnVirtualTimeTest, SilentServiceFailsWithinTheTimeLimit)
{
    AnswerWith({});
    uint32_t tStart = PeekVirtualClock();
    EXPECT_EQ(65535, GetCredit());
    uint32_t lWaited = PeekVirtualClock() - tStart;
    EXPECT_GE(lWaited, CREDIT_REPLY_TIMEOUT_MS);
    EXPECT_LT(lWaited, CREDIT_REPLY_TIMEOUT_MS + 1500);
}

TEST_F(CreditLinkOnVirtualTimeTest, LateReplyIsNotTakenForTheNextOne)
{
    server.UseModel(100, 0);
    server.DelayNextReply(CREDIT_REPLY_TIMEOUT_MS + 300);
    EXPECT_EQ(65535, GetCredit());
    AdvanceVirtualClock(500);
    // The late "CTEL,100" has arrived: it must not confirm a stake the
    // service refuses.
    server.RefuseStakes(true);
    EXPECT_FALSE(UseCredit(50));
    EXPECT_EQ(0, GetBank());
    EXPECT_EQ(100, GetCredit());
}

TEST_F(CreditLinkOnVirtualTimeTest, MoneyRequestsWaitLongerThanReads)
{
    server.UseModel(100, 0);
    server.DelayNextReply(CREDIT_REPLY_TIMEOUT_MS + 1000);
    EXPECT_TRUE(UseCredit(50)) << "a slow disk under the service is no refusal";
    EXPECT_FALSE(IsCreditLinkDown());
    EXPECT_EQ(50, GetCredit());
}

TEST_F(CreditLinkTest, OverlongReplyFailsOnlyItsOwnExchange)
{
    std::string overlong = "CTEL," + std::string(6000, '7') + "\r\n";
    AnswerWith({overlong.substr(0, 3000), overlong.substr(3000)});
    EXPECT_EQ(65535, GetCredit());
    EXPECT_FALSE(IsCreditLinkDown());
    server.UseModel(80, 20);
    EXPECT_EQ(20, GetBank()) << "the rest of the long line is not the next reply";
    EXPECT_EQ(80, GetCredit());
}

// A service that stops answering costs one time limit, not one for every
// request; a restarted one is found again.
TEST_F(CreditLinkOnVirtualTimeTest, SilentServiceFailsRequestsAtOnceUntilItIsBack)
{
    TempDirectory dir;
    ASSERT_EQ(0, CreateLogDirs());
    ASSERT_EQ(0, OpenLog());
    AnswerWith({});
    EXPECT_EQ(65535, GetCredit());
    EXPECT_TRUE(IsCreditLinkDown());
    uint32_t tStart = PeekVirtualClock();
    EXPECT_EQ(65535, GetBank());
    EXPECT_EQ(65535, GetCredit());
    EXPECT_FALSE(UseCredit(50));
    EXPECT_FALSE(IsLastCreditOutcomeUnknown()) << "nothing was sent";
    EXPECT_LT(PeekVirtualClock() - tStart, 500u);
    EXPECT_EQ((std::vector<std::string>{"CGET"}), server.Requests());

    server.DropClient();  // restarted
    server.UseModel(300, 0);
    AdvanceVirtualClock(CREDIT_RECONNECT_INTERVAL_MS + 200);
    EXPECT_EQ(300, GetCredit());
    EXPECT_FALSE(IsCreditLinkDown());
    CloseLog();
    std::string log = ReadLog();
    EXPECT_EQ(1, CountLines(log, "did not answer request CGET")) << log;
    EXPECT_EQ(1, CountLines(log, "answering again")) << log;
}

TEST_F(CreditLinkTest, ClosedServiceFailsEveryExchange)
{
    server.UseModel(300, 0);
    EXPECT_EQ(300, GetCredit());
    server.DropClient();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(65535, GetCredit()) << "no earlier reply is used again";
    EXPECT_FALSE(UseCredit(50));
    EXPECT_EQ(65535, GetBank());
}

TEST_F(CreditLinkTest, TermIsSentWithoutWaiting)
{
    AnswerWith({});
    auto start = std::chrono::steady_clock::now();
    SendTerm();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    for (int i = 0; i < 100 && server.Requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(std::vector<std::string>{"TERM"}, server.Requests());
}

// While an exchange waits, the wait pump runs every few milliseconds (the
// machine presents its frames and takes its touches there), however long
// the reply limit. A real late answer, on a real socket and real time.
TEST_F(CreditLinkTest, WaitKeepsThePumpRunning)
{
    static std::chrono::steady_clock::time_point tLastPump;
    static double fLongestGapMs;
    static int nPumps;
    tLastPump = std::chrono::steady_clock::now();
    fLongestGapMs = 0;
    nPumps = 0;
    SetCreditWaitPump([] {
        auto tNow = std::chrono::steady_clock::now();
        fLongestGapMs = std::max(fLongestGapMs, std::chrono::duration<double, std::milli>(tNow - tLastPump).count());
        tLastPump = tNow;
        ++nPumps;
    });
    server.UseModel(100, 0);
    server.DelayNextReply(CREDIT_REPLY_TIMEOUT_MS + 1000);
    EXPECT_TRUE(UseCredit(50)) << "a money request waits its longer limit";
    auto tNow = std::chrono::steady_clock::now();
    fLongestGapMs = std::max(fLongestGapMs, std::chrono::duration<double, std::milli>(tNow - tLastPump).count());
    SetCreditWaitPump(nullptr);
    EXPECT_GT(nPumps, 100);
    EXPECT_LT(fLongestGapMs, 50.0) << "the longest time the thread was held";
    RecordProperty("longest_gap_us", static_cast<int>(fLongestGapMs * 1000));
}

// A service that takes the connection and closes it at once has not come
// back: the recovery is logged only once a new connection has answered.
TEST(CreditLinkRecovery, LoggedOnlyOnceAnAnswerHasCome)
{
    TempDirectory dir;
    ASSERT_EQ(0, CreateLogDirs());
    ASSERT_EQ(0, OpenLog());
    UseJumpingVirtualClock(1000);
    // A port where every connection is taken and closed at once.
    int nListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(nListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, listen(nListen, 8));
    socklen_t len = sizeof addr;
    ASSERT_EQ(0, getsockname(nListen, reinterpret_cast<sockaddr*>(&addr), &len));
    std::thread closer([nListen] {
        for (int fd; (fd = accept(nListen, nullptr, nullptr)) >= 0;)
            close(fd);
    });
    SetCreditPort(ntohs(addr.sin_port));
    ASSERT_TRUE(CreateCreditSocket());
    ASSERT_TRUE(ConnectCreditService());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(65535, GetCredit());
        EXPECT_TRUE(IsCreditLinkDown());
        AdvanceVirtualClock(CREDIT_RECONNECT_INTERVAL_MS);
    }
    // The real service is back.
    ScriptedCreditServer server;
    server.UseModel(70, 0);
    server.Attach();
    EXPECT_EQ(70, GetCredit());
    EXPECT_FALSE(IsCreditLinkDown());
    CloseCreditSocket();
    shutdown(nListen, SHUT_RDWR);
    closer.join();
    close(nListen);
    UseRealClock();
    CloseLog();
    std::string log = ReadLog();
    EXPECT_EQ(1, CountLines(log, "error - the credit service")) << log;
    EXPECT_EQ(1, CountLines(log, "answering again")) << log;
    EXPECT_LT(log.find("error - the credit service"), log.find("answering again")) << log;
}

TEST(CreditLinkUnconnected, NoServiceMeansNoConnection)
{
    ScriptedCreditServer* pServer = new ScriptedCreditServer();
    uint16_t wPort = pServer->Port();
    delete pServer;  // nothing listens on that port now
    SetCreditPort(wPort);
    ASSERT_TRUE(CreateCreditSocket());
    EXPECT_FALSE(ConnectCreditService());
    CloseCreditSocket();
}

}  // namespace
