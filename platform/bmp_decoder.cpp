#include "platform/bmp_decoder.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "core/byte_order.h"

namespace {

// Larger than any picture of the machine.
const int64_t MAX_SIDE = 32768;
// Even run-length pixels take some bytes: a picture claiming far more
// pixels than its file could hold is refused before the decoder makes a
// surface of that size.
const int64_t MAX_PIXELS_PER_BYTE = 256;

bool IsSizePlausible(const uint8_t* pData, size_t nSize)
{
    if (nSize < 26 || pData[0] != 'B' || pData[1] != 'M')
        return false;
    auto word = [pData](size_t n) { return static_cast<int64_t>(ReadLe16(pData + n)); };
    auto dword = [pData](size_t n) { return static_cast<int64_t>(ReadLeSigned32(pData + n)); };
    int64_t llHeaderSize = dword(14);
    int64_t w, h;
    if (llHeaderSize == 12) {
        w = word(18);
        h = word(20);
    } else {
        w = dword(18);
        h = std::llabs(dword(22));
    }
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE)
        return false;
    return w * h <= MAX_PIXELS_PER_BYTE * static_cast<int64_t>(nSize);
}

}  // namespace

struct BmpPicture
{
    SDL_Surface* pLoaded;
};

BmpPicture* OpenBmpPicture(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight)
{
    if (!pData || nSize == 0 || nSize > static_cast<size_t>(INT32_MAX) || !IsSizePlausible(pData, nSize))
        return nullptr;
    SDL_RWops* pStream = SDL_RWFromConstMem(pData, static_cast<int>(nSize));
    if (!pStream)
        return nullptr;
    SDL_Surface* pLoaded = SDL_LoadBMP_RW(pStream, 1);
    if (!pLoaded)
        return nullptr;
    if (pLoaded->w <= 0 || pLoaded->h <= 0) {
        SDL_FreeSurface(pLoaded);
        return nullptr;
    }
    *pWidth = pLoaded->w;
    *pHeight = pLoaded->h;
    return new BmpPicture{pLoaded};
}

bool CopyBmpPixels(BmpPicture* pPicture, uint8_t* pBgra, int32_t lPitch)
{
    if (!pPicture || !pBgra)
        return false;
    SDL_Surface* pLoaded = pPicture->pLoaded;
    // ARGB8888 is, in memory on this platform, bytes B, G, R, A.
    if (!SDL_ISPIXELFORMAT_INDEXED(pLoaded->format->format) && SDL_LockSurface(pLoaded) == 0) {
        // Straight from the file's pixels; 255 alpha where it has none.
        bool bOk = SDL_ConvertPixels(pLoaded->w, pLoaded->h, pLoaded->format->format, pLoaded->pixels, pLoaded->pitch,
                                     SDL_PIXELFORMAT_ARGB8888, pBgra, lPitch) == 0;
        SDL_UnlockSurface(pLoaded);
        if (bOk)
            return true;
    }
    // A palette picture goes through a converted copy.
    SDL_Surface* pConverted = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!pConverted)
        return false;
    bool bOk = SDL_LockSurface(pConverted) == 0;
    if (bOk) {
        size_t nRow = static_cast<size_t>(pConverted->w) * 4;
        const uint8_t* pRows = static_cast<const uint8_t*>(pConverted->pixels);
        for (int y = 0; y < pConverted->h; ++y)
            memcpy(pBgra + static_cast<size_t>(lPitch) * y, pRows + static_cast<size_t>(pConverted->pitch) * y, nRow);
        SDL_UnlockSurface(pConverted);
    }
    SDL_FreeSurface(pConverted);
    return bOk;
}

void CloseBmpPicture(BmpPicture* pPicture)
{
    if (!pPicture)
        return;
    SDL_FreeSurface(pPicture->pLoaded);
    delete pPicture;
}

bool DecodeBmpPicture(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight,
                      std::vector<uint8_t>* pBgra)
{
    int32_t w, h;
    BmpPicture* pPicture = OpenBmpPicture(pData, nSize, &w, &h);
    if (!pPicture)
        return false;
    pBgra->resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    bool bOk = CopyBmpPixels(pPicture, pBgra->data(), w * 4);
    CloseBmpPicture(pPicture);
    if (bOk) {
        *pWidth = w;
        *pHeight = h;
    }
    return bOk;
}
