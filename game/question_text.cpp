#include "game/question_text.h"

#include <cstring>

#include "game/layout.h"
#include "presentation/text.h"
#include "questions/question_bank.h"

namespace {

const uint32_t TEXT_FORMAT = DT_WORDBREAK | DT_NOPREFIX | DT_CENTER;
const int32_t TARGET_BACK_BUFFER = -1;

// A question of one or two lines is centred on this line of the box (from
// its drawing top); a longer one starts at the top.
const int32_t QUESTION_CENTRE_Y = 46;
const int32_t QUESTION_LEADING = 16;
// An answer starts this far above its box corner when it fills the box.
const int32_t ANSWER_TEXT_RAISE = 5;

// Height of the text wrapped into a box lWidth wide.
int32_t MeasureText(Font* pFont, const char* szText, int32_t lLength, int32_t lWidth)
{
    TextRect box = {0, 0, lWidth, 0};
    return DrawTextBox(pFont, szText, lLength, &box, TEXT_FORMAT | DT_CALCRECT, TEXT_WHITE, 0, BACK_TRANSPARENT,
                       TARGET_BACK_BUFFER);
}

}  // namespace

void DrawQuestionText()
{
    const char* szText = GetQuestionText();
    int32_t h = MeasureText(fontQuestion, szText, -1, QUESTION_TEXT_BOX.lRight - QUESTION_TEXT_BOX.lLeft);
    int32_t lTop = QUESTION_CENTRE_Y - (h + QUESTION_LEADING) / 2;
    if (lTop < 0)
        lTop = 0;
    TextRect box = {QUESTION_TEXT_BOX.lLeft, QUESTION_TEXT_DRAW_TOP + lTop, QUESTION_TEXT_BOX.lRight,
                    QUESTION_TEXT_BOX.lBottom};
    DrawTextBox(fontQuestion, szText, -1, &box, TEXT_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, TARGET_BACK_BUFFER);
}

void DrawAnswerText(int32_t lPosition)
{
    if (lPosition < 0 || lPosition > 3)
        return;
    const char* szText = GetAnswerText(static_cast<uint8_t>(lPosition));
    if (!szText)
        return;
    int32_t lLength = static_cast<int32_t>(strlen(szText));
    int32_t h = MeasureText(fontAnswer, szText, lLength, ANSWER_TEXT_WIDTH);
    int32_t lOffset = (ANSWER_TEXT_HEIGHT - h) >> 1;
    if (lOffset < 0)
        lOffset = 0;
    LayoutPoint corner = AnswerTextPos[lPosition];
    TextRect box = {corner.x, corner.y - ANSWER_TEXT_RAISE + lOffset, corner.x + ANSWER_TEXT_WIDTH,
                    corner.y + ANSWER_TEXT_HEIGHT};
    DrawTextBox(fontAnswer, szText, lLength, &box, TEXT_FORMAT, TEXT_WHITE, 0, BACK_TRANSPARENT, TARGET_BACK_BUFFER);
}

void DrawAnswerTexts()
{
    for (int32_t p = 0; p < lNumAnswers && p < 4; ++p)
        DrawAnswerText(p);
}
