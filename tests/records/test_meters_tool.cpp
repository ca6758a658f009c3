// The operator's meter report run as a program on record files good and bad.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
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

// A reader of the Prometheus text exposition format, strict where a
// collector is: metric and label names, label escapes, sample values, one
// TYPE per family before its samples, no series twice. Returns the first
// fault, or fills samples (series text -> value) and returns "".
std::string ParsePrometheusText(const std::string& text, std::map<std::string, std::string>* pSamples)
{
    static const std::regex comment(R"(# (HELP|TYPE) ([a-zA-Z_:][a-zA-Z0-9_:]*) (.*))");
    static const std::regex sample(R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{(.*)\})? (\S+))");
    static const std::regex label(R"(([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\\n]|\\["\\n])*)\"(,|$))");
    static const std::regex number(R"([-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?|NaN|[+-]Inf)");
    std::set<std::string> typed, helped;
    std::istringstream lines(text);
    std::string line;
    int nLine = 0;
    while (std::getline(lines, line)) {
        ++nLine;
        std::string at = "line " + std::to_string(nLine) + ": ";
        std::smatch m;
        if (line.rfind("#", 0) == 0) {
            if (!std::regex_match(line, m, comment))
                return at + "bad comment " + line;
            std::set<std::string>& seen = m[1] == "TYPE" ? typed : helped;
            if (!seen.insert(m[2]).second)
                return at + "second " + m[1].str() + " for " + m[2].str();
            if (m[1] == "TYPE" && !std::regex_match(m[3].str(), std::regex("counter|gauge|histogram|summary|untyped")))
                return at + "bad type " + m[3].str();
            continue;
        }
        if (!std::regex_match(line, m, sample))
            return at + "bad sample " + line;
        if (!typed.count(m[1]))
            return at + "sample before its TYPE: " + line;
        std::string labels = m[3];
        for (std::smatch l; !labels.empty(); labels = l.suffix()) {
            if (!std::regex_search(labels, l, label) || l.position(0) != 0)
                return at + "bad labels " + line;
        }
        if (!std::regex_match(m[4].str(), number))
            return at + "bad value " + line;
        std::string series = m[1].str() + m[2].str();
        if (!pSamples->emplace(series, m[4]).second)
            return at + "series twice: " + series;
    }
    return "";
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
    EXPECT_NE(std::string::npos, r.out.find("39  late stakes given back, pence")) << r.out;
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

TEST_F(MetersToolTest, PrometheusTextIsValidAndHoldsTheFigures)
{
    WriteBytes("good.rec", MakeReportRecord());
    ToolRun r = RunMeters("--prometheus --machine 'bar \"one\"' good.rec");
    ASSERT_EQ(0, r.nExit) << r.err;
    std::map<std::string, std::string> samples;
    ASSERT_EQ("", ParsePrometheusText(r.out, &samples)) << r.out;
    const std::string m = "machine=\"bar \\\"one\\\"\"";
    struct Expected
    {
        std::string szSeries;
        const char* szValue;
    } expected[] = {
        {"quizzer_games_paid_total{" + m + "}", "10"},
        {"quizzer_staked_pence_total{" + m + "}", "500"},
        {"quizzer_prizes_pence_total{" + m + "}", "150"},
        {"quizzer_payout_percent{" + m + "}", "30.00"},
        {"quizzer_payout_balance_pence{" + m + ",index=\"0\"}", "850.00"},
        {"quizzer_payout_band{" + m + "}", "1"},
        {"quizzer_meter{" + m + ",id=\"10\",counts=\"questions answered wrong\"}", "10007"},
        {"quizzer_record_info{" + m + ",file=\"good.rec\",since=\"12/17/10\"}", "1"},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(e.szValue, samples[e.szSeries]) << e.szSeries << "\n" << r.out;
    EXPECT_EQ(40 + 10u, samples.size());

    // Nothing staked and a balance that is not a number stay valid samples;
    // without --machine the host's name labels them.
    std::vector<uint8_t> data = MakeGoldenRecord();
    PutMeter(&data, 0, 0);
    const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
    memcpy(data.data(), nan, 4);
    WriteBytes("odd.rec", data);
    r = RunMeters("--prometheus odd.rec");
    ASSERT_EQ(0, r.nExit) << r.err;
    samples.clear();
    ASSERT_EQ("", ParsePrometheusText(r.out, &samples)) << r.out;
    char szHost[256] = "";
    gethostname(szHost, sizeof szHost);
    const std::string h = std::string("machine=\"") + szHost + "\"";
    EXPECT_EQ("NaN", samples["quizzer_payout_percent{" + h + "}"]) << r.out;
    EXPECT_EQ("NaN", samples["quizzer_payout_balance_pence{" + h + ",index=\"0\"}"]) << r.out;
}

TEST_F(MetersToolTest, OutputReplacesItsFileAtOnce)
{
    WriteBytes("good.rec", MakeReportRecord());
    ASSERT_EQ(0, mkdir("textfiles", 0775));
    WriteBytes("textfiles/quizzer.prom", {'o', 'l', 'd', '\n'});
    ToolRun expected = RunMeters("--prometheus --machine m good.rec");
    ToolRun r = RunMeters("--prometheus --machine m --output textfiles/quizzer.prom good.rec");
    ASSERT_EQ(0, r.nExit) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(expected.out, ReadText("textfiles/quizzer.prom"));
    struct stat st
    {
    };
    ASSERT_EQ(0, stat("textfiles/quizzer.prom", &st));
    EXPECT_EQ(0644u, st.st_mode & 0777) << "readable by the node exporter's user";
    // Nothing else is left beside it for the collector to find.
    std::vector<std::string> names;
    ASSERT_TRUE(ListDirectory("textfiles", &names));
    EXPECT_EQ(std::vector<std::string>{"quizzer.prom"}, names);

    // A folder that is not there: a message, a failing exit, no file.
    r = RunMeters("--prometheus --output missing/quizzer.prom good.rec");
    EXPECT_EQ(1, r.nExit);
    EXPECT_NE(std::string::npos, r.err.find("cannot write missing/quizzer.prom")) << r.err;
    EXPECT_FALSE(FileExists("missing/quizzer.prom"));
    // A record file that cannot be read leaves the old report in place.
    r = RunMeters("--prometheus --output textfiles/quizzer.prom missing.rec");
    EXPECT_EQ(1, r.nExit);
    EXPECT_EQ(expected.out, ReadText("textfiles/quizzer.prom"));
}

TEST_F(MetersToolTest, HelpGoesToStandardOutputAndSucceeds)
{
    for (const char* szArgs : {"--help", "-h"}) {
        ToolRun r = RunMeters(szArgs);
        EXPECT_EQ(0, r.nExit) << szArgs;
        EXPECT_EQ(0u, r.out.rfind("usage: meters [--json | --prometheus [--machine NAME]] [--output OUT] [FILE]", 0))
            << szArgs << ": " << r.out;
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
        {"--json --prometheus good.rec", 2, "usage"},
        {"--machine x good.rec", 2, "usage"},
    };
    for (const Case& c : cases) {
        ToolRun r = RunMeters(c.szArgs);
        EXPECT_EQ(c.nExit, r.nExit) << c.szArgs << ": " << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.szMessage)) << c.szArgs << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.szArgs << ": " << r.out;
    }
}

}  // namespace
