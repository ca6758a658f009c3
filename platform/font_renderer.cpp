#include "platform/font_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/font_face.h"

namespace {

std::vector<std::string> registered;

bool StartFontLibraries()
{
    static bool bStarted = false;
    static bool bOk = false;
    if (!bStarted) {
        bStarted = true;
        bOk = FcInit() && (TTF_WasInit() || TTF_Init() == 0);
    }
    return bOk;
}

// The file's full path, so that a registration outlives a change of the
// working directory; empty when there is no such file.
std::string MakeAbsoluteFontPath(const char* szPath)
{
    std::string path = MapPath(szPath);
    char* szReal = realpath(path.c_str(), nullptr);
    if (!szReal)
        return std::string();
    std::string real = szReal;
    free(szReal);
    return real;
}

uint16_t ReadBigEndian16(const std::vector<uint8_t>& data, size_t n)
{
    return static_cast<uint16_t>(data[n] << 8 | data[n + 1]);
}
uint32_t ReadBigEndian32(const std::vector<uint8_t>& data, size_t n)
{
    return static_cast<uint32_t>(ReadBigEndian16(data, n)) << 16 | ReadBigEndian16(data, n + 2);
}

// Where a table of the face starts in the file, or 0 when it has none.
size_t FindFontTable(const std::vector<uint8_t>& data, int nIndex, const char* szTag, size_t nNeeded)
{
    size_t nFace = 0;
    if (data.size() >= 12 && memcmp(data.data(), "ttcf", 4) == 0) {
        uint32_t lFaces = ReadBigEndian32(data, 8);
        if (nIndex < 0 || static_cast<uint32_t>(nIndex) >= lFaces || data.size() < 16 + 4 * (size_t)nIndex)
            return 0;
        nFace = ReadBigEndian32(data, 12 + 4 * static_cast<size_t>(nIndex));
    }
    if (data.size() < nFace + 12)
        return 0;
    uint16_t wTables = ReadBigEndian16(data, nFace + 4);
    for (size_t i = 0; i < wTables; ++i) {
        size_t nRecord = nFace + 12 + 16 * i;
        if (data.size() < nRecord + 16)
            return 0;
        if (memcmp(&data[nRecord], szTag, 4) != 0)
            continue;
        size_t nOffset = ReadBigEndian32(data, nRecord + 8);
        size_t nLength = ReadBigEndian32(data, nRecord + 12);
        if (nLength < nNeeded || nOffset == 0 || data.size() < nOffset + nNeeded)
            return 0;
        return nOffset;
    }
    return 0;
}

// The Windows ascent and descent (usWinAscent, usWinDescent of the OS/2
// table) at an em of nPixels, each rounded to whole pixels as GDI does.
bool ReadWindowsLineMetrics(const char* szFile, int nIndex, int nPixels, int* pAscent, int* pDescent)
{
    const size_t HEAD_UNITS_PER_EM = 18, OS2_WIN_ASCENT = 74, OS2_WIN_DESCENT = 76;
    std::vector<uint8_t> data;
    if (!ReadWholeFile(szFile, &data))
        return false;
    size_t nHead = FindFontTable(data, nIndex, "head", HEAD_UNITS_PER_EM + 2);
    size_t nOs2 = FindFontTable(data, nIndex, "OS/2", OS2_WIN_DESCENT + 2);
    if (!nHead || !nOs2)
        return false;
    uint16_t wUnitsPerEm = ReadBigEndian16(data, nHead + HEAD_UNITS_PER_EM);
    if (wUnitsPerEm == 0)
        return false;
    uint16_t wWinAscent = ReadBigEndian16(data, nOs2 + OS2_WIN_ASCENT);
    uint16_t wWinDescent = ReadBigEndian16(data, nOs2 + OS2_WIN_DESCENT);
    *pAscent = static_cast<int>((static_cast<long>(wWinAscent) * nPixels * 2 + wUnitsPerEm) / (2 * wUnitsPerEm));
    *pDescent = static_cast<int>((static_cast<long>(wWinDescent) * nPixels * 2 + wUnitsPerEm) / (2 * wUnitsPerEm));
    return true;
}

}  // namespace

bool TakeCoverage(SDL_Surface* pRendered, std::vector<uint8_t>* pCoverage, int* pWidth, int* pHeight)
{
    if (!pRendered)
        return false;
    SDL_Surface* pArgb = SDL_ConvertSurfaceFormat(pRendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(pRendered);
    if (!pArgb)
        return false;
    *pWidth = pArgb->w;
    *pHeight = pArgb->h;
    pCoverage->assign(static_cast<size_t>(pArgb->w) * pArgb->h, 0);
    SDL_LockSurface(pArgb);
    for (int y = 0; y < pArgb->h; ++y) {
        const uint32_t* pRow =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pArgb->pixels) + y * pArgb->pitch);
        for (int x = 0; x < pArgb->w; ++x)
            (*pCoverage)[static_cast<size_t>(y) * pArgb->w + x] = static_cast<uint8_t>(pRow[x] >> 24);
    }
    SDL_UnlockSurface(pArgb);
    SDL_FreeSurface(pArgb);
    return true;
}

bool RegisterApplicationFont(const char* szPath)
{
    if (!szPath || !StartFontLibraries())
        return false;
    std::string path = MakeAbsoluteFontPath(szPath);
    if (path.empty())
        return false;
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str())))
        return false;
    registered.push_back(path);
    return true;
}

void UnregisterApplicationFont(const char* szPath)
{
    if (!szPath)
        return;
    std::string path = MakeAbsoluteFontPath(szPath);
    auto it = std::find(registered.begin(), registered.end(), path);
    if (it == registered.end())
        return;
    registered.erase(it);
    // Fontconfig only forgets all application fonts at once: put back the
    // others.
    FcConfig* pConfig = FcConfigGetCurrent();
    FcConfigAppFontClear(pConfig);
    for (const std::string& other : registered)
        FcConfigAppFontAddFile(pConfig, reinterpret_cast<const FcChar8*>(other.c_str()));
}

FontFace* OpenSystemFontFace(const char* szFamily, int nPixels)
{
    if (!szFamily || nPixels <= 0 || !StartFontLibraries())
        return nullptr;
    FcConfig* pConfig = FcConfigGetCurrent();
    FcPattern* pPattern = FcPatternCreate();
    if (!pPattern)
        return nullptr;
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(szFamily));
    FcPatternAddInteger(pPattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pPattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pPattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pPattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(pConfig, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    FcPattern* pMatch = FcFontMatch(pConfig, pPattern, &result);
    FcPatternDestroy(pPattern);
    if (!pMatch)
        return nullptr;
    FcChar8* szFile = nullptr;
    FcChar8* szMatchedFamily = nullptr;
    int nIndex = 0;
    FontFace* pFace = nullptr;
    if (FcPatternGetString(pMatch, FC_FILE, 0, &szFile) == FcResultMatch) {
        FcPatternGetInteger(pMatch, FC_INDEX, 0, &nIndex);
        FcPatternGetString(pMatch, FC_FAMILY, 0, &szMatchedFamily);
        // At SDL_ttf's 72 dots per inch a point is a pixel: the size asked
        // for is the em height.
        TTF_Font* pFont = TTF_OpenFontIndex(reinterpret_cast<const char*>(szFile), nPixels, nIndex);
        if (pFont) {
            TTF_SetFontHinting(pFont, TTF_HINTING_NORMAL);
            TTF_SetFontKerning(pFont, 0);
            int nAscent = TTF_FontAscent(pFont), nDescent = TTF_FontHeight(pFont) - nAscent;
            // A face without the Windows metrics keeps SDL_ttf's own.
            ReadWindowsLineMetrics(reinterpret_cast<const char*>(szFile), nIndex, nPixels, &nAscent, &nDescent);
            pFace = new FontFace{pFont,
                                 reinterpret_cast<const char*>(szFile),
                                 szMatchedFamily ? reinterpret_cast<const char*>(szMatchedFamily) : "",
                                 nAscent,
                                 nAscent + nDescent,
                                 nAscent - TTF_FontAscent(pFont)};
        }
    }
    FcPatternDestroy(pMatch);
    return pFace;
}

void CloseFontFace(FontFace* pFace)
{
    if (!pFace)
        return;
    TTF_CloseFont(pFace->pFont);
    delete pFace;
}

std::string GetFontFaceFile(const FontFace* pFace)
{
    return pFace->szFile;
}
std::string GetFontFaceFamily(const FontFace* pFace)
{
    return pFace->szFamily;
}

int GetFontAscent(const FontFace* pFace)
{
    return pFace->nAscent;
}
int GetFontLineHeight(const FontFace* pFace)
{
    return pFace->nLineHeight;
}

bool RenderGlyph(FontFace* pFace, uint32_t lCodePoint, GlyphImage* pGlyph)
{
    *pGlyph = GlyphImage{0, 0, 0, 0, 0, {}};
    int nMinX = 0, nMaxX = 0, nMinY = 0, nMaxY = 0, nAdvance = 0;
    if (TTF_GlyphMetrics32(pFace->pFont, lCodePoint, &nMinX, &nMaxX, &nMinY, &nMaxY, &nAdvance) != 0)
        return false;
    pGlyph->nAdvance = nAdvance;
    bool bProvided = TTF_GlyphIsProvided32(pFace->pFont, lCodePoint) != 0;
    SDL_Color white = {255, 255, 255, 255};
    std::vector<uint8_t> picture;
    int nW = 0, nH = 0;
    if (!TakeCoverage(TTF_RenderGlyph32_Blended(pFace->pFont, lCodePoint, white), &picture, &nW, &nH))
        return bProvided;  // a blank such as the space has no picture
    // The tight box of the covered pixels, placed where it lies in the
    // rendered picture: SDL_ttf draws a glyph as a one-character line, row 0
    // the line's top and the pen moved right by any negative left bearing.
    // The metric box can hold empty edge columns, so it would misplace the
    // ink by a pixel.
    auto ReadAlpha = [&](int x, int y) { return picture[static_cast<size_t>(y) * nW + x]; };
    int x0 = nW, x1 = -1, y0 = nH, y1 = -1;
    for (int y = 0; y < nH; ++y) {
        for (int x = 0; x < nW; ++x) {
            if (ReadAlpha(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 >= 0) {
        pGlyph->nWidth = x1 - x0 + 1;
        pGlyph->nHeight = y1 - y0 + 1;
        pGlyph->nLeft = x0 + std::min(nMinX, 0);
        pGlyph->nTop = y0 + pFace->nShift;
        pGlyph->coverage.resize(static_cast<size_t>(pGlyph->nWidth) * pGlyph->nHeight);
        for (int y = 0; y < pGlyph->nHeight; ++y)
            for (int x = 0; x < pGlyph->nWidth; ++x)
                pGlyph->coverage[static_cast<size_t>(y) * pGlyph->nWidth + x] = ReadAlpha(x0 + x, y0 + y);
    }
    return bProvided;
}
