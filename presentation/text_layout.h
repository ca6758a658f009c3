// The text layer under DrawTextBox: fonts with their glyph images, line
// breaking as the text box rules want it, and antialiased drawing into a
// surface of any depth.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font_renderer.h"
#include "presentation/text_format.h"

struct Surface;

// A face at one size and the images of its 256 Windows-1252 characters,
// rendered when first used.
struct Font
{
    FontFace* pFace;
    int nAscent;
    int nLineHeight;
    bool bCached[256];
    GlyphImage glyphs[256];
};

// Null when no face can be opened.
Font* CreateTextFont(const char* szFace, int nPixels);

// The image of one Windows-1252 byte.
const GlyphImage& GetFontGlyph(Font* pFont, uint8_t bChar);

// The em height in pixels that a size in points has on a screen of nDpi
// dots per inch, rounded as the system's MulDiv does.
int ConvertPointsToPixels(int nPoints, int nDpi);

// One line of laid-out text: bytes [lStart, lEnd) of the text, lWidth pixels
// wide (trailing blanks left out).
struct TextLine
{
    int32_t lStart;
    int32_t lEnd;
    int32_t lWidth;
};

// Text after the prefix rule: without DT_NOPREFIX an ampersand marks the
// next character as underlined and "&&" stands for one ampersand.
struct PreparedText
{
    std::string bytes;
    std::vector<bool> underlined;  // empty when nothing is
};

void PrepareText(const char* szText, int32_t lLength, uint32_t dwFormat, PreparedText* pText);

// Breaks the text into lines: at line ends ("\r\n", "\n", "\r") always, and
// with DT_WORDBREAK at blanks so that each line fits lWidth; a word longer
// than the width is broken after the last character that fits.
void BreakTextLines(Font* pFont, const std::string& bytes, int32_t lWidth, uint32_t dwFormat,
                    std::vector<TextLine>* pLines);

// Height of the text laid out in a box lWidth wide.
int32_t MeasureTextHeight(Font* pFont, const char* szText, int32_t lLength, int32_t lWidth, uint32_t dwFormat);

// Draws laid-out lines from the box's top, each centred with DT_CENTER,
// everything cut at the box and at the surface. dwTextColour and
// dwBackColour are 0x00BBGGRR; lBackMode 2 (opaque) fills each line's cell
// with the background colour first, 1 (transparent) leaves it.
void DrawTextLines(Surface* pSurface, Font* pFont, const PreparedText& text, const std::vector<TextLine>& lines,
                   const TextRect& box, uint32_t dwFormat, uint32_t dwTextColour, uint32_t dwBackColour,
                   int32_t lBackMode);
