#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "questions/kbq_file.h"
#include "questions/kbq_library.h"
#include "records/event_log.h"
#include "tests/questions/question_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

// Buffers of exactly the sizes the machine passes, on the heap so that the
// sanitizer sees any write past them.
struct Buffers
{
    std::vector<char> question = std::vector<char>(200, 'X');
    std::vector<std::vector<char>> answers = std::vector<std::vector<char>>(4, std::vector<char>(100, 'Y'));

    int32_t Extract(const char* szPath, int nAnswers)
    {
        if (nAnswers == 3)
            return KBExtractQuestion(szPath, question.data(), answers[0].data(), answers[1].data(), answers[2].data());
        return KBExtract4Question(szPath, question.data(), answers[0].data(), answers[1].data(), answers[2].data(),
                                  answers[3].data());
    }
    std::string Question() const { return question.data(); }
};

class KbqLibraryTest : public ::testing::Test
{
protected:
    TempDirectory dir;  // the working directory while the test runs

    void SetUp() override { SeedQuestionDealing(7); }

    // The index of each question dealt, over nCalls calls.
    std::vector<int> Deal(const char* szPath, int nAnswers, int nCalls)
    {
        std::vector<int> dealt;
        Buffers b;
        for (int i = 0; i < nCalls; ++i) {
            EXPECT_EQ(b.Extract(szPath, nAnswers), 0);
            int n = -1;
            sscanf(b.question.data(), "%*s question %d?", &n);
            dealt.push_back(n);
        }
        return dealt;
    }
};

}  // namespace

TEST_F(KbqLibraryTest, CopiesTheQuestionWithTheCorrectAnswerFirst)
{
    WriteQuestionFile("three.kbq", MakeQuestionSet(1, 3, "t"));
    WriteQuestionFile("four.kbq", MakeQuestionSet(1, 4, "f"));
    Buffers b;
    ASSERT_EQ(b.Extract("three.kbq", 3), 0);
    EXPECT_EQ(b.Question(), "t question 0?");
    EXPECT_STREQ(b.answers[0].data(), "t 0 right");
    EXPECT_STREQ(b.answers[2].data(), "t 0 wrong 2");
    EXPECT_EQ(b.answers[3][0], 'Y');  // the three-answer call touches three buffers
    ASSERT_EQ(b.Extract("four.kbq", 4), 0);
    EXPECT_STREQ(b.answers[0].data(), "f 0 right");
    EXPECT_STREQ(b.answers[3].data(), "f 0 wrong 3");
}

TEST_F(KbqLibraryTest, LongestTextsFitTheBuffers)
{
    KbqFile file = MakeQuestionSet(1, 4, "l");
    file.listQuestions[0].szQuestion.assign(199, 'q');
    for (int a = 0; a < 4; ++a)
        file.listQuestions[0].szAnswer[a].assign(99, static_cast<char>('a' + a));
    WriteQuestionFile("long.kbq", file);
    Buffers b;
    ASSERT_EQ(b.Extract("long.kbq", 4), 0);
    EXPECT_EQ(b.Question(), std::string(199, 'q'));
    EXPECT_EQ(std::string(b.answers[3].data()), std::string(99, 'd'));
}

TEST_F(KbqLibraryTest, DealsEveryQuestionOnceBeforeAnyRepeats)
{
    const int N = 7, ROUNDS = 12;
    WriteQuestionFile("seven.kbq", MakeQuestionSet(N, 3, "s"));
    for (uint32_t lSeed = 1; lSeed <= 20; ++lSeed) {
        SeedQuestionDealing(lSeed);
        std::vector<int> dealt = Deal("seven.kbq", 3, N * ROUNDS);
        for (int r = 0; r < ROUNDS; ++r) {
            std::set<int> round(dealt.begin() + r * N, dealt.begin() + (r + 1) * N);
            EXPECT_EQ(round.size(), static_cast<size_t>(N)) << "seed " << lSeed << " round " << r;
        }
        for (size_t i = 1; i < dealt.size(); ++i)
            EXPECT_NE(dealt[i], dealt[i - 1]) << "seed " << lSeed << " call " << i;
    }
}

TEST_F(KbqLibraryTest, EachFileKeepsItsOwnDealAndSmallFilesWork)
{
    WriteQuestionFile("two.kbq", MakeQuestionSet(2, 3, "w"));
    WriteQuestionFile("one.kbq", MakeQuestionSet(1, 3, "o"));
    WriteQuestionFile("five.kbq", MakeQuestionSet(5, 3, "v"));
    std::vector<int> five;
    std::vector<int> two;
    for (int i = 0; i < 10; ++i) {
        five.push_back(Deal("five.kbq", 3, 1)[0]);
        two.push_back(Deal("two.kbq", 3, 1)[0]);
        EXPECT_EQ(Deal("one.kbq", 3, 1)[0], 0);
    }
    for (int i = 1; i < 10; ++i)
        EXPECT_NE(two[i], two[i - 1]);  // two questions alternate
    EXPECT_EQ(std::set<int>(five.begin(), five.begin() + 5).size(), 5u);
    EXPECT_EQ(std::set<int>(five.begin() + 5, five.end()).size(), 5u);
}

TEST_F(KbqLibraryTest, AFileReplacedWhileRunningStartsAFreshDeal)
{
    WriteQuestionFile("bank.kbq", MakeQuestionSet(6, 3, "old"));
    Deal("bank.kbq", 3, 4);
    WriteQuestionFile("bank.kbq", MakeQuestionSet(2, 3, "new"));
    std::vector<int> dealt = Deal("bank.kbq", 3, 2);
    EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()), (std::set<int>{0, 1}));
}

TEST_F(KbqLibraryTest, UnusableFilesLeaveTheBuffersAndAreLoggedOnce)
{
    ASSERT_EQ(CreateLogDirs(), 0);
    ASSERT_EQ(OpenLog(), 0);
    std::vector<uint8_t> good;
    EncodeKbqFile(MakeQuestionSet(3, 3, "g"), &good);
    struct Case
    {
        const char* szPath;
        std::function<void()> fnMake;
        int nAnswers;
        const char* szReason;
    };
    const Case cases[] = {
        {"missing.kbq", [] {}, 3, "missing or unreadable"},
        {"magic.kbq",
         [&] {
             auto v = good;
             v[1] = 'X';
             WriteBytes("magic.kbq", v);
         },
         3, "wrong magic"},
        {"version.kbq",
         [&] {
             auto v = good;
             v[4] = 9;
             WriteBytes("version.kbq", v);
         },
         3, "version"},
        {"checksum.kbq",
         [&] {
             auto v = good;
             v.back() ^= 1;
             WriteBytes("checksum.kbq", v);
         },
         3, "checksum"},
        {"cut.kbq", [&] { WriteBytes("cut.kbq", std::vector<uint8_t>(good.begin(), good.begin() + 30)); }, 3,
         "checksum"},
        {"four.kbq", [] { WriteQuestionFile("four.kbq", MakeQuestionSet(2, 4, "f")); }, 3, "four answers"},
        {"three.kbq", [] { WriteQuestionFile("three.kbq", MakeQuestionSet(2, 3, "t")); }, 4, "three answers"},
        {"folder.kbq", [] { std::filesystem::create_directory("folder.kbq"); }, 3, "missing or unreadable"},
    };
    for (const Case& c : cases) {
        c.fnMake();
        Buffers b;
        EXPECT_EQ(b.Extract(c.szPath, c.nAnswers), -1) << c.szPath;
        EXPECT_EQ(b.Extract(c.szPath, c.nAnswers), -1) << c.szPath;
        EXPECT_EQ(b.question, std::vector<char>(200, 'X')) << c.szPath;
        for (const std::vector<char>& a : b.answers)
            EXPECT_EQ(a, std::vector<char>(100, 'Y')) << c.szPath;
    }
    CloseLog();
    std::string szLog = ReadText("~system/logs/Ledgewyn.txt");
    for (const Case& c : cases) {
        size_t nFirst = szLog.find(std::string(c.szPath) + " cannot be used");
        ASSERT_NE(nFirst, std::string::npos) << c.szPath << "\n" << szLog;
        EXPECT_EQ(szLog.find(std::string(c.szPath) + " cannot be used", nFirst + 1), std::string::npos) << c.szPath;
        size_t nLineEnd = szLog.find('\n', nFirst);
        EXPECT_NE(szLog.substr(nFirst, nLineEnd - nFirst).find(c.szReason), std::string::npos) << c.szPath;
    }
}
