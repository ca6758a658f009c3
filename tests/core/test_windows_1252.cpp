#include <gtest/gtest.h>

#include <string>

#include "core/windows_1252.h"

TEST(Windows1252, ConvertsFromUtf8OrNamesTheProblem)
{
    struct Case
    {
        const char* szUtf8;
        TextProblem eExpected;
        const char* sz1252;   // when converted
        uint32_t lCodePoint;  // when refused
    };
    const Case cases[] = {
        {"plain ASCII", TEXT_OK, "plain ASCII", 0},
        {"\xC2\xA3"
         "5 caf\xC3\xA9",
         TEXT_OK,
         "\xA3"
         "5 caf\xE9",
         0},
        {"\xE2\x82\xAC \xE2\x80\x9Cok\xE2\x80\x9D \xE2\x80\x93 \xC5\x93", TEXT_OK, "\x80 \x93ok\x94 \x96 \x9C", 0},
        {"\xC3\xBF", TEXT_OK, "\xFF", 0},
        {"a \xE2\x86\x92 b", TEXT_NOT_1252, nullptr, 0x2192},
        {"\xF0\x9F\x8D\xBA", TEXT_NOT_1252, nullptr, 0x1F37A},
        {"bell\x07", TEXT_CONTROL, nullptr, 0x07},
        {"\xC2\x81", TEXT_CONTROL, nullptr, 0x81},
        {"cut \xC3", TEXT_BAD_UTF8, nullptr, 0},
        {"overlong \xC0\xAF", TEXT_BAD_UTF8, nullptr, 0},
        {"surrogate \xED\xA0\x80", TEXT_BAD_UTF8, nullptr, 0},
        {"latin-1 \xE9 byte", TEXT_BAD_UTF8, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string out;
        uint32_t lCodePoint = 0;
        EXPECT_EQ(ConvertUtf8To1252(c.szUtf8, &out, &lCodePoint), c.eExpected) << c.szUtf8;
        if (c.eExpected == TEXT_OK)
            EXPECT_EQ(out, c.sz1252) << c.szUtf8;
        else if (c.eExpected != TEXT_BAD_UTF8)
            EXPECT_EQ(lCodePoint, c.lCodePoint) << c.szUtf8;
    }
}

TEST(Windows1252, EveryPrintableByteSurvivesTheRoundTrip)
{
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;
        std::string sz1252(1, static_cast<char>(b));
        std::string back;
        ASSERT_EQ(ConvertUtf8To1252(Convert1252ToUtf8(sz1252), &back, nullptr), TEXT_OK) << b;
        EXPECT_EQ(back, sz1252) << b;
    }
    EXPECT_EQ(Convert1252ToUtf8("\x81"), "\xEF\xBF\xBD");
}
