// The operator's meter report run as a program on record files good and bad.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/records/record_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

struct ToolRun
{
    int nExit;  // -1 when the program did not end by itself (a crash)
    std::string out;
    std::string err;
};

std::string ReadText(const char* szPath)
{
    std::vector<uint8_t> data = ReadBytes(szPath);
    return std::string(data.begin(), data.end());
}

ToolRun RunMeters(const std::string& args)
{
    std::string command = std::string("'") + QUIZ_CHECK_BIN + "/meters' " + args + " >out.txt 2>err.txt";
    int status = system(command.c_str());
    ToolRun r;
    r.nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText("out.txt");
    r.err = ReadText("err.txt");
    return r;
}

void PutMeter(std::vector<uint8_t>* pData, int nId, uint32_t lValue)
{
    for (int i = 0; i < 4; ++i)
        (*pData)[8 + 4 * static_cast<size_t>(nId) + static_cast<size_t>(i)] = static_cast<uint8_t>(lValue >> (8 * i));
}

// Ten games, 1.50 paid, ten minutes of play, live balance 850.00 (band 1).
std::vector<uint8_t> MakeReportRecord()
{
    std::vector<uint8_t> data = MakeGoldenRecord();
    const uint8_t balance[4] = {0x00, 0x80, 0x54, 0x44};
    memcpy(data.data(), balance, 4);
    PutMeter(&data, 0, 10);
    PutMeter(&data, 25, 150);
    PutMeter(&data, 37, 600);
    return data;
}

class MetersToolTest : public ::testing::Test
{
protected:
    TempDirectory dir;  // the working directory while the test runs
};

TEST_F(MetersToolTest, ReportsBalancesMetersAndDerivedFigures)
{
    WriteBytes("good.rec", MakeReportRecord());
    ToolRun r = RunMeters("good.rec");
    ASSERT_EQ(0, r.nExit) << r.err;
    for (const char* sz : {"12/17/10", "850.00", "-7.25", "Money staked         5.00", "Prizes paid          1.50",
                           "Payout               30.0 %", "Average play time    60.0 s", "games paid for",
                           "total play time, seconds", "questions answered wrong"}) {
        EXPECT_NE(std::string::npos, r.out.find(sz)) << sz << "\n" << r.out;
    }
    // Every meter has its line with its id and value; meter 10 is 10007.
    EXPECT_NE(std::string::npos, r.out.find("10  questions answered wrong")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("10007")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("39  not used")) << r.out;
}

TEST_F(MetersToolTest, JsonHoldsTheSameFigures)
{
    WriteBytes("good.rec", MakeReportRecord());
    ToolRun r = RunMeters("--json good.rec");
    ASSERT_EQ(0, r.nExit) << r.err;
    WriteBytes("report.json", std::vector<uint8_t>(r.out.begin(), r.out.end()));
    // A real JSON reader checks the syntax and picks out the figures.
    const char* szCheck =
        "/usr/bin/python3 -c 'import json; d = json.load(open(\"report.json\")); "
        "m = d[\"meters\"]; b = d[\"payout_balances\"]; x = d[\"derived\"]; "
        "print(len(m), m[10][\"id\"], m[10][\"value\"], m[39][\"value\"], b[0][\"pence\"], b[0][\"band\"], "
        "b[1][\"band\"], x[\"games_paid\"], x[\"money_staked_pence\"], x[\"prizes_paid_pence\"], "
        "x[\"payout_percent\"], x[\"average_play_seconds\"], d[\"since\"])' > check.txt";
    ASSERT_EQ(0, system(szCheck)) << r.out;
    EXPECT_EQ("40 10 10007 -2 850.0 1 3 10 500 150 30.0 60.0 12/17/10\n", ReadText("check.txt"));
}

TEST_F(MetersToolTest, NoGamesAndNotANumberStillGiveValidJson)
{
    std::vector<uint8_t> data = MakeGoldenRecord();
    PutMeter(&data, 0, 0);
    const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
    memcpy(data.data(), nan, 4);
    WriteBytes("odd.rec", data);
    ToolRun r = RunMeters("--json odd.rec");
    ASSERT_EQ(0, r.nExit) << r.err;
    WriteBytes("report.json", std::vector<uint8_t>(r.out.begin(), r.out.end()));
    ASSERT_EQ(0, system("/usr/bin/python3 -c 'import json; d = json.load(open(\"report.json\")); "
                        "x = d[\"derived\"]; b = d[\"payout_balances\"][0]; "
                        "print(x[\"payout_percent\"], x[\"average_play_seconds\"], b[\"pence\"], b[\"band\"])' "
                        "> check.txt"))
        << r.out;
    EXPECT_EQ("None None None 0\n", ReadText("check.txt"));
}

TEST_F(MetersToolTest, JsonPassesUtf8ThroughAndEscapesOnlyWhatJsonMust)
{
    // A file name in UTF-8 with quotes, and a stamp the game carried forward
    // with a control byte and a backslash in it.
    WriteBytes("Z\xC3\xA4hler \xC2\xA3\"1\".rec", MakeGoldenRecord("1\x01\\17/10"));
    ToolRun r = RunMeters("--json 'Z\xC3\xA4hler \xC2\xA3\"1\".rec'");
    ASSERT_EQ(0, r.nExit) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("\"file\": \"Z\xC3\xA4hler \xC2\xA3\\\"1\\\".rec\"")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("\"since\": \"1\\u0001\\\\17/10\"")) << r.out;
    WriteBytes("report.json", std::vector<uint8_t>(r.out.begin(), r.out.end()));
    ASSERT_EQ(0, system("/usr/bin/python3 -c 'import json; d = json.load(open(\"report.json\", encoding=\"utf-8\")); "
                        "print(ascii(d[\"file\"]), ascii(d[\"since\"]))' > check.txt"))
        << r.out;
    EXPECT_EQ("'Z\\xe4hler \\xa3\"1\".rec' '1\\x01\\\\17/10'\n", ReadText("check.txt"));

    // The text report shows the control byte as a question mark.
    r = RunMeters("'Z\xC3\xA4hler \xC2\xA3\"1\".rec'");
    ASSERT_EQ(0, r.nExit) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("Counting since   1?\\17/10 (month/day/year)")) << r.out;
}

TEST_F(MetersToolTest, HelpGoesToStandardOutputAndSucceeds)
{
    for (const char* szArgs : {"--help", "-h"}) {
        ToolRun r = RunMeters(szArgs);
        EXPECT_EQ(0, r.nExit) << szArgs;
        EXPECT_EQ(0u, r.out.rfind("usage: meters [--json] [FILE]", 0)) << szArgs << ": " << r.out;
        EXPECT_TRUE(r.err.empty()) << szArgs << ": " << r.err;
    }
}

TEST_F(MetersToolTest, BadFilesGetAMessageAndAFailingExit)
{
    std::vector<uint8_t> golden = MakeGoldenRecord();
    std::vector<uint8_t> foreign = golden;
    foreign[170] = 'X';
    std::vector<uint8_t> longer = golden;
    longer.push_back('\n');
    WriteBytes("empty.rec", {});
    WriteBytes("short.rec", std::vector<uint8_t>(golden.begin(), golden.begin() + 168));
    WriteBytes("foreign.rec", foreign);
    WriteBytes("nostamp.rec", MakeGoldenRecord("12/17/1 "));
    WriteBytes("longer.rec", longer);
    ASSERT_EQ(0, mkdir("folder.rec", 0775));
    struct Case
    {
        const char* szArgs;
        int nExit;
        const char* szMessage;
    } cases[] = {
        {"missing.rec", 1, "cannot open missing.rec"},
        {"empty.rec", 1, "empty"},
        {"short.rec", 1, "cut short: 168 bytes"},
        {"foreign.rec", 1, "not a record file"},
        {"nostamp.rec", 1, "not a record file"},
        {"longer.rec", 1, "not a record file"},
        {"--json short.rec", 1, "cut short"},
        {"folder.rec", 1, "cannot read folder.rec"},
        {"/dev/zero", 1, "not a record file"},
        {"--bogus", 2, "usage"},
        {"a.rec b.rec", 2, "usage"},
    };
    for (const Case& c : cases) {
        ToolRun r = RunMeters(c.szArgs);
        EXPECT_EQ(c.nExit, r.nExit) << c.szArgs << ": " << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.szMessage)) << c.szArgs << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.szArgs << ": " << r.out;
    }
}

}  // namespace
