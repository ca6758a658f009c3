// TrueType faces found by family name through fontconfig (with its usual
// substitutions, so "Arial" gets the installed metric-compatible face),
// application font files registered for the run, and antialiased glyph
// images rendered with SDL2_ttf.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FontFace;

// Makes the face in the file available by its family name for this run;
// false when fontconfig cannot read it.
bool RegisterApplicationFont(const char* szPath);
// Takes it away again (a file never registered is no error).
void UnregisterApplicationFont(const char* szPath);

// The face fontconfig chooses for the family, regular weight, upright, at an
// em height of nPixels. Null when no face can be opened at all. The machine
// room's (room/real, room/virtual).
FontFace* OpenFontFace(const char* szFamily, int nPixels);
void CloseFontFace(FontFace* pFace);

// The file and family of the face that was chosen.
std::string GetFontFaceFile(const FontFace* pFace);
std::string GetFontFaceFamily(const FontFace* pFace);

// Pixels from a line's top to its baseline, and from one line to the next.
int GetFontAscent(const FontFace* pFace);
int GetFontLineHeight(const FontFace* pFace);

// One character's coverage (0 transparent to 255 solid), placed relative to
// the pen: nLeft columns right of it, nTop rows below the line's top.
struct GlyphImage
{
    int nAdvance;
    int nLeft;
    int nTop;
    int nWidth;
    int nHeight;
    std::vector<uint8_t> coverage;  // nWidth x nHeight, row by row
};

// False when the face has no way to draw the character (the image is then
// empty with the advance of the face's missing-glyph box, if any).
bool RenderGlyph(FontFace* pFace, uint32_t lCodePoint, GlyphImage* pGlyph);
