#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/screen.h"
#include "game/question_text.h"
#include "log/event_log.h"
#include "platform/font_renderer.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "presentation/surface_copy.h"
#include "presentation/text.h"
#include "presentation/text_layout.h"
#include "questions/question_bank.h"
#include "room/virtual/machine_room.h"
#include "tests/support/headless_display.h"
#include "tests/support/temp_directory.h"

namespace {

const uint32_t BOX_FORMAT = DT_WORDBREAK | DT_NOPREFIX | DT_CENTER;

void CopyFile(const char* szFrom, const char* szTo)
{
    std::ifstream in(szFrom, std::ios::binary);
    std::ofstream out(szTo, std::ios::binary);
    out << in.rdbuf();
}

// The bounding box of the pixels of a surface region that differ from the
// background value.
struct Ink
{
    int32_t lLeft = INT32_MAX, lTop = INT32_MAX, lRight = -1, lBottom = -1;
    bool IsEmpty() const { return lRight < 0; }
};

Ink FindInk(const Surface* p, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t dwBackground = 0)
{
    Ink ink;
    for (int32_t y = t; y < b; ++y)
        for (int32_t x = l; x < r; ++x)
            if (ReadRawPixel(GetSurfacePixelAddress(p, x, y), p->nBpp) != dwBackground) {
                ink.lLeft = std::min(ink.lLeft, x);
                ink.lRight = std::max(ink.lRight, x + 1);
                ink.lTop = std::min(ink.lTop, y);
                ink.lBottom = std::max(ink.lBottom, y + 1);
            }
    return ink;
}

// Horizontal bands of rows with ink, top to bottom.
std::vector<Ink> FindInkBands(const Surface* p, int32_t l, int32_t t, int32_t r, int32_t b)
{
    std::vector<Ink> bands;
    bool bIn = false;
    int32_t lStart = 0;
    for (int32_t y = t; y <= b; ++y) {
        bool bRowInk = y < b && !FindInk(p, l, y, r, y + 1).IsEmpty();
        if (bRowInk && !bIn) {
            bIn = true;
            lStart = y;
        } else if (!bRowInk && bIn) {
            bIn = false;
            bands.push_back(FindInk(p, l, lStart, r, y));
        }
    }
    return bands;
}

int32_t MeasureAdvance(Font* pFont, const char* sz)
{
    int32_t w = 0;
    for (const char* p = sz; *p; ++p)
        w += GetFontGlyph(pFont, static_cast<uint8_t>(*p)).nAdvance;
    return w;
}

void StartDisplayAt(int nBpp)
{
    ASSERT_TRUE(StartHeadlessDisplay(nBpp)) << nBpp << " bits";
    ClearBackBuffer();
}

class Text : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<TempDirectory>();
        CopyFile(QUIZ_TEST_FONT, "turkeys.ttf");
        RunWithoutDisplay(true);
        LoadFonts();
    }
    static void TearDownTestSuite()
    {
        ReleaseFonts();
        folder.reset();
    }
    void SetUp() override { StartDisplayAt(32); }
    void TearDown() override { StopHeadlessDisplay(); }

    static std::unique_ptr<TempDirectory> folder;
};

std::unique_ptr<TempDirectory> Text::folder;

TEST_F(Text, FacesResolveByNameAtTheirEmHeights)
{
    ASSERT_NE(fontQuestion, nullptr);
    ASSERT_NE(fontAnswer, nullptr);
    ASSERT_NE(fontMenu, nullptr);
    EXPECT_EQ(GetFontFaceFamily(fontQuestion->pFace), "Liberation Sans");
    EXPECT_EQ(GetFontFaceFamily(fontAnswer->pFace), "Liberation Sans Narrow");
    EXPECT_EQ(GetFontFaceFamily(fontMenu->pFace), "Turkey Sandwich");
    EXPECT_EQ(ConvertPointsToPixels(14, 96), 19);
    EXPECT_EQ(ConvertPointsToPixels(16, 96), 21);
    EXPECT_EQ(ConvertPointsToPixels(24, 96), 32);
    // A capital is about 0.716 em tall.
    EXPECT_NEAR(GetFontGlyph(fontQuestion, 'H').nHeight, 14, 1);
}

TEST_F(Text, GlyphsLandWhereTheFontLibraryPutsThem)
{
    // Each glyph between two capitals H, which reach neither left of the pen
    // nor into their neighbours: our line must equal SDL_ttf's own rendering
    // of the same text pixel for pixel. 'w' has an empty column at the edge
    // of its metric box, 'j' reaches left of its pen.
    struct Case
    {
        Font** ppFont;
        const char* szText;
    } cases[] = {
        {&fontQuestion, "HwH"}, {&fontAnswer, "HwH"}, {&fontQuestion, "HAH"}, {&fontQuestion, "HjH"},
        {&fontAnswer, "HyH"},   {&fontMenu, "HwH"},   {&fontMenu, "HQH"},     {&fontQuestion, "H\"H"},
    };
    const int32_t X = 10, Y = 10;
    for (const Case& c : cases) {
        Font* pFont = *c.ppFont;
        std::vector<uint8_t> reference;
        int nWidth = 0, nHeight = 0;
        ASSERT_TRUE(RenderReferenceLine(pFont->pFace, c.szText, &reference, &nWidth, &nHeight));
        ASSERT_EQ(nHeight, pFont->nLineHeight) << c.szText;
        ClearBackBuffer();
        TextRect box = {X, Y, 790, 590};
        DrawTextBox(pFont, c.szText, -1, &box, DT_NOPREFIX, TEXT_WHITE, 0, BACK_TRANSPARENT, -1);
        Ink ink = FindInk(GetBackBuffer(), 0, 0, 800, 600);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_GE(ink.lLeft, X);
        EXPECT_LE(ink.lRight, X + nWidth);
        int nDifferent = 0;
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x) {
                uint8_t r, g, b;
                ReadPixelRgb(GetSurfacePixelAddress(GetBackBuffer(), X + x, Y + y), 32, &r, &g, &b);
                nDifferent += r != reference[static_cast<size_t>(y) * nWidth + x];
            }
        EXPECT_EQ(nDifferent, 0) << c.szText << " in " << GetFontFaceFamily(pFont->pFace);
    }
}

TEST_F(Text, WordsWrapAtBlanksAndEachLineIsCentred)
{
    // Room for exactly two words of "mmm" per line.
    int32_t lWidth = 2 * MeasureAdvance(fontQuestion, "mmm") + MeasureAdvance(fontQuestion, " ") + 1;
    TextRect box = {100, 100, 100 + lWidth, 300};
    const char* szText = "mmm mmm mmm mmm mmm";
    TextRect measure = box;
    int32_t h =
        DrawTextBox(fontQuestion, szText, -1, &measure, BOX_FORMAT | DT_CALCRECT, TEXT_WHITE, 0, BACK_TRANSPARENT, -1);
    EXPECT_EQ(h, 3 * fontQuestion->nLineHeight);
    EXPECT_EQ(measure.lBottom, box.lTop + h);
    EXPECT_TRUE(FindInk(GetBackBuffer(), 0, 0, 800, 600).IsEmpty()) << "measuring draws nothing";

    EXPECT_EQ(DrawTextBox(fontQuestion, szText, -1, &box, BOX_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, -1), h);
    std::vector<Ink> bands = FindInkBands(GetBackBuffer(), 0, 0, 800, 600);
    ASSERT_EQ(bands.size(), 3u);
    int32_t lCentre2 = box.lLeft + box.lRight;  // twice the centre
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_NEAR(bands[i].lLeft + bands[i].lRight, lCentre2, 3) << "line " << i;
        EXPECT_GE(bands[i].lTop, box.lTop + static_cast<int32_t>(i) * fontQuestion->nLineHeight);
        EXPECT_LE(bands[i].lBottom, box.lTop + static_cast<int32_t>(i + 1) * fontQuestion->nLineHeight);
        EXPECT_GE(bands[i].lLeft, box.lLeft);
        EXPECT_LE(bands[i].lRight, box.lRight);
    }
    // The last line holds one word, the others two.
    int32_t lOne = bands[2].lRight - bands[2].lLeft;
    EXPECT_GT(bands[0].lRight - bands[0].lLeft, 2 * lOne);
}

TEST_F(Text, LineBreakingCases)
{
    struct Case
    {
        const char* szText;
        int32_t lWidthInM;  // box width in advances of "m" (plus one pixel)
        std::vector<std::string> lines;
    } cases[] = {
        {"mm mm mm", 5, {"mm mm", "mm"}},
        {"mmmmmmmmmmmm", 5, {"mmmmm", "mmmmm", "mm"}},  // a word wider than the box
        {"mm   mm", 2, {"mm", "mm"}},                   // blanks at a break vanish
        {"m\nmm\r\nm\rm", 9, {"m", "mm", "m", "m"}},    // line ends always break
        {"a\n\nb", 9, {"a", "", "b"}},
        {"", 9, {}},
    };
    int32_t lM = GetFontGlyph(fontQuestion, 'm').nAdvance;
    for (const Case& c : cases) {
        std::vector<TextLine> lines;
        BreakTextLines(fontQuestion, c.szText, c.lWidthInM * lM + 1, DT_WORDBREAK, &lines);
        std::vector<std::string> got;
        for (const TextLine& line : lines)
            got.push_back(std::string(c.szText + line.lStart, c.szText + line.lEnd));
        EXPECT_EQ(got, c.lines) << c.szText;
    }
    // Without word breaking only the line ends break.
    std::vector<TextLine> lines;
    BreakTextLines(fontQuestion, "mm mm mm", lM, 0, &lines);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(Text, TextIsCutAtTheBoxAndTheAmpersandIsDrawn)
{
    TextRect box = {300, 200, 400, 230};
    const char* szLong = "many words that need several lines in a narrow box";
    DrawTextBox(fontQuestion, szLong, -1, &box, BOX_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, -1);
    Ink ink = FindInk(GetBackBuffer(), 0, 0, 800, 600);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.lLeft, 300);
    EXPECT_LE(ink.lRight, 400);
    EXPECT_GE(ink.lTop, 200);
    EXPECT_EQ(ink.lBottom, 230) << "the second line is cut, not left out";

    // "R&D" with no prefix rule is three characters wide.
    PreparedText text;
    PrepareText("R&D", -1, DT_NOPREFIX, &text);
    EXPECT_EQ(text.bytes, "R&D");
    PrepareText("R&&D &x", -1, 0, &text);
    EXPECT_EQ(text.bytes, "R&D x");
    ASSERT_EQ(text.underlined.size(), 5u);
    EXPECT_TRUE(text.underlined[4]);
    ClearBackBuffer();
    TextRect wide = {0, 0, 800, 100};
    DrawTextBox(fontQuestion, "R&D", -1, &wide, DT_NOPREFIX, TEXT_WHITE, 0, BACK_TRANSPARENT, -1);
    Ink amp = FindInk(GetBackBuffer(), 0, 0, 800, 600);
    EXPECT_GE(amp.lRight - amp.lLeft, MeasureAdvance(fontQuestion, "R&D") - 3);
}

TEST_F(Text, EveryDepthDrawsTheSameCoverageOnEveryTarget)
{
    const char* szText = "Quiz 50p";
    TextRect box = {50, 40, 450, 120};
    std::vector<std::vector<int>> masks;
    for (int nBpp : {32, 24, 16}) {
        StartDisplayAt(nBpp);
        for (int32_t lTarget : {-1, 0, 1}) {
            Surface* p = lTarget < 0 ? GetBackBuffer() : GetWorkSurface(lTarget);
            // A blue ground: blended edges lie between it and white.
            uint32_t dwBlue = PackPixel(nBpp, 0, 0, 255);
            FillSurfaceRect(p, SCREEN_RECT, dwBlue);
            TextRect b = box;
            DrawTextBox(fontQuestion, szText, -1, &b, BOX_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, lTarget);
            std::vector<int> mask;
            int nSolid = 0, nBlended = 0;
            for (int32_t y = 0; y < 600; ++y)
                for (int32_t x = 0; x < 800; ++x) {
                    uint8_t r, g, bl;
                    ReadPixelRgb(GetSurfacePixelAddress(p, x, y), nBpp, &r, &g, &bl);
                    EXPECT_EQ(bl, 255) << "blue stays under white text";
                    // RGB565 keeps one bit more of green than of red.
                    if (std::abs(r - g) > (nBpp == 16 ? 8 : 0))
                        ADD_FAILURE() << "text is not grey-white at " << x << "," << y;
                    if (r != 0)
                        mask.push_back(y * 800 + x);
                    nSolid += r == 255;
                    nBlended += r > 0 && r < 255;
                    if (r != 0 && (x < box.lLeft || x >= box.lRight || y < box.lTop || y >= box.lBottom))
                        ADD_FAILURE() << "ink outside the box at " << x << "," << y;
                    if (::testing::Test::HasFailure())
                        return;
                }
            EXPECT_GT(nSolid, 50) << nBpp;
            EXPECT_GT(nBlended, 20) << nBpp << ": antialiased";
            masks.push_back(mask);
        }
        // Targets outside -1 to 1 draw nothing.
        ClearBackBuffer();
        TextRect b = box;
        EXPECT_EQ(DrawTextBox(fontQuestion, szText, -1, &b, BOX_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, 2), 0);
        EXPECT_EQ(DrawTextBox(fontQuestion, szText, -1, &b, BOX_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, -2), 0);
        EXPECT_TRUE(FindInk(GetBackBuffer(), 0, 0, 800, 600).IsEmpty());
    }
    // At 16 bits the faintest coverage can round away to blue.
    for (size_t i = 1; i < masks.size(); ++i)
        EXPECT_NEAR(static_cast<double>(masks[i].size()), static_cast<double>(masks[0].size()), masks[0].size() * 0.05);
}

TEST_F(Text, QuestionTopFollowsItsMeasuredHeight)
{
    int32_t lLine = fontQuestion->nLineHeight;
    struct Case
    {
        const char* szText;
        int32_t lLines;
    } cases[] = {
        {"Which river flows through Paris?", 1},
        {"In which year did the first man walk on the moon, and what was the name of his craft?", 2},
        {"This question is far too long for its box: it goes on and on and on, over line after line, "
         "until the box cannot hold it any more, and the lines below the bottom of the box are cut off "
         "where the box ends, so nothing of them shows",
         5},
    };
    for (const Case& c : cases) {
        ClearBackBuffer();
        snprintf(szQuestion, sizeof szQuestion, "%s", c.szText);
        int32_t h = MeasureTextHeight(fontQuestion, szQuestion, -1, 394, BOX_FORMAT);
        if (c.lLines < 5)
            EXPECT_EQ(h, c.lLines * lLine) << c.szText;
        else
            EXPECT_GE(h, 5 * lLine) << c.szText;
        DrawQuestionText();
        int32_t lTop = 46 - (h + 16) / 2;
        if (lTop < 0)
            lTop = 0;
        Ink ink = FindInk(GetBackBuffer(), 0, 0, 800, 600);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_GE(ink.lTop, 113 + lTop) << c.szText;
        EXPECT_LE(ink.lTop, 113 + lTop + lLine / 2) << c.szText;
        EXPECT_LE(ink.lBottom, 216);
        EXPECT_GE(ink.lLeft, 203);
        EXPECT_LE(ink.lRight, 597);
        // The fifth line starts inside the box and is cut at its bottom.
        if (c.lLines == 5)
            EXPECT_GT(ink.lBottom, 113 + 4 * lLine) << "cut at the box's bottom";
    }
}

TEST_F(Text, AnswersSitInTheirBoxesAndOnlyThoseInPlay)
{
    int32_t lLine = fontAnswer->nLineHeight;
    snprintf(szAnswer[0], sizeof szAnswer[0], "Paris");
    snprintf(szAnswer[1], sizeof szAnswer[1],
             "A very long answer that goes on and on so that it needs three lines of the narrow face in its box");
    snprintf(szAnswer[2], sizeof szAnswer[2], "Fish & chips");
    snprintf(szAnswer[3], sizeof szAnswer[3], "Never drawn");
    for (int i = 0; i < 4; ++i)
        AnswerOrder[i] = i;
    lNumAnswers = 3;
    ASSERT_GE(MeasureTextHeight(fontAnswer, szAnswer[1], -1, 320, BOX_FORMAT), 3 * lLine);
    DrawAnswerTexts();
    const int32_t tops[4] = {271, 359, 447, 535};
    // One line: offset (50 - h) / 2 below y - 5.
    Ink one = FindInk(GetBackBuffer(), 0, 250, 800, 340);
    int32_t lOneTop = tops[0] - 5 + ((50 - lLine) >> 1);
    EXPECT_GE(one.lTop, lOneTop);
    EXPECT_LE(one.lTop, lOneTop + lLine / 2);
    EXPECT_NEAR(one.lLeft + one.lRight, 2 * 237 + 320, 3);
    // Three lines: offset 0, starting 5 above the corner, nothing below y + 50.
    Ink three = FindInk(GetBackBuffer(), 0, 340, 800, 430);
    EXPECT_GE(three.lTop, tops[1] - 5);
    EXPECT_LE(three.lTop, tops[1] - 5 + lLine / 2);
    EXPECT_LE(three.lBottom, tops[1] + 50);
    EXPECT_GE(three.lLeft, 237);
    EXPECT_LE(three.lRight, 557);
    EXPECT_FALSE(FindInk(GetBackBuffer(), 0, 430, 800, 520).IsEmpty());
    EXPECT_TRUE(FindInk(GetBackBuffer(), 0, 520, 800, 600).IsEmpty()) << "position 3 is not in play";
    lNumAnswers = 4;
}

TEST(TextFonts, ReleasedMenuFontFileNoLongerResolves)
{
    TempDirectory folder;
    CopyFile(QUIZ_TEST_FONT, "turkeys.ttf");
    LoadFonts();
    ReleaseFonts();
    FontFace* pFace = OpenFontFace("Turkey Sandwich", 32);
    ASSERT_NE(pFace, nullptr) << "another face stands in";
    EXPECT_NE(GetFontFaceFamily(pFace), "Turkey Sandwich");
    CloseFontFace(pFace);
}

TEST(TextFonts, AFontThatCannotBeMadeIsLoggedAndStopsTheLoading)
{
    TempDirectory folder;
    CreateLogDirs();
    OpenLog();
    RefuseFontFamily("Arial Narrow");
    EXPECT_FALSE(LoadFonts());
    RefuseFontFamily(nullptr);
    CloseLog();
    std::ifstream log("~system/logs/Ledgewyn.txt");
    std::stringstream all;
    all << log.rdbuf();
    EXPECT_NE(all.str().find(" -error - cannot load fontAnswer ...aborting\n"), std::string::npos) << all.str();
    EXPECT_EQ(all.str().find("fontMenu"), std::string::npos) << "the fonts after it are not tried";
}

}  // namespace
