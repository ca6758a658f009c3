#include "presentation/tga_reader.h"

#include <cstring>

#include "core/byte_order.h"

namespace {

const uint8_t TYPE_UNCOMPRESSED = 2;
const uint8_t TYPE_RUN_LENGTH = 10;

// Bytes 0-11 of an accepted header: all zero but the image type.
uint8_t ReadHeaderType(const uint8_t* pData)
{
    for (int i = 0; i < 12; ++i) {
        if (i != 2 && pData[i] != 0)
            return 0;
    }
    return pData[2] == TYPE_UNCOMPRESSED || pData[2] == TYPE_RUN_LENGTH ? pData[2] : 0;
}

// Where a picture row of the file lands: row 0 at the bottom.
uint8_t* FindTargetRow(uint8_t* pTarget, int32_t lPitch, int32_t lHeight, int32_t lRow)
{
    return pTarget + static_cast<size_t>(lHeight - 1 - lRow) * static_cast<size_t>(lPitch);
}

}  // namespace

bool ReadTgaSize(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight)
{
    if (!pData || nSize < TGA_HEADER_BYTES)
        return false;
    if (pData[16] != 32 || ReadHeaderType(pData) == 0)
        return false;
    int32_t lWidth = ReadLe16(pData + 12), lHeight = ReadLe16(pData + 14);
    if (lWidth == 0 || lHeight == 0)
        return false;
    *pWidth = lWidth;
    *pHeight = lHeight;
    return true;
}

bool IsTgaSizePlausible(const uint8_t* pData, size_t nSize, int32_t lWidth, int32_t lHeight)
{
    size_t nPixels = static_cast<size_t>(lWidth) * static_cast<size_t>(lHeight);
    size_t nBody = nSize - TGA_HEADER_BYTES;
    if (ReadHeaderType(pData) == TYPE_UNCOMPRESSED)
        return nBody / 4 >= nPixels;
    return (nBody / 5 + 1) * 128 >= nPixels;
}

bool DecodeTgaPixels(const uint8_t* pData, size_t nSize, uint8_t* pTarget, int32_t lPitch)
{
    int32_t lWidth, lHeight;
    if (!ReadTgaSize(pData, nSize, &lWidth, &lHeight))
        return false;
    size_t nRowBytes = static_cast<size_t>(lWidth) * 4;
    size_t nPixels = static_cast<size_t>(lWidth) * static_cast<size_t>(lHeight);
    const uint8_t* p = pData + TGA_HEADER_BYTES;
    const uint8_t* pEnd = pData + nSize;
    if (ReadHeaderType(pData) == TYPE_UNCOMPRESSED) {
        if (static_cast<size_t>(pEnd - p) / 4 < nPixels)
            return false;
        for (int32_t row = 0; row < lHeight; ++row, p += nRowBytes)
            memcpy(FindTargetRow(pTarget, lPitch, lHeight, row), p, nRowBytes);
        return true;
    }
    // Run-length packets: a count byte, then one pixel repeated or a list
    // of pixels. Packets may cross rows; one that overruns the picture
    // refuses the file.
    size_t nDone = 0;
    int32_t lRow = 0, lColumn = 0;
    uint8_t* pRow = FindTargetRow(pTarget, lPitch, lHeight, 0);
    while (nDone < nPixels) {
        if (p >= pEnd)
            return false;
        uint8_t c = *p++;
        bool bRun = c >= 128;
        size_t nCount = bRun ? static_cast<size_t>(c) - 127 : static_cast<size_t>(c) + 1;
        if (nCount > nPixels - nDone)
            return false;
        if (static_cast<size_t>(pEnd - p) < (bRun ? 4 : nCount * 4))
            return false;
        for (size_t k = 0; k < nCount; ++k) {
            memcpy(pRow + static_cast<size_t>(lColumn) * 4, p, 4);
            if (!bRun)
                p += 4;
            if (++lColumn == lWidth) {
                lColumn = 0;
                if (++lRow < lHeight)
                    pRow = FindTargetRow(pTarget, lPitch, lHeight, lRow);
            }
        }
        if (bRun)
            p += 4;
        nDone += nCount;
    }
    return true;
}
