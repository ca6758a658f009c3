// A surface: a block of pixel memory at the display's depth (or, for image
// surfaces, always 32 bits), and the few pixel rules every drawing layer
// that writes into one needs.
//
// Pixel layouts in memory:
//   32 bits: bytes blue, green, red, and a fourth byte the display ignores
//            (a little-endian 0x00RRGGBB word);
//   24 bits: bytes blue, green, red;
//   16 bits: one little-endian word, red in bits 15-11, green 10-5, blue 4-0.
#pragma once
#include <cstdint>

#include "core/byte_order.h"

struct Surface
{
    int32_t lWidth;
    int32_t lHeight;
    int nBpp;          // 32, 24 or 16
    int32_t lPitch;    // bytes from one row to the next
    uint8_t* pPixels;  // row 0 first; owned by the surface
    // The rows written since the display last looked, [lMarkTop,
    // lMarkBottom) (none when equal): a present compares and sends only
    // these, so every routine that writes pixels marks what it wrote.
    int32_t lMarkTop;
    int32_t lMarkBottom;
};

inline int GetBytesPerPixel(int nBpp)
{
    return nBpp / 8;
}

inline uint8_t* GetSurfaceRow(Surface* pSurface, int32_t y)
{
    return pSurface->pPixels + static_cast<intptr_t>(y) * pSurface->lPitch;
}

inline const uint8_t* GetSurfaceRow(const Surface* pSurface, int32_t y)
{
    return pSurface->pPixels + static_cast<intptr_t>(y) * pSurface->lPitch;
}

inline uint8_t* GetSurfacePixelAddress(Surface* pSurface, int32_t x, int32_t y)
{
    return GetSurfaceRow(pSurface, y) + static_cast<intptr_t>(x) * GetBytesPerPixel(pSurface->nBpp);
}

inline const uint8_t* GetSurfacePixelAddress(const Surface* pSurface, int32_t x, int32_t y)
{
    return GetSurfaceRow(pSurface, y) + static_cast<intptr_t>(x) * GetBytesPerPixel(pSurface->nBpp);
}

// Adds the rows [lTop, lBottom), cut to the surface, to its marked rows.
inline void MarkSurfaceRows(Surface* pSurface, int32_t lTop, int32_t lBottom)
{
    if (lTop < 0)
        lTop = 0;
    if (lBottom > pSurface->lHeight)
        lBottom = pSurface->lHeight;
    if (lTop >= lBottom)
        return;
    if (pSurface->lMarkTop >= pSurface->lMarkBottom) {
        pSurface->lMarkTop = lTop;
        pSurface->lMarkBottom = lBottom;
        return;
    }
    if (lTop < pSurface->lMarkTop)
        pSurface->lMarkTop = lTop;
    if (lBottom > pSurface->lMarkBottom)
        pSurface->lMarkBottom = lBottom;
}

inline void ClearSurfaceMark(Surface* pSurface)
{
    pSurface->lMarkTop = 0;
    pSurface->lMarkBottom = 0;
}

// The band of rows [*pTop, *pBottom) within [lFrom, lTo) outside which two
// surfaces of the same size and depth hold the same bytes there; an empty
// band (*pTop == *pBottom) when those rows are equal throughout.
void FindChangedRows(const Surface* pA, const Surface* pB, int32_t lFrom, int32_t lTo, int32_t* pTop, int32_t* pBottom);

// An 8-bit colour triple as RGB565.
inline uint16_t PackRgb565(uint8_t bRed, uint8_t bGreen, uint8_t bBlue)
{
    return static_cast<uint16_t>(((bRed >> 3) << 11) | ((bGreen >> 2) << 5) | (bBlue >> 3));
}

// An 8-bit colour triple as the raw pixel value of a depth (what FillRect
// and the colour key compare against).
inline uint32_t PackPixel(int nBpp, uint8_t bRed, uint8_t bGreen, uint8_t bBlue)
{
    if (nBpp == 16)
        return PackRgb565(bRed, bGreen, bBlue);
    return (static_cast<uint32_t>(bRed) << 16) | (static_cast<uint32_t>(bGreen) << 8) | bBlue;
}

// The raw value of one pixel (at 32 bits the fourth byte is left out).
inline uint32_t ReadRawPixel(const uint8_t* p, int nBpp)
{
    if (nBpp == 16)
        return ReadLe16(p);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

// Writes a raw pixel value; at 32 bits the fourth byte is set to 0.
inline void WriteRawPixel(uint8_t* p, int nBpp, uint32_t dwPixel)
{
    if (nBpp == 16) {
        p[0] = static_cast<uint8_t>(dwPixel);
        p[1] = static_cast<uint8_t>(dwPixel >> 8);
        return;
    }
    p[0] = static_cast<uint8_t>(dwPixel);
    p[1] = static_cast<uint8_t>(dwPixel >> 8);
    p[2] = static_cast<uint8_t>(dwPixel >> 16);
    if (nBpp == 32)
        p[3] = 0;
}

// The 8-bit colour of one pixel; 16-bit channels are widened by repeating
// their top bits, so white stays 255.
inline void ReadPixelRgb(const uint8_t* p, int nBpp, uint8_t* pRed, uint8_t* pGreen, uint8_t* pBlue)
{
    if (nBpp == 16) {
        uint32_t w = ReadLe16(p);
        uint32_t r = (w >> 11) & 0x1F, g = (w >> 5) & 0x3F, b = w & 0x1F;
        *pRed = static_cast<uint8_t>((r << 3) | (r >> 2));
        *pGreen = static_cast<uint8_t>((g << 2) | (g >> 4));
        *pBlue = static_cast<uint8_t>((b << 3) | (b >> 2));
        return;
    }
    *pBlue = p[0];
    *pGreen = p[1];
    *pRed = p[2];
}

inline void WritePixelRgb(uint8_t* p, int nBpp, uint8_t bRed, uint8_t bGreen, uint8_t bBlue)
{
    WriteRawPixel(p, nBpp, PackPixel(nBpp, bRed, bGreen, bBlue));
}

// A new surface of that size and depth, pixels zeroed, rows a multiple of
// 4 bytes apart; null on a bad size or a memory shortage.
Surface* CreateSurface(int32_t lWidth, int32_t lHeight, int nBpp);
void DestroySurface(Surface* pSurface);
// The same for a surface record held elsewhere: gives it pixel memory, or
// frees that memory (the record stays, with no pixels).
bool AllocateSurfacePixels(Surface* pSurface, int32_t lWidth, int32_t lHeight, int nBpp);
void FreeSurfacePixels(Surface* pSurface);
