// Hooks of the font layer for tests only. The game itself never calls these.
#pragma once
#include <cstdint>
#include <vector>

// Makes every later OpenFontFace of that family fail, as on a machine
// without any usable face; null lets every family open again.
void RefuseFontFamilyForTests(const char* szFamily);

struct FontFace;

// SDL_ttf's own picture of a whole line of UTF-8 text in the face, as
// coverage row by row, placed as our text layer places a line (row 0 the
// line's top, the baseline at the face's Windows ascent, as many rows as its
// line height) and column 0 the pen's start
// (for text whose first character does not reach left of the pen). False
// when it cannot be rendered.
bool RenderReferenceLineForTests(FontFace* pFace, const char* szUtf8, std::vector<uint8_t>* pCoverage, int* pWidth,
                                 int* pHeight);
