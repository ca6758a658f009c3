#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "questions/kbq_file.h"
#include "tests/questions/question_fixture.h"

namespace {

void PutLe32(std::vector<uint8_t>* p, size_t nAt, uint32_t l)
{
    for (int k = 0; k < 4; ++k)
        (*p)[nAt + k] = static_cast<uint8_t>(l >> (8 * k));
}

// Recomputes the checksum, so a damage below the checksum is what the
// reader meets.
void FixChecksum(std::vector<uint8_t>* p)
{
    PutLe32(p, p->size() - 4, ComputeCrc32(p->data(), p->size() - 4));
}

// A file image written by hand: header, the texts as length-prefixed
// records (any length up to 255), a correct checksum.
std::vector<uint8_t> HandMadeImage(uint8_t nAnswers, uint32_t lCount, const std::vector<std::string>& texts)
{
    std::vector<uint8_t> img = {'K', 'B', 'Q', 'F', 1, 0, nAnswers, 0, 0, 0, 0, 0};
    PutLe32(&img, 8, lCount);
    for (const std::string& sz : texts) {
        img.push_back(static_cast<uint8_t>(sz.size()));
        img.insert(img.end(), sz.begin(), sz.end());
    }
    img.resize(img.size() + 4);
    FixChecksum(&img);
    return img;
}

std::vector<uint8_t> ValidImage()
{
    std::vector<uint8_t> img;
    EncodeKbqFile(MakeQuestionSet(3, 3, "v"), &img);
    return img;
}

}  // namespace

TEST(KbqFile, ChecksumIsTheCommonCrc32)
{
    const char* sz = "123456789";
    EXPECT_EQ(ComputeCrc32(reinterpret_cast<const uint8_t*>(sz), 9), 0xCBF43926u);
}

TEST(KbqFile, RoundTripKeepsEveryByteOfLongestTexts)
{
    KbqFile file = MakeQuestionSet(2, 4, "r");
    file.listQuestions[0].szQuestion = std::string(KBQ_QUESTION_MAX - 1, 'q') + "\xA3";  // ends in the pound sign
    file.listQuestions[1].szAnswer[3] = std::string(KBQ_ANSWER_MAX, '\x93');
    std::vector<uint8_t> img;
    ASSERT_EQ(EncodeKbqFile(file, &img), KBQ_OK);
    KbqFile back;
    ASSERT_EQ(ReadKbqFile(img.data(), img.size(), &back), KBQ_OK);
    EXPECT_EQ(back.nAnswers, 4);
    ASSERT_EQ(back.listQuestions.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.listQuestions[i].szQuestion, file.listQuestions[i].szQuestion);
        for (int a = 0; a < 4; ++a)
            EXPECT_EQ(back.listQuestions[i].szAnswer[a], file.listQuestions[i].szAnswer[a]);
    }
}

TEST(KbqFile, EncoderRefusesWhatTheReaderWouldReject)
{
    struct Case
    {
        const char* szName;
        std::function<void(KbqFile*)> fnSpoil;
        KbqError eExpected;
    };
    const Case cases[] = {
        {"no questions", [](KbqFile* f) { f->listQuestions.clear(); }, KBQ_NO_QUESTIONS},
        {"five answers", [](KbqFile* f) { f->nAnswers = 5; }, KBQ_BAD_HEADER},
        {"empty answer", [](KbqFile* f) { f->listQuestions[1].szAnswer[2].clear(); }, KBQ_EMPTY_TEXT},
        {"question of 200", [](KbqFile* f) { f->listQuestions[0].szQuestion.assign(200, 'x'); }, KBQ_TEXT_TOO_LONG},
        {"answer of 100", [](KbqFile* f) { f->listQuestions[0].szAnswer[0].assign(100, 'x'); }, KBQ_TEXT_TOO_LONG},
        {"zero byte", [](KbqFile* f) { f->listQuestions[0].szQuestion += std::string(1, '\0'); }, KBQ_CONTROL_BYTE},
        {"tab", [](KbqFile* f) { f->listQuestions[1].szAnswer[1] = "a\tb"; }, KBQ_CONTROL_BYTE},
        {"delete", [](KbqFile* f) { f->listQuestions[0].szAnswer[0] += '\x7F'; }, KBQ_CONTROL_BYTE},
    };
    for (const Case& c : cases) {
        KbqFile file = MakeQuestionSet(2, 3, "e");
        c.fnSpoil(&file);
        std::vector<uint8_t> img = {1, 2, 3};
        EXPECT_EQ(EncodeKbqFile(file, &img), c.eExpected) << c.szName;
        EXPECT_EQ(img, (std::vector<uint8_t>{1, 2, 3})) << c.szName;
    }
}

TEST(KbqFile, DamagedFilesAreRejectedAndLeaveTheResultAlone)
{
    const std::string Q(10, 'q'), A(5, 'a');
    struct Case
    {
        const char* szName;
        std::function<std::vector<uint8_t>()> fnMake;
        KbqError eExpected;
    };
    const Case cases[] = {
        {"empty", [] { return std::vector<uint8_t>(); }, KBQ_TOO_SHORT},
        {"15 bytes",
         [] {
             auto v = ValidImage();
             v.resize(15);
             return v;
         },
         KBQ_TOO_SHORT},
        {"wrong magic",
         [] {
             auto v = ValidImage();
             v[0] = 'X';
             FixChecksum(&v);
             return v;
         },
         KBQ_BAD_MAGIC},
        {"version 2",
         [] {
             auto v = ValidImage();
             v[4] = 2;
             FixChecksum(&v);
             return v;
         },
         KBQ_BAD_VERSION},
        {"flipped text byte",
         [] {
             auto v = ValidImage();
             v[20] ^= 0x20;
             return v;
         },
         KBQ_BAD_CHECKSUM},
        {"cut short",
         [] {
             auto v = ValidImage();
             v.pop_back();
             return v;
         },
         KBQ_BAD_CHECKSUM},
        {"answers 2",
         [] {
             auto v = ValidImage();
             v[6] = 2;
             FixChecksum(&v);
             return v;
         },
         KBQ_BAD_HEADER},
        {"reserved set",
         [] {
             auto v = ValidImage();
             v[7] = 1;
             FixChecksum(&v);
             return v;
         },
         KBQ_BAD_HEADER},
        {"count 0",
         [] {
             auto v = ValidImage();
             PutLe32(&v, 8, 0);
             FixChecksum(&v);
             return v;
         },
         KBQ_NO_QUESTIONS},
        {"no records", [] { return HandMadeImage(3, 0, {}); }, KBQ_NO_QUESTIONS},
        {"count one more",
         [] {
             auto v = ValidImage();
             PutLe32(&v, 8, 4);
             FixChecksum(&v);
             return v;
         },
         KBQ_TRUNCATED},
        {"count huge",
         [] {
             auto v = ValidImage();
             PutLe32(&v, 8, 0xFFFFFFFFu);
             FixChecksum(&v);
             return v;
         },
         KBQ_TRUNCATED},
        {"count one less",
         [] {
             auto v = ValidImage();
             PutLe32(&v, 8, 2);
             FixChecksum(&v);
             return v;
         },
         KBQ_TRAILING_BYTES},
        {"record cut in its text",
         [=] {
             auto v = HandMadeImage(3, 1, {Q, A, A, A});
             v[12 + 11 + 2 * 6] = 60;  // the last answer's length byte claims 60 bytes
             FixChecksum(&v);
             return v;
         },
         KBQ_TRUNCATED},
        {"question of 200",
         [=] {
             return HandMadeImage(3, 1, {std::string(200, 'q'), A, A, A});
         },
         KBQ_TEXT_TOO_LONG},
        {"answer of 100",
         [=] {
             return HandMadeImage(3, 1, {Q, A, std::string(100, 'a'), A});
         },
         KBQ_TEXT_TOO_LONG},
        {"empty question",
         [=] {
             return HandMadeImage(3, 1, {"", A, A, A});
         },
         KBQ_EMPTY_TEXT},
        {"zero byte",
         [=] {
             return HandMadeImage(4, 1, {Q, A, A, A, std::string("a\0b", 3)});
         },
         KBQ_CONTROL_BYTE},
        {"tab in the question",
         [=] {
             return HandMadeImage(3, 1, {"Q\tq?", A, A, A});
         },
         KBQ_CONTROL_BYTE},
        {"line feed in an answer",
         [=] {
             return HandMadeImage(3, 1, {Q, A, "a\nb", A});
         },
         KBQ_CONTROL_BYTE},
        {"carriage return",
         [=] {
             return HandMadeImage(3, 1, {Q, A, A, "a\r"});
         },
         KBQ_CONTROL_BYTE},
        {"byte 0x1F",
         [=] {
             return HandMadeImage(3, 1,
                                  {Q,
                                   "\x1F"
                                   "a",
                                   A, A});
         },
         KBQ_CONTROL_BYTE},
        {"delete",
         [=] {
             return HandMadeImage(3, 1, {Q + "\x7F", A, A, A});
         },
         KBQ_CONTROL_BYTE},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> img = c.fnMake();
        KbqFile file = MakeQuestionSet(1, 3, "kept");
        EXPECT_EQ(ReadKbqFile(img.data(), img.size(), &file), c.eExpected) << c.szName;
        ASSERT_EQ(file.listQuestions.size(), 1u) << c.szName;
        EXPECT_EQ(file.listQuestions[0].szQuestion, "kept question 0?") << c.szName;
    }
}
