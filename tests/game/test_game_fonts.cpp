// The machine's three fonts as the game screens draw them: lines laid out
// by each face's Windows ascent and descent.
#include "game/game_session.h"
#include "game/win_plan.h"
#include "platform/font_renderer.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "presentation/text.h"
#include "presentation/text_layout.h"
#include "tests/game/game_fixture.h"

namespace {

struct Ink
{
    int32_t lTop = 600, lBottom = -1;
};

// Rows holding text (anything but black) within a box of the back buffer.
Ink FindTextRows(int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom)
{
    Ink ink;
    Surface* p = GetBackBuffer();
    for (int32_t y = lTop; y < lBottom; ++y)
        for (int32_t x = lLeft; x < lRight; ++x) {
            uint8_t r, g, b;
            ReadPixelRgb(GetSurfacePixelAddress(p, x, y), p->nBpp, &r, &g, &b);
            if (r || g || b) {
                ink.lTop = std::min(ink.lTop, y);
                ink.lBottom = std::max(ink.lBottom, y + 1);
            }
        }
    return ink;
}

class GameFontsTest : public GameFixture
{
};

TEST_F(GameFontsTest, BaselinesAndLinesFollowTheWindowsMetricsOfEachFace)
{
    // Arial (1854 + 434 of 2048) at 19 px, Arial Narrow (1888 + 431 of
    // 2048) at 21 px, Turkey Sandwich (800 + 350 of 1000) at 32 px, each
    // rounded: the typographic ascent would put the menu font's baseline
    // at 29, and Arial Narrow's at 20.
    struct Case
    {
        Font** ppFont;
        int32_t lBaseline;
        int32_t lLineHeight;
    };
    for (Case c : {Case{&fontQuestion, 17, 21}, Case{&fontAnswer, 19, 23}, Case{&fontMenu, 26, 37}}) {
        Font* pFont = *c.ppFont;
        SCOPED_TRACE(GetFontFaceFamily(pFont->pFace));
        EXPECT_EQ(c.lBaseline, pFont->nAscent);
        EXPECT_EQ(c.lLineHeight, pFont->nLineHeight);
        // A capital stands on the baseline of each line, drawn and measured alike.
        const GlyphImage& capital = GetFontGlyph(pFont, 'H');
        EXPECT_EQ(c.lBaseline, capital.nTop + capital.nHeight);
        ClearBackBuffer();
        TextRect box = {10, 100, 790, 590};
        DrawTextBox(pFont, "H\nH", -1, &box, DT_NOPREFIX, 0xFFFFFF, 0, 1, -1);
        EXPECT_EQ(100 + c.lLineHeight + c.lBaseline, FindTextRows(0, 0, 800, 600).lBottom);
        EXPECT_EQ(2 * c.lLineHeight, MeasureTextHeight(pFont, "H H", -1, 5, DT_WORDBREAK));
    }
}

TEST_F(GameFontsTest, TheMoneyBoxShowsTheAmountOnTheMenuFontsBaseline)
{
    StartGameAtBand(3, 2);
    for (int32_t lPrize : {0, 500}) {
        GameSession.lCurrentPrize = lPrize;
        ClearBackBuffer();
        DrawMoneyText();
        Ink ink = FindTextRows(0, 0, 800, 600);
        // Digits 0.66 em tall stand on the baseline 26 rows below the box's
        // top (502), whole inside the box, which ends at 530.
        EXPECT_GE(ink.lTop, 502 + 26 - 22) << lPrize;
        EXPECT_LE(ink.lBottom, 502 + 26 + 1) << lPrize;
    }
}

}  // namespace
