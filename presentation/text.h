// TrueType text into rectangles of the back buffer or a work surface.
#pragma once
#include <cstdint>

#include "presentation/text_format.h"

struct Font;

// The colour of the game's text, 0x00BBGGRR.
const uint32_t TEXT_WHITE = 0xFFFFFF;

extern Font* fontQuestion;
extern Font* fontAnswer;
extern Font* fontMenu;

// Registers the font files and makes the three fonts; false (after the
// failing font's log line) when one cannot be made.
bool LoadFonts();
void ReleaseFonts();
// Draws (or with DT_CALCRECT measures) text; returns the height of the text.
int32_t DrawTextBox(Font* pFont, const char* szText, int32_t lLength, TextRect* pBox, uint32_t dwFormat,
                    uint32_t dwTextColour, uint32_t dwBackColour, int32_t lBackMode, int32_t lTarget);
