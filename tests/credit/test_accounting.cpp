// Money rules as wire traffic against a scripted credit service, and what
// they book in meters and payout balance.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "credit/accounting.h"
#include "credit/credit_link.h"
#include "credit/owed_payments.h"
#include "credit/payout.h"
#include "log/event_log.h"
#include "platform/files.h"
#include "records/meters.h"
#include "room/virtual/machine_room.h"
#include "tests/support/scripted_credit_server.h"
#include "tests/support/temp_directory.h"

namespace {

using Lines = std::vector<std::string>;

std::string ReadJournal();

class AccountingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        listOwedPayments.clear();
        memset(lMeters, 0, sizeof lMeters);
        fPayoutBalance[0] = 0.0f;
        fPayoutBalance[1] = 0.0f;
        server.Attach();
        ASSERT_TRUE(CreateCreditSocket());
        ASSERT_TRUE(ConnectCreditService());
    }
    void TearDown() override
    {
        CloseCreditSocket();
        listOwedPayments.clear();
    }

    // Answers CGET and BGET with fixed replies (CTEL/BTEL or a failure).
    void AnswerReads(std::string credit, std::string bank)
    {
        server.UseResponder([credit, bank](const std::string& request) -> Lines {
            if (request == "CGET")
                return {credit};
            if (request == "BGET")
                return {bank};
            return {"FAIL\r\n"};
        });
    }

    TempDirectory dir;  // the working directory: the journal goes to data/
    ScriptedCreditServer server;
};

// The scripted service in-process on a virtual clock that answers waits at
// once: an answer that comes after the link's limit costs virtual time.
class AccountingOnVirtualTimeTest : public AccountingTest
{
protected:
    void SetUp() override
    {
        UseJumpingVirtualClock(1000);
        server.AttachInProcess();
        AccountingTest::SetUp();
    }
    void TearDown() override
    {
        AccountingTest::TearDown();
        UseRealClock();
    }
};

TEST_F(AccountingTest, ReadsOf10000OrMoreAndFailuresCountAsZero)
{
    struct Case
    {
        const char* reply;
        uint16_t expected;
    } cases[] = {
        {"CTEL,0\r\n", 0},     {"CTEL,9999\r\n", 9999}, {"CTEL,10000\r\n", 0},
        {"CTEL,65534\r\n", 0}, {"CTEL,-1\r\n", 0},      {"FAIL\r\n", 0},
    };
    for (const Case& c : cases) {
        std::string bank = std::string("B") + (c.reply + 1);
        AnswerReads(c.reply, bank);
        EXPECT_EQ(c.expected, GetCreditValue()) << c.reply;
        EXPECT_EQ(c.expected, GetBankValue()) << bank;
    }
}

TEST_F(AccountingTest, PlayGateNeedsCreditPlusBankToReachTheStake)
{
    struct Case
    {
        const char* credit;
        const char* bank;
        bool bOpen;
    } cases[] = {
        {"CTEL,30\r\n", "BTEL,20\r\n", true},     {"CTEL,49\r\n", "BTEL,0\r\n", false},
        {"CTEL,50\r\n", "BTEL,0\r\n", true},      {"CTEL,0\r\n", "BTEL,50\r\n", true},
        {"CTEL,10000\r\n", "BTEL,0\r\n", false},  // shows as 0.00
        {"CTEL,10000\r\n", "BTEL,49\r\n", false}, {"CTEL,10000\r\n", "BTEL,50\r\n", true},
        {"FAIL\r\n", "BTEL,49\r\n", false},       {"CTEL,60\r\n", "FAIL\r\n", true},
    };
    for (const Case& c : cases) {
        AnswerReads(c.credit, c.bank);
        server.ClearRequests();
        EXPECT_EQ(c.bOpen, CanAffordGame()) << c.credit << " " << c.bank;
        EXPECT_EQ((Lines{"CGET", "BGET"}), server.Requests()) << "fresh reads, credit first";
    }
}

TEST_F(AccountingTest, StartGameTakesTheStakeChargesTheBalanceAndCountsTheBank)
{
    struct Case
    {
        const char* bankReply;
        int16_t wBankMeter;
    } cases[] = {
        {"BTEL,0\r\n", 34},    {"BTEL,499\r\n", 34},  {"BTEL,500\r\n", 35}, {"BTEL,999\r\n", 35},
        {"BTEL,1000\r\n", 36}, {"BTEL,9999\r\n", 36}, {"FAIL\r\n", 36},  // unreadable counts as 1000 or more
    };
    int nGames = 0;
    for (const Case& c : cases) {
        std::string bank = c.bankReply;
        server.UseResponder([bank](const std::string& request) -> Lines {
            if (request == "CGET")
                return {"CTEL,50\r\n"};
            if (request == "CUSE,50")
                return {"CTEL,0\r\n"};
            if (request == "BGET")
                return {bank};
            return {"FAIL\r\n"};
        });
        server.ClearRequests();
        int32_t lBefore[METER_COUNT];
        memcpy(lBefore, lMeters, sizeof lBefore);

        ASSERT_TRUE(StartGame()) << c.bankReply;
        ++nGames;
        // The books before the stake (kept with it should no answer come),
        // the stake, the bank for its meter.
        EXPECT_EQ((Lines{"CGET", "BGET", "CUSE,50", "BGET"}), server.Requests());
        EXPECT_TRUE(listOwedPayments.empty());
        EXPECT_FLOAT_EQ(-15.0f * nGames, GetPayoutBalance(0));
        EXPECT_EQ(0.0f, GetPayoutBalance(1));
        for (int i = 0; i < METER_COUNT; ++i) {
            int32_t lStep = (i == 0 || i == c.wBankMeter) ? 1 : 0;
            EXPECT_EQ(lBefore[i] + lStep, lMeters[i]) << "meter " << i << " with " << c.bankReply;
        }
    }
}

TEST_F(AccountingTest, RefusedStakeBooksNothing)
{
    server.UseModel(30, 0);
    EXPECT_FALSE(StartGame());
    EXPECT_EQ((Lines{"CGET", "BGET", "CUSE,50"}), server.Requests());
    EXPECT_TRUE(listOwedPayments.empty()) << "a refusal took nothing";
    EXPECT_EQ(0.0f, GetPayoutBalance(0));
    for (int i = 0; i < METER_COUNT; ++i)
        EXPECT_EQ(0, lMeters[i]) << i;

    // Credit 30 and bank 20: the request goes out with the whole stake.
    server.UseModel(30, 20);
    server.ClearRequests();
    EXPECT_TRUE(StartGame());
    EXPECT_EQ("CUSE,50", server.Requests().at(2));
}

TEST_F(AccountingTest, PrizePaysWholePoundsToBankAndPenceToCredit)
{
    struct Case
    {
        int16_t wPrize;
        Lines requests;
    } cases[] = {
        {0, {}},
        {1, {"CGET", "CADD,1"}},
        {50, {"CGET", "CADD,50"}},
        {99, {"CGET", "CADD,99"}},
        {100, {"BGET", "BADD,100"}},
        {150, {"BGET", "BADD,100", "CGET", "CADD,50"}},
        {250, {"BGET", "BADD,200", "CGET", "CADD,50"}},
        {2000, {"BGET", "BADD,2000"}},
        {2001, {"BGET", "BADD,2000", "CGET", "CADD,1"}},
    };
    for (const Case& c : cases) {
        server.UseModel(0, 0);
        server.ClearRequests();
        PayPrize(c.wPrize);
        // Each payment is preceded by the read of what it pays into, kept
        // in the journal should its answer not come.
        EXPECT_EQ(c.requests, server.Requests()) << c.wPrize;
        EXPECT_TRUE(listOwedPayments.empty());
        EXPECT_EQ("", ReadJournal()) << "nothing owed";
    }
}

std::string ReadLogText()
{
    std::ifstream log("~system/logs/Ledgewyn.txt");
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

int CountLinesWith(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string ReadJournal()
{
    std::vector<uint8_t> data;
    if (!ReadWholeFile(OWED_PAYMENTS_PATH, &data))
        return "";
    return std::string(data.begin(), data.end());
}

// A service whose bank and credit the test controls from outside, that
// applies or refuses the payments and may leave them unanswered.
struct PaymentService
{
    std::atomic<int> lCredit{0};
    std::atomic<int> lBank{0};
    std::atomic<bool> bApply{true};
    std::atomic<bool> bAnswer{true};
    std::atomic<bool> bRefuse{false};

    ScriptedCreditServer::Responder Responder()
    {
        return [this](const std::string& request) -> Lines {
            int lAmount = request.size() > 5 ? atoi(request.c_str() + 5) : 0;
            if (request == "CGET")
                return {"CTEL," + std::to_string(lCredit) + "\r\n"};
            if (request == "BGET")
                return {"BTEL," + std::to_string(lBank) + "\r\n"};
            bool bBank = request.rfind("BADD,", 0) == 0;
            if (!bBank && request.rfind("CADD,", 0) != 0)
                return {"FAIL\r\n"};
            if (bRefuse)
                return {"FAIL\r\n"};
            if (bApply)
                (bBank ? lBank : lCredit) += lAmount;
            if (!bAnswer)
                return {};
            return {(bBank ? "BTEL," + std::to_string(lBank) : "CTEL," + std::to_string(lCredit)) + "\r\n"};
        };
    }
};

// Ends the connection from the service's side as soon as the request has
// come in (a killed service), on a thread of its own while the game waits.
std::thread DropWhenSeen(ScriptedCreditServer* pServer, const std::string& szRequest, int nAlready)
{
    return std::thread([pServer, szRequest, nAlready] {
        for (int i = 0; i < 500 && pServer->CountRequests(szRequest) <= nAlready; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pServer->DropClient();
    });
}

// A prize whose payment is not confirmed stays owed in the journal and is
// paid when the link is back, exactly once: the bank, read before the first
// request and again once a new connection answers, says whether that
// request was applied. Only the machine's payments and stakes move the bank.
TEST_F(AccountingTest, UnconfirmedPrizeIsOwedAndPaidExactlyOnce)
{
    struct Case
    {
        const char* szName;
        bool bApplied;  // the first request was applied before the service died
        int nBaddSent;  // BADD requests on the wire in all
    } cases[] = {
        {"killed before it applied the payment", false, 2},
        {"killed after applying it, before its answer", true, 1},
    };
    UseJumpingVirtualClock(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_EQ(0, CreateLogDirs());
        ASSERT_EQ(0, OpenLog());
        PaymentService service;
        service.lBank = 120;
        service.bApply = c.bApplied;
        service.bAnswer = false;
        server.UseResponder(service.Responder());
        server.ClearRequests();
        std::thread killer = DropWhenSeen(&server, "BADD,500", 0);
        PayPrize(500);
        killer.join();
        EXPECT_TRUE(IsCreditLinkDown());
        EXPECT_EQ("prize BADD 500 sent 120\n", ReadJournal()) << "owed, with the bank before the request";
        // The service is back: the next pass of the menu, once the link may
        // try again, settles it.
        service.bApply = true;
        service.bAnswer = true;
        EXPECT_EQ(0, GetCreditValue()) << "the link is still down";
        AdvanceVirtualClock(CREDIT_RECONNECT_INTERVAL_MS);
        GetCreditValue();
        EXPECT_EQ(620, service.lBank) << "paid once";
        EXPECT_EQ(c.nBaddSent, server.CountRequests("BADD,500"));
        EXPECT_TRUE(listOwedPayments.empty());
        EXPECT_EQ("", ReadJournal());
        GetCreditValue();
        EXPECT_EQ(c.nBaddSent, server.CountRequests("BADD,500")) << "and never again";
        CloseLog();
        std::string log = ReadLogText();
        EXPECT_EQ(1, CountLinesWith(log, "error - prize payment of 500 pence not confirmed by the credit service "
                                         "(request BADD,500)"))
            << log;
        EXPECT_EQ(1, CountLinesWith(log, "prize payment of 500 pence owed until the credit service confirms it"));
        EXPECT_EQ(1, CountLinesWith(log, c.bApplied ? "owed prize payment of 500 pence paid (request BADD,500) by "
                                                      "the request before: the bank was 120 before it, 620 now"
                                                    : "owed prize payment of 500 pence paid (request BADD,500)\n"))
            << log;
    }
    UseRealClock();
}

// A refused payment was not applied: owed, and tried again after a while,
// not on every pass of the menu.
TEST_F(AccountingTest, RefusedPrizeIsTriedAgainLater)
{
    UseJumpingVirtualClock(1000);
    PaymentService service;
    service.bRefuse = true;
    server.UseResponder(service.Responder());
    PayPrize(150);
    EXPECT_EQ(1, server.CountRequests("BADD,100"));
    EXPECT_EQ(0, server.CountRequests("CADD,50")) << "in order: the pence wait for the pounds";
    EXPECT_EQ("prize BADD 100 due\nprize CADD 50 due\n", ReadJournal());
    service.bRefuse = false;
    GetCreditValue();
    EXPECT_EQ(1, server.CountRequests("BADD,100")) << "not at once";
    AdvanceVirtualClock(10000);
    GetCreditValue();
    EXPECT_EQ(100, service.lBank);
    EXPECT_EQ(50, service.lCredit);
    EXPECT_EQ("", ReadJournal());
    UseRealClock();
}

// After a restart (the game killed, or the power cut) the journal is read
// at start-up and the books decide, whatever moment the kill came at.
TEST_F(AccountingTest, OwedPrizeIsPaidOnceAfterARestart)
{
    struct Case
    {
        const char* szJournal;
        int lBankNow;
        int lBankAfter;
        int nSent;
    } cases[] = {
        {"prize BADD 500 due\n", 120, 620, 1},          // killed before anything was sent
        {"prize BADD 500 sent 120\n", 120, 620, 1},     // sent, not applied
        {"prize BADD 500 sent 120\n", 620, 620, 0},     // applied, the journal not yet cleared
        {"prize BADD 500 sent 120\n", 700, 700, 0},     // the bank moved otherwise: for the operator
        {"stake-back CADD 50 sent 30\n", 130, 130, 0},  // given back, and a coin came too
        {"stake-back CADD 50 sent 30\n", 40, 90, 1},    // a coin only: given back now
        {"stake CUSE 50 sent 100 0\n", 50, 100, 1},     // taken, the game never began: given back
        {"stake CUSE 50 sent 100 0\n", 100, 100, 0},    // never taken
        {"stake CUSE 50 sent 100 -1\n", 50, 50, 0},     // its game on record: it bought it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szJournal);
        ASSERT_EQ(0, MakeDirectory("data"));
        std::string szJournal = c.szJournal;
        ASSERT_TRUE(ReplaceFileAtomically(OWED_PAYMENTS_PATH, szJournal.data(), szJournal.size()));
        PaymentService service;
        bool bCredit = szJournal.find("BADD") == std::string::npos;
        (bCredit ? service.lCredit : service.lBank) = c.lBankNow;
        server.UseResponder(service.Responder());
        server.ClearRequests();
        // The record file as the run left it: the last case's game is on it.
        lMeters[METER_GAMES_PAID] = szJournal.find("-1") != std::string::npos ? 1 : 0;
        if (szJournal.find("-1") != std::string::npos)
            szJournal.replace(szJournal.find("-1"), 2, "0");
        ASSERT_TRUE(ReplaceFileAtomically(OWED_PAYMENTS_PATH, szJournal.data(), szJournal.size()));
        ReadOwedPaymentsAtStart();
        ASSERT_EQ(1u, listOwedPayments.size());
        GetCreditValue();
        GetCreditValue();
        EXPECT_EQ(c.lBankAfter, bCredit ? service.lCredit.load() : service.lBank.load());
        EXPECT_EQ(c.nSent, server.CountRequests("BADD,500") + server.CountRequests("CADD,50"));
        EXPECT_TRUE(listOwedPayments.empty());
        EXPECT_EQ("", ReadJournal());
    }
}

TEST_F(AccountingTest, SettleGameBooksThePrizeByBandAndByValue)
{
    struct Case
    {
        int32_t lPrize;
        int16_t wValueMeter;  // -1: counted by no value meter
    } cases[] = {
        {100, 11}, {200, 12},  {300, 13},  {400, 14},  {500, 15},  {600, 16},  {700, 17}, {800, 18},
        {900, 19}, {1000, 20}, {1200, 21}, {1600, 22}, {2000, 23}, {1100, -1}, {150, -1}, {50, -1},
    };
    for (const Case& c : cases) {
        memset(lMeters, 0, sizeof lMeters);
        fPayoutBalance[0] = -15.0f;
        SettleGame(c.lPrize);
        for (int i = 0; i < METER_COUNT; ++i) {
            int32_t lExpected = 0;
            if (i == 25 || i == 3 + 26)  // band 3 at the balance before the prize
                lExpected = c.lPrize;
            if (i == 33 || i == c.wValueMeter)
                lExpected = 1;
            EXPECT_EQ(lExpected, lMeters[i]) << "meter " << i << " for prize " << c.lPrize;
        }
        EXPECT_FLOAT_EQ(-15.0f + static_cast<float>(c.lPrize), GetPayoutBalance(0));
    }
}

TEST_F(AccountingTest, SettleGameUsesTheBandBeforeThePrizeAndIgnoresALostGame)
{
    fPayoutBalance[0] = 1900.0f;  // band 1; the prize lifts it to band 0
    SettleGame(200);
    EXPECT_EQ(200, lMeters[1 + 26]);
    EXPECT_EQ(0, lMeters[0 + 26]);
    EXPECT_EQ(0, GetPayoutBand());

    memset(lMeters, 0, sizeof lMeters);
    SettleGame(0);
    for (int i = 0; i < METER_COUNT; ++i)
        EXPECT_EQ(0, lMeters[i]) << i;
    EXPECT_FLOAT_EQ(2100.0f, GetPayoutBalance(0));
    EXPECT_TRUE(server.Requests().empty()) << "settling talks to nobody";
}

// An empty journal is the normal one (everything paid): nothing to say.
TEST_F(AccountingTest, EmptyJournalIsNothingOwed)
{
    ASSERT_EQ(0, CreateLogDirs());
    ASSERT_EQ(0, OpenLog());
    ASSERT_EQ(0, MakeDirectory("data"));
    ASSERT_TRUE(ReplaceFileAtomically(OWED_PAYMENTS_PATH, "", 0));
    ReadOwedPaymentsAtStart();
    CloseLog();
    EXPECT_TRUE(listOwedPayments.empty());
    EXPECT_EQ(0, CountLinesWith(ReadLogText(), "owed payments")) << ReadLogText();
}

// A stake confirmed after the menu gave up on it bought no game: it is
// given back with CADD, and both are logged and metered. A refusal took
// nothing.
TEST_F(AccountingOnVirtualTimeTest, StakeConfirmedLateIsGivenBack)
{
    ASSERT_EQ(0, CreateLogDirs());
    ASSERT_EQ(0, OpenLog());
    server.UseModel(100, 0);
    server.ScriptRequests("CUSE", CREDIT_MONEY_REPLY_TIMEOUT_MS + 500, "");
    EXPECT_FALSE(StartGame());
    server.ScriptRequests("", 0, "");
    EXPECT_EQ(0, lMeters[METER_GAMES_PAID]);
    EXPECT_EQ(0.0f, fPayoutBalance[0]);
    EXPECT_EQ("stake CUSE 50 sent 100 0\n", ReadJournal()) << "in doubt, with the books before it";
    AdvanceVirtualClock(1000);
    EXPECT_EQ(100, GetCreditValue()) << "the late stake is given back at once";
    EXPECT_EQ(1, server.CountRequests("CADD,50"));
    EXPECT_EQ(50, lMeters[METER_LATE_STAKES]);
    EXPECT_EQ(50, lMeters[METER_LATE_STAKES_GIVEN_BACK]);
    EXPECT_EQ(0, lMeters[METER_GAMES_PAID]);
    server.RefuseStakes(true);
    EXPECT_FALSE(StartGame());
    GetCreditValue();
    EXPECT_EQ(1, server.CountRequests("CADD,50")) << "once";
    EXPECT_EQ(100, server.Credit());
    EXPECT_EQ("", ReadJournal());
    CloseLog();

    std::string all = ReadLogText();
    const char* const EXPECTED[] = {
        "error - stake of 50 pence not confirmed by the credit service (request CUSE,50)\n",
        "late reply from the credit service to request CUSE,50: CTEL,50\n",
        "stake of 50 pence confirmed too late for its game (request CUSE,50): it is given back\n",
    };
    for (const char* szLine : EXPECTED)
        EXPECT_EQ(1, CountLinesWith(all, szLine)) << szLine << all;
}

}  // namespace
