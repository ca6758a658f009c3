// The font layer's face, for the machine room's font alternatives (the
// layers above see only platform/font_renderer.h).
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

struct FontFace
{
    TTF_Font* pFont;
    std::string szFile;
    std::string szFamily;
    // The line as Windows lays it out: the baseline at the face's Windows
    // ascent, lines its Windows ascent plus descent apart. nShift moves
    // SDL_ttf's pictures (baseline at its own ascent) onto that baseline.
    int nAscent;
    int nLineHeight;
    int nShift;
};

// The face fontconfig chooses for the family, as OpenFontFace
// (platform/font_renderer.h) opens it on the machine.
FontFace* OpenSystemFontFace(const char* szFamily, int nPixels);

// The coverage (alpha) of a picture SDL_ttf rendered, row by row; the
// picture is freed. False when there is none or it cannot be read.
bool TakeCoverage(SDL_Surface* pRendered, std::vector<uint8_t>* pCoverage, int* pWidth, int* pHeight);
