#include "platform/bmp_decoder.h"

#include <SDL.h>

#include <cstring>

bool DecodeBmpPicture(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight,
                      std::vector<uint8_t>* pBgra)
{
    if (!pData || nSize == 0 || nSize > static_cast<size_t>(INT32_MAX))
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
