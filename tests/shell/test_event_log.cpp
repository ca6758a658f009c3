// The event log: directories, stamped lines, truncation, closed behaviour.
#include <gtest/gtest.h>

#include "tests/support/temp_directory.h"
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "log/event_log.h"

namespace {

class EventLogTest : public ::testing::Test
{
protected:
    void TearDown() override { CloseLog(); }
    std::string ReadLog()
    {
        std::ifstream in("~system/logs/Ledgewyn.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDirectory dir;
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

TEST_F(EventLogTest, FailsWhenADirectoryCannotBeMadeButTriesAll)
{
    // A plain file where the logs folder belongs: that one cannot be made.
    ASSERT_EQ(0, mkdir("~system", 0755));
    FILE* f = fopen("~system/logs", "w");
    ASSERT_TRUE(f);
    fclose(f);
    EXPECT_EQ(-1, CreateLogDirs());
    struct stat st;
    EXPECT_EQ(0, stat("~system/upload", &st)) << "the later folders are still made";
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
