#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "core/random.h"
#include "questions/kbq_library.h"
#include "questions/question_bank.h"
#include "questions/question_files.h"
#include "tests/questions/question_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

// A bank whose texts tell where a question came from: "d<d> c<c> question i?".
class QuestionBankTest : public ::testing::Test
{
protected:
    TempDirectory dir;  // the working directory while the test runs

    void SetUp() override
    {
        SeedQuestionDealing(11);
        for (uint8_t d = 0; d < QUESTION_DIFFICULTIES; ++d) {
            for (uint8_t c = 0; c < QUESTION_CATEGORIES; ++c) {
                WriteQuestionFile("Questions/" + std::to_string(d) + "/" + GetCategoryFileStem(c) + ".kbq",
                                  MakeQuestionSet(4, GetAnswersPerQuestion(d), Tag(d, c)));
            }
        }
    }
    static std::string Tag(int d, int c) { return "d" + std::to_string(d) + "c" + std::to_string(c); }
};

// The shuffle written out again independently of the bank (draw a slot,
// draw again while it is taken), on the same rand() sequence.
void ReferenceShuffle(int32_t nAnswers, int32_t order[4], int32_t* pCorrect)
{
    for (int p = 0; p < 4; ++p)
        order[p] = -1;
    for (int32_t p = 0; p < nAnswers; ++p) {
        int32_t lSlot;
        bool bTaken;
        do {
            lSlot = rand() % nAnswers;
            bTaken = false;
            for (int k = 0; k < 4; ++k)
                bTaken = bTaken || order[k] == lSlot;
        } while (bTaken);
        order[p] = lSlot;
        if (lSlot == 0)
            *pCorrect = p;
    }
    if (nAnswers == 3)
        order[3] = 3;
}

}  // namespace

TEST_F(QuestionBankTest, AnswerCountsAndFilesByDifficulty)
{
    struct Case
    {
        uint8_t bAsked;
        int nFolder;
        int32_t lShown;
    };
    const Case cases[] = {{0, 0, 3}, {1, 1, 3}, {2, 2, 3}, {3, 3, 3}, {4, 4, 4}, {5, 3, 3}, {200, 3, 3}, {255, 3, 3}};
    for (const Case& c : cases) {
        FetchQuestion(c.bAsked, 6);
        EXPECT_EQ(std::string(GetQuestionText()).rfind(Tag(c.nFolder, 6) + " question", 0), 0u)
            << int(c.bAsked) << ": " << GetQuestionText();
        EXPECT_EQ(lNumAnswers, c.lShown) << int(c.bAsked);
        if (c.lShown == 3) {
            EXPECT_STREQ(szAnswer[3], " ") << int(c.bAsked);
            EXPECT_STREQ(GetAnswerText(3), " ") << int(c.bAsked);
        }
    }
}

TEST_F(QuestionBankTest, ShuffleInvariantAndCorrectPositionForManySeeds)
{
    for (uint8_t d = 0; d < QUESTION_DIFFICULTIES; ++d) {
        std::set<int32_t> positions;
        for (uint32_t lSeed = 1; lSeed <= 300; ++lSeed) {
            SeedRandom(lSeed);
            FetchQuestion(d, static_cast<uint8_t>(lSeed % 8));
            std::set<int32_t> slots(AnswerOrder, AnswerOrder + lNumAnswers);
            ASSERT_EQ(slots.size(), static_cast<size_t>(lNumAnswers));
            ASSERT_GE(*slots.begin(), 0);
            ASSERT_LT(*slots.rbegin(), lNumAnswers);
            ASSERT_EQ(AnswerOrder[lCorrectAnswer], 0);
            EXPECT_STREQ(GetAnswerText(static_cast<uint8_t>(lCorrectAnswer)), szAnswer[0]);
            EXPECT_NE(std::string(szAnswer[0]).find(" right"), std::string::npos);
            if (lNumAnswers == 3)
                EXPECT_EQ(AnswerOrder[3], 3);
            positions.insert(lCorrectAnswer);
        }
        EXPECT_EQ(positions.size(), static_cast<size_t>(d == 4 ? 4 : 3)) << "difficulty " << int(d);
    }
}

TEST_F(QuestionBankTest, ShuffleDrawsRandomNumbersInAFixedPattern)
{
    // Pins both the order and how many numbers each fetch takes from rand():
    // the question library must draw none of them.
    for (uint8_t d : {0, 3, 4}) {
        for (uint32_t lSeed = 1; lSeed <= 50; ++lSeed) {
            SeedRandom(lSeed);
            int32_t expected[4];
            int32_t lExpectedCorrect = -1;
            ReferenceShuffle(d == 4 ? 4 : 3, expected, &lExpectedCorrect);
            int nNextDraw = rand();
            SeedRandom(lSeed);
            FetchQuestion(d, 2);
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(AnswerOrder[p], expected[p]) << "seed " << lSeed << " position " << p;
            EXPECT_EQ(lCorrectAnswer, lExpectedCorrect) << "seed " << lSeed;
            EXPECT_EQ(rand(), nNextDraw) << "seed " << lSeed;
        }
    }
}

TEST_F(QuestionBankTest, AFailedFetchKeepsTheLastQuestionButShufflesAgain)
{
    FetchQuestion(4, 1);
    std::string szBefore = GetQuestionText();
    std::string szCorrect = szAnswer[0];
    std::filesystem::remove("Questions/4/showbiz.kbq");
    for (uint32_t lSeed = 1; lSeed <= 20; ++lSeed) {
        SeedRandom(lSeed);
        FetchQuestion(4, 1);
        EXPECT_EQ(GetQuestionText(), szBefore);
        EXPECT_EQ(GetAnswerText(static_cast<uint8_t>(lCorrectAnswer)), szCorrect);
    }
    ExtractQuestion(8, 0);  // no such category: nothing read, nothing overrun
    EXPECT_EQ(GetQuestionText(), szBefore);
    EXPECT_STREQ(GetAnswerText(4), "");
}

TEST_F(QuestionBankTest, StartUpCopiesTheEmptyQuestion)
{
    memset(szQuestion, 0, sizeof szQuestion);
    strcpy(szPreviousQuestion, "stale");
    EXPECT_TRUE(InitQuestionBank());
    EXPECT_STREQ(szPreviousQuestion, "");
}

TEST_F(QuestionBankTest, FreshQuestionsDifferFromThePreviousAndNeverHang)
{
    for (int i = 0; i < 30; ++i) {
        std::string szPrevious = szPreviousQuestion;
        FetchFreshQuestion(static_cast<uint8_t>(i % 5), static_cast<uint8_t>(i % 3));
        EXPECT_NE(szPrevious, GetQuestionText());
        EXPECT_STREQ(szPreviousQuestion, GetQuestionText());
    }
    // A file of one question, and a missing file, give the same text every
    // time: the question is posed anyway.
    WriteQuestionFile("Questions/0/sport.kbq", MakeQuestionSet(1, 3, "only"));
    FetchFreshQuestion(0, 6);
    FetchFreshQuestion(0, 6);
    EXPECT_STREQ(GetQuestionText(), "only question 0?");
    EXPECT_STREQ(szPreviousQuestion, "only question 0?");
    std::filesystem::remove("Questions/0/sport.kbq");
    FetchFreshQuestion(0, 6);
    EXPECT_STREQ(szPreviousQuestion, "only question 0?");
}

TEST_F(QuestionBankTest, FreshQuestionGivesUpAfterThePublishedNumberOfFetches)
{
    // Every fetch shuffles once, so the numbers taken from rand() count the
    // fetches: a file that never changes its text takes exactly the bound.
    WriteQuestionFile("Questions/2/sport.kbq", MakeQuestionSet(1, 3, "only"));
    FetchFreshQuestion(2, 6);
    for (uint32_t lSeed : {1u, 7u, 99u}) {
        SeedRandom(lSeed);
        int32_t order[4];
        int32_t lCorrect = -1;
        for (int n = 0; n < FRESH_QUESTION_ATTEMPTS; ++n)
            ReferenceShuffle(3, order, &lCorrect);
        int nNextDraw = rand();
        SeedRandom(lSeed);
        FetchFreshQuestion(2, 6);
        EXPECT_EQ(rand(), nNextDraw) << "seed " << lSeed;
        EXPECT_STREQ(szPreviousQuestion, "only question 0?");
    }
}
