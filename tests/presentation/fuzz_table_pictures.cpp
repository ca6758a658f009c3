// The BMP and PCX readers of the table pictures. The first byte picks the
// format (bit 0) and the depth (bits 1-2); the rest is the file.
#include <cstddef>
#include <cstdint>

#include "presentation/surface.h"
#include "presentation/table_picture_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    int nFormat = (pData[0] & 1) ? TABLE_FORMAT_PCX : TABLE_FORMAT_BMP;
    const int DEPTHS[3] = {32, 24, 16};
    int nBpp = DEPTHS[(pData[0] >> 1) % 3];
    const uint8_t* pFile = pData + 1;
    size_t nFile = nSize - 1;
    int32_t w, h;
    if (!ReadTablePictureSize(nFormat, pFile, nFile, &w, &h))
        return 0;
    if (nFile < CountMinimumTablePictureBytes(nFormat, w, h))
        return 0;
    Surface* pSurface = CreateSurface(w, h, nBpp);
    if (!pSurface)
        return 0;
    DecodeTablePicture(nFormat, pFile, nFile, pSurface);
    DestroySurface(pSurface);
    return 0;
}
