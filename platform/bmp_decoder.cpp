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

bool DecodeBmpPicture(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight,
                      std::vector<uint8_t>* pBgra)
{
    if (!pData || nSize == 0 || nSize > static_cast<size_t>(INT32_MAX) || !IsSizePlausible(pData, nSize))
        return false;
    SDL_RWops* pStream = SDL_RWFromConstMem(pData, static_cast<int>(nSize));
    if (!pStream)
        return false;
    SDL_Surface* pLoaded = SDL_LoadBMP_RW(pStream, 1);
    if (!pLoaded)
        return false;
    // ARGB8888 is, in memory on this platform, bytes B, G, R, A.
    SDL_Surface* pConverted = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(pLoaded);
    if (!pConverted)
        return false;
    bool bOk = pConverted->w > 0 && pConverted->h > 0;
    if (bOk && SDL_LockSurface(pConverted) == 0) {
        size_t nRow = static_cast<size_t>(pConverted->w) * 4;
        pBgra->resize(nRow * static_cast<size_t>(pConverted->h));
        const uint8_t* pRows = static_cast<const uint8_t*>(pConverted->pixels);
        for (int y = 0; y < pConverted->h; ++y)
            memcpy(pBgra->data() + nRow * y, pRows + static_cast<size_t>(pConverted->pitch) * y, nRow);
        SDL_UnlockSurface(pConverted);
        *pWidth = pConverted->w;
        *pHeight = pConverted->h;
    } else {
        bOk = false;
    }
    SDL_FreeSurface(pConverted);
    return bOk;
}
