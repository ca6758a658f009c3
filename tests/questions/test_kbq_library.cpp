#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "log/event_log.h"
#include "questions/kbq_file.h"
#include "questions/kbq_library.h"
#include "questions/question_deal_state.h"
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

namespace {

const char STATE_PATH[] = "data\\questions.deal";

// What a new process does: nothing of the deals in memory, then the state
// file read again.
void Restart(uint32_t lSeed)
{
    SeedQuestionDealing(lSeed);
    KeepQuestionDealsIn(STATE_PATH);
}

// True when every run of n deals from the start is n different questions
// and none follows itself.
bool DealsEachOnceInTurn(const std::vector<int>& dealt, size_t n)
{
    for (size_t i = 0; i < dealt.size(); i += n) {
        std::set<int> round(dealt.begin() + i, dealt.begin() + std::min(dealt.size(), i + n));
        if (round.size() != std::min(n, dealt.size() - i))
            return false;
    }
    for (size_t i = 1; i < dealt.size(); ++i)
        if (dealt[i] == dealt[i - 1])
            return false;
    return true;
}

}  // namespace

TEST_F(KbqLibraryTest, TheDealGoesOnWhereItWasAfterRestarts)
{
    const int N = 7;
    WriteQuestionFile("Questions/0/sport.kbq", MakeQuestionSet(N, 3, "s"));
    WriteQuestionFile("Questions/4/sport.kbq", MakeQuestionSet(3, 4, "f"));
    for (uint32_t lSeed = 1; lSeed <= 20; ++lSeed) {
        std::filesystem::remove_all("data");
        // A restart after every few questions, the last one in the middle
        // of a reshuffle; the four-answer file is dealt in one run only.
        std::vector<int> dealt;
        Restart(lSeed);
        std::vector<int> four = Deal("Questions/4/sport.kbq", 4, 2);
        for (int nRun : {3, 1, 6, 4, 7, 2}) {
            std::vector<int> more = Deal("Questions/0/sport.kbq", 3, nRun);
            dealt.insert(dealt.end(), more.begin(), more.end());
            Restart(lSeed * 100 + static_cast<uint32_t>(dealt.size()));
        }
        EXPECT_TRUE(DealsEachOnceInTurn(dealt, N)) << "seed " << lSeed;
        // A file not dealt for several runs keeps its place too.
        four.push_back(Deal("Questions/4/sport.kbq", 4, 1)[0]);
        EXPECT_EQ(std::set<int>(four.begin(), four.end()).size(), 3u) << "seed " << lSeed;
        // The state file names both files.
        std::string szState = ReadText("data/questions.deal");
        EXPECT_NE(szState.find(" Questions/0/sport.kbq\n"), std::string::npos) << szState;
        EXPECT_NE(szState.find(" Questions/4/sport.kbq\n"), std::string::npos) << szState;
    }
}

TEST_F(KbqLibraryTest, ANewBankStartsANewDealAndABadStateFileIsIgnoredAndLogged)
{
    ASSERT_EQ(CreateLogDirs(), 0);
    ASSERT_EQ(OpenLog(), 0);
    const int N = 7;
    const char* const BANK = "Questions/1/popMusic.kbq";
    // A good state file: six of the seven questions of "old" dealt.
    auto DealSixOfOld = [&] {
        std::filesystem::remove_all("data");
        WriteQuestionFile(BANK, MakeQuestionSet(N, 3, "old"));
        Restart(5);
        Deal(BANK, 3, N - 1);
        return ReadText("data/questions.deal");
    };
    std::string szGood = DealSixOfOld();
    std::vector<SavedDeal> saved;
    std::string szWhy;
    ASSERT_TRUE(DecodeSavedDeals(szGood, &saved, &szWhy)) << szWhy;
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].szPath, BANK);
    EXPECT_EQ(saved[0].nDealt, static_cast<uint32_t>(N - 1));
    auto Altered = [&](const std::function<void(SavedDeal*)>& fnAlter) {
        std::vector<SavedDeal> deals = saved;
        fnAlter(&deals[0]);
        return EncodeSavedDeals(deals);
    };
    struct Case
    {
        const char* szName;
        std::string szState;   // written over the good one
        bool bNewBank;         // the question file replaced by one of the same size
        const char* szLogged;  // why the state was ignored; null: not logged
    };
    std::string szFlipped = szGood;
    szFlipped[szFlipped.find(" 6 ")] = '\t';
    const Case cases[] = {
        {"a new bank", szGood, true, nullptr},
        {"foreign", "Some other program's settings\n", false, "not a question deal file"},
        {"empty", "", false, "not a question deal file"},
        {"cut short", szGood.substr(0, szGood.size() - 12), false, "cut short"},
        {"altered", szFlipped, false, "checksum does not match"},
        {"dealt past the end", Altered([](SavedDeal* p) { p->nDealt = N + 1; }), false, "a line that cannot be"},
        {"opened after a question past the end", Altered([](SavedDeal* p) { p->lOpenedAfter = N; }), false,
         "a line that cannot be"},
    };
    for (const Case& c : cases) {
        DealSixOfOld();
        WriteText("data/questions.deal", c.szState);
        if (c.bNewBank)
            WriteQuestionFile(BANK, MakeQuestionSet(N, 3, "new"));
        Restart(9);
        // A fresh deal: all seven before any repeats (the kept one would
        // give the seventh, then start again).
        std::vector<int> dealt = Deal(BANK, 3, N);
        EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()).size(), static_cast<size_t>(N)) << c.szName;
        // And the state file is good again.
        std::vector<SavedDeal> now;
        EXPECT_TRUE(DecodeSavedDeals(ReadText("data/questions.deal"), &now, &szWhy)) << c.szName << ": " << szWhy;
    }
    // A folder where the state file belongs: neither read nor written, the
    // failed write logged once, and the questions dealt all the same.
    std::filesystem::remove_all("data");
    std::filesystem::create_directories("data/questions.deal");
    Restart(3);
    std::vector<int> dealt = Deal(BANK, 3, N);
    EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()).size(), static_cast<size_t>(N));
    CloseLog();
    std::string szLog = ReadText("~system/logs/Ledgewyn.txt");
    EXPECT_NE(szLog.find("questions.deal ignored, every deal starts afresh: not a regular file"), std::string::npos)
        << szLog;
    size_t nWriteFailed = szLog.find("question deals cannot be kept in data\\questions.deal: ");
    EXPECT_NE(nWriteFailed, std::string::npos) << szLog;
    EXPECT_EQ(szLog.find("question deals cannot be kept", nWriteFailed + 1), std::string::npos) << szLog;
    size_t nIgnored = 0;
    for (size_t n = szLog.find("ignored"); n != std::string::npos; n = szLog.find("ignored", n + 1))
        ++nIgnored;
    EXPECT_EQ(nIgnored, std::size(cases)) << szLog;  // the folder's too
    for (const Case& c : cases) {
        if (c.szLogged)
            EXPECT_NE(szLog.find(std::string("data\\questions.deal ignored, every deal starts afresh: ") + c.szLogged),
                      std::string::npos)
                << c.szName << "\n"
                << szLog;
    }
}
