// Money rules as wire traffic against a scripted credit service, and what
// they book in meters and payout balance.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "credit/accounting.h"
#include "credit/credit_link.h"
#include "credit/payout.h"
#include "records/event_log.h"
#include "records/meters.h"
#include "tests/support/scripted_credit_server.h"
#include "tests/support/temp_directory.h"

namespace {

using Lines = std::vector<std::string>;

class AccountingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        memset(lMeters, 0, sizeof lMeters);
        fPayoutBalance[0] = 0.0f;
        fPayoutBalance[1] = 0.0f;
        server.Attach();
        ASSERT_TRUE(CreateCreditSocket());
        ASSERT_TRUE(ConnectCreditService());
    }
    void TearDown() override { CloseCreditSocket(); }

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

    ScriptedCreditServer server;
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
        EXPECT_EQ((Lines{"CUSE,50", "BGET"}), server.Requests());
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
    EXPECT_EQ((Lines{"CUSE,50"}), server.Requests());
    EXPECT_EQ(0.0f, GetPayoutBalance(0));
    for (int i = 0; i < METER_COUNT; ++i)
        EXPECT_EQ(0, lMeters[i]) << i;

    // Credit 30 and bank 20: the request goes out with the whole stake.
    server.UseModel(30, 20);
    server.ClearRequests();
    EXPECT_TRUE(StartGame());
    EXPECT_EQ("CUSE,50", server.Requests().at(0));
}

TEST_F(AccountingTest, PrizePaysWholePoundsToBankAndPenceToCredit)
{
    struct Case
    {
        int16_t wPrize;
        Lines requests;
    } cases[] = {
        {0, {}},
        {1, {"CADD,1"}},
        {50, {"CADD,50"}},
        {99, {"CADD,99"}},
        {100, {"BADD,100"}},
        {150, {"BADD,100", "CADD,50"}},
        {250, {"BADD,200", "CADD,50"}},
        {2000, {"BADD,2000"}},
        {2001, {"BADD,2000", "CADD,1"}},
    };
    for (const Case& c : cases) {
        server.UseModel(0, 0);
        server.ClearRequests();
        PayPrize(c.wPrize);
        EXPECT_EQ(c.requests, server.Requests()) << c.wPrize;
    }
}

// A payment the service does not confirm is not retried but written to the
// log with its amount and request, so the operator can settle it.
TEST_F(AccountingTest, UnconfirmedPaymentIsLoggedOnceAndNotRetried)
{
    TempDirectory dir;  // the working directory while the test runs
    ASSERT_EQ(0, CreateLogDirs());
    ASSERT_EQ(0, OpenLog());

    server.UseResponder([](const std::string& request) -> Lines {
        if (request.rfind("BADD,", 0) == 0)
            return {"FAIL\r\n"};
        return {"CTEL,50\r\n"};
    });
    PayPrize(150);
    EXPECT_EQ((Lines{"BADD,100", "CADD,50"}), server.Requests());
    server.UseModel(0, 0);
    PayPrize(300);  // confirmed: no log line

    CloseLog();
    std::ifstream log("~system/logs/Ledgewyn.txt");
    std::stringstream text;
    text << log.rdbuf();
    std::vector<std::string> errors;
    std::string line;
    while (std::getline(text, line))
        if (line.find("error") != std::string::npos)
            errors.push_back(line);
    ASSERT_EQ(1u, errors.size()) << text.str();
    EXPECT_NE(std::string::npos, errors[0].find("100 pence")) << errors[0];
    EXPECT_NE(std::string::npos, errors[0].find("(request BADD,100)")) << errors[0];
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

// A stake sent without an answer may have been taken: the operator needs a
// line for it, and for the answer if it comes late. A refusal took nothing.
TEST_F(AccountingTest, StakeWithoutAnAnswerIsLoggedAndSoIsItsLateAnswer)
{
    TempDirectory dir;
    ASSERT_EQ(0, CreateLogDirs());
    ASSERT_EQ(0, OpenLog());
    server.UseModel(100, 0);
    server.DelayNextReply(CREDIT_MONEY_REPLY_TIMEOUT_MS + 500);
    EXPECT_FALSE(StartGame());
    EXPECT_EQ(0, lMeters[METER_GAMES_PAID]);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(50, GetCreditValue()) << "the late answer is not taken for this one";
    server.RefuseStakes(true);
    EXPECT_FALSE(StartGame());
    CloseLog();

    std::ifstream log("~system/logs/Ledgewyn.txt");
    std::stringstream text;
    text << log.rdbuf();
    std::string all = text.str();
    const char* const EXPECTED[] = {
        "error - stake of 50 pence not confirmed by the credit service (request CUSE,50)\n",
        "late reply from the credit service to request CUSE,50: CTEL,50\n",
    };
    for (const char* szLine : EXPECTED) {
        size_t at = all.find(szLine);
        EXPECT_NE(std::string::npos, at) << all;
        EXPECT_EQ(std::string::npos, all.find(szLine, at + 1)) << "once only: " << all;
    }
}

}  // namespace
