#include "presentation/text.h"

#include <cstring>
#include <vector>

#include "platform/font_renderer.h"
#include "platform/process.h"
#include "presentation/display.h"
#include "presentation/text_layout.h"
#include "questions/question_bank.h"
#include "records/event_log.h"

Font* fontQuestion = nullptr;
Font* fontAnswer = nullptr;
Font* fontMenu = nullptr;

namespace {

// The screen's dots per inch, as a desktop reports it.
const int SCREEN_DPI = 96;
const int32_t BACK_TRANSPARENT = 1;
const uint32_t WHITE = 0xFFFFFF;

const char* const FONT_FILE_MENU = "turkeys.ttf";
const char* const FONT_FILE_EXTRA = "MAIAN.TTF";

struct FontEntry
{
    Font** ppFont;
    const char* szFace;
    int nPoints;
    const char* szFailure;
};

const FontEntry FONT_TABLE[] = {
    {&fontQuestion, "Arial", 14, "error - cannot load fontQuestion ...aborting\n"},
    {&fontAnswer, "Arial Narrow", 16, "error - cannot load fontAnswer ...aborting\n"},
    {&fontMenu, "Turkey Sandwich", 24, "error - cannot load fontMenu ...aborting\n"},
};

const TextRect QUESTION_BOX = {203, 123, 597, 216};
const int32_t QUESTION_DRAW_TOP = 113;
const int32_t ANSWER_LEFT = 237;
const int32_t ANSWER_TOPS[4] = {271, 359, 447, 535};
const int32_t ANSWER_WIDTH = 320;
const int32_t ANSWER_HEIGHT = 50;

Surface* ChooseTargetSurface(int32_t lTarget)
{
    if (lTarget == -1)
        return GetBackBuffer();
    if (lTarget == 0 || lTarget == 1)
        return GetWorkSurface(lTarget);
    return nullptr;
}

}  // namespace

void LoadFonts()
{
    // A missing file is no failure: the face is then substituted.
    RegisterApplicationFont(FONT_FILE_MENU);
    RegisterApplicationFont(FONT_FILE_EXTRA);
    for (const FontEntry& font : FONT_TABLE) {
        // A negative height asks for the em height without internal leading.
        *font.ppFont = CreateTextFont(font.szFace, ConvertPointsToPixels(font.nPoints, SCREEN_DPI));
        if (!*font.ppFont) {
            LogLine("%s", font.szFailure);
            EndProcessNow(0);
        }
    }
}

void ReleaseFonts()
{
    UnregisterApplicationFont(FONT_FILE_EXTRA);
    UnregisterApplicationFont(FONT_FILE_MENU);
}

int32_t DrawTextBox(Font* pFont, const char* szText, int32_t lLength, TextRect* pBox, uint32_t dwFormat,
                    uint32_t dwTextColour, uint32_t dwBackColour, int32_t lBackMode, int32_t lTarget)
{
    Surface* pSurface = ChooseTargetSurface(lTarget);
    if (!pSurface || !pFont || !pBox || !szText)
        return 0;
    PreparedText text;
    PrepareText(szText, lLength, dwFormat, &text);
    std::vector<TextLine> lines;
    BreakTextLines(pFont, text.bytes, pBox->lRight - pBox->lLeft, dwFormat, &lines);
    int32_t lHeight = static_cast<int32_t>(lines.size()) * pFont->nLineHeight;
    if (dwFormat & DT_CALCRECT) {
        pBox->lBottom = pBox->lTop + lHeight;
        return lHeight;
    }
    DrawTextLines(pSurface, pFont, text, lines, *pBox, dwFormat, dwTextColour, dwBackColour, lBackMode);
    return lHeight;
}

void DrawQuestionText()
{
    const char* szText = GetQuestionText();
    // Measured with the font and width that draw it.
    int32_t h = MeasureTextHeight(fontQuestion, szText, -1, QUESTION_BOX.lRight - QUESTION_BOX.lLeft,
                                  DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
    int32_t lTop = 46 - (h + 16) / 2;
    if (lTop < 0)
        lTop = 0;
    TextRect box = {QUESTION_BOX.lLeft, QUESTION_DRAW_TOP + lTop, QUESTION_BOX.lRight, QUESTION_BOX.lBottom};
    DrawTextBox(fontQuestion, szText, -1, &box, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER, WHITE, 0, BACK_TRANSPARENT, -1);
}

void DrawAnswerText(int32_t lPosition)
{
    if (lPosition < 0 || lPosition > 3)
        return;
    const char* szText = GetAnswerText(static_cast<uint8_t>(lPosition));
    if (!szText)
        return;
    int32_t lLength = static_cast<int32_t>(strlen(szText));
    int32_t h = MeasureTextHeight(fontAnswer, szText, lLength, ANSWER_WIDTH, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
    int32_t lOffset = (ANSWER_HEIGHT - h) >> 1;
    if (lOffset < 0)
        lOffset = 0;
    int32_t x = ANSWER_LEFT, y = ANSWER_TOPS[lPosition];
    TextRect box = {x, y - 5 + lOffset, x + ANSWER_WIDTH, y + ANSWER_HEIGHT};
    DrawTextBox(fontAnswer, szText, lLength, &box, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER, WHITE, 0, BACK_TRANSPARENT,
                -1);
}

void DrawAnswerTexts()
{
    for (int32_t p = 0; p < lNumAnswers && p < 4; ++p)
        DrawAnswerText(p);
}
