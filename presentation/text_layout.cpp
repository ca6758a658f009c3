#include "presentation/text_layout.h"

#include <algorithm>
#include <cstring>

#include "core/windows_1252.h"
#include "presentation/surface.h"

namespace {

// The Unicode character of a Windows-1252 byte (U+FFFD for the five the code
// page leaves unassigned).
uint32_t ConvertToCodePoint(uint8_t bChar)
{
    std::string utf8 = Convert1252ToUtf8(std::string(1, static_cast<char>(bChar)));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8.data());
    if (utf8.size() == 1)
        return p[0];
    if (utf8.size() == 2)
        return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    if (utf8.size() == 3)
        return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    return 0xFFFD;
}

inline uint8_t Blend(uint8_t bDst, uint8_t bSrc, uint32_t nAlpha)
{
    return static_cast<uint8_t>((bDst * (255 - nAlpha) + bSrc * nAlpha + 127) / 255);
}

struct Clip
{
    int32_t lLeft, lTop, lRight, lBottom;
};

template <int BPP>
void PutCoverage(Surface* pSurface, int32_t x, int32_t y, uint32_t nAlpha, uint8_t bRed, uint8_t bGreen, uint8_t bBlue)
{
    uint8_t* p = GetSurfacePixelAddress(pSurface, x, y);
    if constexpr (BPP == 16) {
        uint8_t r, g, b;
        if (nAlpha >= 255) {
            r = bRed, g = bGreen, b = bBlue;
        } else {
            ReadPixelRgb(p, 16, &r, &g, &b);
            r = Blend(r, bRed, nAlpha);
            g = Blend(g, bGreen, nAlpha);
            b = Blend(b, bBlue, nAlpha);
        }
        WritePixelRgb(p, 16, r, g, b);
    } else {
        // Bytes blue, green, red; the fourth byte at 32 bits is left alone.
        if (nAlpha >= 255) {
            p[0] = bBlue;
            p[1] = bGreen;
            p[2] = bRed;
        } else {
            p[0] = Blend(p[0], bBlue, nAlpha);
            p[1] = Blend(p[1], bGreen, nAlpha);
            p[2] = Blend(p[2], bRed, nAlpha);
        }
    }
}

template <int BPP>
void DrawGlyph(Surface* pSurface, const GlyphImage& glyph, int32_t xPen, int32_t yLine, const Clip& clip, uint8_t bRed,
               uint8_t bGreen, uint8_t bBlue)
{
    int32_t x0 = xPen + glyph.nLeft, y0 = yLine + glyph.nTop;
    int32_t xFrom = std::max(x0, clip.lLeft), xTo = std::min(x0 + glyph.nWidth, clip.lRight);
    int32_t yFrom = std::max(y0, clip.lTop), yTo = std::min(y0 + glyph.nHeight, clip.lBottom);
    for (int32_t y = yFrom; y < yTo; ++y) {
        const uint8_t* pCover = glyph.coverage.data() + static_cast<size_t>(y - y0) * glyph.nWidth;
        for (int32_t x = xFrom; x < xTo; ++x) {
            uint32_t nAlpha = pCover[x - x0];
            if (nAlpha)
                PutCoverage<BPP>(pSurface, x, y, nAlpha, bRed, bGreen, bBlue);
        }
    }
}

template <int BPP>
void FillCell(Surface* pSurface, int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom, const Clip& clip,
              uint8_t bRed, uint8_t bGreen, uint8_t bBlue)
{
    for (int32_t y = std::max(lTop, clip.lTop); y < std::min(lBottom, clip.lBottom); ++y)
        for (int32_t x = std::max(lLeft, clip.lLeft); x < std::min(lRight, clip.lRight); ++x)
            PutCoverage<BPP>(pSurface, x, y, 255, bRed, bGreen, bBlue);
}

template <int BPP>
void DrawLinesAt(Surface* pSurface, Font* pFont, const PreparedText& text, const std::vector<TextLine>& lines,
                 const TextRect& box, uint32_t dwFormat, uint32_t dwTextColour, uint32_t dwBackColour,
                 int32_t lBackMode, const Clip& clip)
{
    uint8_t bRed = static_cast<uint8_t>(dwTextColour), bGreen = static_cast<uint8_t>(dwTextColour >> 8),
            bBlue = static_cast<uint8_t>(dwTextColour >> 16);
    int32_t lBoxWidth = box.lRight - box.lLeft;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        int32_t yLine = box.lTop + static_cast<int32_t>(i) * pFont->nLineHeight;
        if (yLine >= clip.lBottom)
            break;
        if (yLine + pFont->nLineHeight <= clip.lTop)
            continue;
        int32_t x = box.lLeft;
        if (dwFormat & DT_CENTER)
            x += (lBoxWidth - line.lWidth) / 2;
        if (lBackMode == BACK_OPAQUE)
            FillCell<BPP>(pSurface, x, yLine, x + line.lWidth, yLine + pFont->nLineHeight, clip,
                          static_cast<uint8_t>(dwBackColour), static_cast<uint8_t>(dwBackColour >> 8),
                          static_cast<uint8_t>(dwBackColour >> 16));
        for (int32_t k = line.lStart; k < line.lEnd; ++k) {
            const GlyphImage& glyph = GetFontGlyph(pFont, static_cast<uint8_t>(text.bytes[k]));
            DrawGlyph<BPP>(pSurface, glyph, x, yLine, clip, bRed, bGreen, bBlue);
            if (!text.underlined.empty() && text.underlined[k]) {
                int32_t yUnder = yLine + pFont->nAscent + 1;
                FillCell<BPP>(pSurface, x, yUnder, x + glyph.nAdvance, yUnder + 1, clip, bRed, bGreen, bBlue);
            }
            x += glyph.nAdvance;
        }
    }
}

}  // namespace

Font* CreateTextFont(const char* szFace, int nPixels)
{
    FontFace* pFace = OpenFontFace(szFace, nPixels);
    if (!pFace)
        return nullptr;
    Font* pFont = new Font;
    pFont->pFace = pFace;
    pFont->nAscent = GetFontAscent(pFace);
    pFont->nLineHeight = GetFontLineHeight(pFace);
    for (int i = 0; i < 256; ++i)
        pFont->bCached[i] = false;
    return pFont;
}

const GlyphImage& GetFontGlyph(Font* pFont, uint8_t bChar)
{
    if (!pFont->bCached[bChar]) {
        RenderGlyph(pFont->pFace, ConvertToCodePoint(bChar), &pFont->glyphs[bChar]);
        pFont->bCached[bChar] = true;
    }
    return pFont->glyphs[bChar];
}

int ConvertPointsToPixels(int nPoints, int nDpi)
{
    // MulDiv(nPoints, nDpi, 72): the product divided with rounding half away
    // from zero.
    int64_t llProduct = static_cast<int64_t>(nPoints) * nDpi;
    int64_t llHalf = 36;
    return static_cast<int>(llProduct >= 0 ? (llProduct + llHalf) / 72 : (llProduct - llHalf) / 72);
}

void PrepareText(const char* szText, int32_t lLength, uint32_t dwFormat, PreparedText* pText)
{
    pText->bytes.clear();
    pText->underlined.clear();
    if (!szText)
        return;
    size_t nLength = lLength < 0 ? strlen(szText) : static_cast<size_t>(lLength);
    if (dwFormat & DT_NOPREFIX) {
        pText->bytes.assign(szText, nLength);
        return;
    }
    std::vector<bool> underlined;
    bool bAny = false;
    for (size_t i = 0; i < nLength; ++i) {
        char c = szText[i];
        bool bMark = false;
        if (c == '&' && i + 1 < nLength) {
            c = szText[++i];
            bMark = c != '&';
        } else if (c == '&') {
            continue;
        }
        pText->bytes.push_back(c);
        underlined.push_back(bMark);
        bAny = bAny || bMark;
    }
    if (bAny)
        pText->underlined = std::move(underlined);
}

void BreakTextLines(Font* pFont, const std::string& bytes, int32_t lWidth, uint32_t dwFormat,
                    std::vector<TextLine>* pLines)
{
    pLines->clear();
    const int32_t lLength = static_cast<int32_t>(bytes.size());
    auto Advance = [&](int32_t k) { return GetFontGlyph(pFont, static_cast<uint8_t>(bytes[k])).nAdvance; };
    auto Emit = [&](int32_t lStart, int32_t lEnd) {
        int32_t lTrimmed = lEnd;
        while (lTrimmed > lStart && bytes[lTrimmed - 1] == ' ')
            --lTrimmed;
        int32_t w = 0;
        for (int32_t k = lStart; k < lTrimmed; ++k)
            w += Advance(k);
        pLines->push_back({lStart, lTrimmed, w});
    };
    int32_t lPos = 0;
    while (lPos < lLength) {
        int32_t lHardEnd = lPos;
        while (lHardEnd < lLength && bytes[lHardEnd] != '\n' && bytes[lHardEnd] != '\r')
            ++lHardEnd;
        int32_t lSegment = lPos;
        if (!(dwFormat & DT_WORDBREAK) || lSegment == lHardEnd) {
            Emit(lSegment, lHardEnd);
        } else {
            while (lSegment < lHardEnd) {
                int32_t w = 0, lSpace = -1, lBreak = lHardEnd;
                for (int32_t k = lSegment; k < lHardEnd; ++k) {
                    if (bytes[k] == ' ') {
                        lSpace = k;  // a blank may hang past the edge
                        w += Advance(k);
                        continue;
                    }
                    if (w + Advance(k) > lWidth) {
                        lBreak = lSpace >= lSegment ? lSpace : std::max(k, lSegment + 1);
                        break;
                    }
                    w += Advance(k);
                }
                Emit(lSegment, lBreak);
                lSegment = lBreak;
                while (lSegment < lHardEnd && bytes[lSegment] == ' ' && lBreak < lHardEnd)
                    ++lSegment;
            }
        }
        if (lHardEnd >= lLength)
            break;
        lPos = lHardEnd + ((bytes[lHardEnd] == '\r' && lHardEnd + 1 < lLength && bytes[lHardEnd + 1] == '\n') ? 2 : 1);
    }
}

int32_t MeasureTextHeight(Font* pFont, const char* szText, int32_t lLength, int32_t lWidth, uint32_t dwFormat)
{
    if (!pFont)
        return 0;
    PreparedText text;
    PrepareText(szText, lLength, dwFormat, &text);
    std::vector<TextLine> lines;
    BreakTextLines(pFont, text.bytes, lWidth, dwFormat, &lines);
    return static_cast<int32_t>(lines.size()) * pFont->nLineHeight;
}

void DrawTextLines(Surface* pSurface, Font* pFont, const PreparedText& text, const std::vector<TextLine>& lines,
                   const TextRect& box, uint32_t dwFormat, uint32_t dwTextColour, uint32_t dwBackColour,
                   int32_t lBackMode)
{
    if (!pSurface || !pSurface->pPixels || !pFont)
        return;
    Clip clip{std::max(box.lLeft, 0), std::max(box.lTop, 0), std::min(box.lRight, pSurface->lWidth),
              std::min(box.lBottom, pSurface->lHeight)};
    if (clip.lLeft >= clip.lRight || clip.lTop >= clip.lBottom)
        return;
    MarkSurfaceRows(pSurface, clip.lTop, clip.lBottom);
    switch (pSurface->nBpp) {
    case 32:
        DrawLinesAt<32>(pSurface, pFont, text, lines, box, dwFormat, dwTextColour, dwBackColour, lBackMode, clip);
        break;
    case 24:
        DrawLinesAt<24>(pSurface, pFont, text, lines, box, dwFormat, dwTextColour, dwBackColour, lBackMode, clip);
        break;
    case 16:
        DrawLinesAt<16>(pSurface, pFont, text, lines, box, dwFormat, dwTextColour, dwBackColour, lBackMode, clip);
        break;
    default: break;
    }
}
