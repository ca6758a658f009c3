// Minimal fonts and text until the text layer lands.
#include "presentation/text.h"

Font* fontQuestion = nullptr;
Font* fontAnswer = nullptr;
Font* fontMenu = nullptr;

void LoadFonts() {}
void ReleaseFonts() {}
int32_t DrawTextBox(Font*, const char*, int32_t, TextRect*, uint32_t, uint32_t, uint32_t, int32_t, int32_t) { return 0; }
void DrawQuestionText() {}
void DrawAnswerTexts() {}
void DrawAnswerText(int32_t) {}
