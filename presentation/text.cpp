#include "presentation/text.h"

#include <cstring>
#include <vector>

#include "log/event_log.h"
#include "platform/font_renderer.h"
#include "presentation/display.h"
#include "presentation/text_layout.h"

Font* fontQuestion = nullptr;
Font* fontAnswer = nullptr;
Font* fontMenu = nullptr;

namespace {

// The screen's dots per inch, as a desktop reports it.
const int SCREEN_DPI = 96;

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

Surface* ChooseTargetSurface(int32_t lTarget)
{
    if (lTarget == -1)
        return GetBackBuffer();
    if (lTarget == 0 || lTarget == 1)
        return GetWorkSurface(lTarget);
    return nullptr;
}

}  // namespace

bool LoadFonts()
{
    // A missing file is no failure: the face is then substituted.
    RegisterApplicationFont(FONT_FILE_MENU);
    RegisterApplicationFont(FONT_FILE_EXTRA);
    for (const FontEntry& font : FONT_TABLE) {
        // A negative height asks for the em height without internal leading.
        *font.ppFont = CreateTextFont(font.szFace, ConvertPointsToPixels(font.nPoints, SCREEN_DPI));
        if (!*font.ppFont) {
            LogLine("%s", font.szFailure);
            return false;
        }
    }
    return true;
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
