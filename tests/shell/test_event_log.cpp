// The event log: directories, stamped lines, truncation, closed behaviour.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "records/event_log.h"

namespace {

class EventLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/event-log-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(getcwd(old, sizeof old));
        ASSERT_EQ(0, chdir(dir.c_str()));
    }
    void TearDown() override
    {
        CloseLog();
        ASSERT_EQ(0, chdir(old));
        std::string cmd = "chmod -R u+w " + dir + " && rm -rf " + dir;
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    std::string ReadLog()
    {
        std::ifstream in("~system/logs/Ledgewyn.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir;
    char old[4096];
};

const char* const STAMP = R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d -)";

TEST_F(EventLogTest, MakesItsDirectoriesAndAcceptsExistingOnes)
{
    EXPECT_EQ(0, CreateLogDirs());
    struct stat st;
    for (const char* d : {"~system", "~system/logs", "~system/upload"})
        EXPECT_EQ(0, stat(d, &st)) << d;
    EXPECT_EQ(0, CreateLogDirs()) << "existing directories are no failure";
}

TEST_F(EventLogTest, FailsWhenADirectoryCannotBeMade)
{
    ASSERT_EQ(0, chmod(".", 0555));
    if (access(".", W_OK) == 0)
        GTEST_SKIP() << "running as a user that ignores permissions";
    EXPECT_EQ(-1, CreateLogDirs());
}

TEST_F(EventLogTest, WritesStampedLinesAndReplacesTheLastRun)
{
    ASSERT_EQ(0, CreateLogDirs());
    ASSERT_EQ(0, OpenLog());
    LogLine("first run\n");
    CloseLog();
    ASSERT_EQ(0, OpenLog());
    LogLine("QuestionsAnswered  = %d RoundQuestionTarget[%d] = %d\n", 3, 4, 5);
    EXPECT_EQ(0, LogLine(nullptr));
    std::string text = ReadLog();
    EXPECT_EQ(std::string::npos, text.find("first run")) << "each start replaces the log";
    std::regex expected(std::string("^") + STAMP + "Ledgewyn Version 1\\.0\\.0\\.1 - Start of Log\n\n" + STAMP +
                        "QuestionsAnswered  = 3 RoundQuestionTarget\\[4\\] = 5\n$");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(EventLogTest, CutsLongMessagesAndGoesQuietWhenClosed)
{
    ASSERT_EQ(0, CreateLogDirs());
    ASSERT_EQ(0, OpenLog());
    std::string longText(1500, 'x');
    LogLine("%s", longText.c_str());
    EXPECT_EQ(0, CloseLog());
    EXPECT_EQ(-1, CloseLog());
    EXPECT_EQ(0, LogLine("after closing\n"));
    std::string text = ReadLog();
    size_t start = text.rfind('-') + 1;
    EXPECT_EQ(1000u, text.size() - start) << "the message is cut at 1000 characters";
    EXPECT_EQ(std::string::npos, text.find("after closing"));
}

TEST_F(EventLogTest, OpenFailsWithoutItsDirectory)
{
    EXPECT_EQ(-1, OpenLog());
    EXPECT_EQ(0, LogLine("nowhere\n"));
    EXPECT_EQ(-1, CloseLog());
}

}  // namespace
