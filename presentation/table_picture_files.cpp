#include "presentation/table_picture_files.h"

#include <vector>

#include "core/byte_order.h"

namespace {

bool ReadBmpSize(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight)
{
    if (nSize < BMP_HEADER_BYTES || pData[0] != 'B' || pData[1] != 'M')
        return false;
    // The information header follows the 14-byte file header; the rows
    // count upwards from the bottom, so the height must be positive.
    int32_t lWidth = ReadLeSigned32(pData + 18);
    int32_t lHeight = ReadLeSigned32(pData + 22);
    if (lWidth <= 0 || lHeight <= 0)
        return false;
    *pWidth = lWidth;
    *pHeight = lHeight;
    return true;
}

bool ReadPcxSize(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight)
{
    if (nSize < PCX_HEADER_BYTES || pData[0] != 10 || pData[1] != 5 || pData[2] != 1 || pData[3] != 8)
        return false;
    int32_t lWidth = ReadLe16(pData + 66);
    int32_t lHeight = static_cast<int32_t>(ReadLe16(pData + 10)) - static_cast<int32_t>(ReadLe16(pData + 6)) + 1;
    if (lWidth <= 0 || lHeight <= 0)
        return false;
    *pWidth = lWidth;
    *pHeight = lHeight;
    return true;
}

bool DecodeBmp(const uint8_t* pData, size_t nSize, Surface* pTarget)
{
    int32_t lWidth, lHeight;
    if (!ReadBmpSize(pData, nSize, &lWidth, &lHeight))
        return false;
    if (lWidth != pTarget->lWidth || lHeight != pTarget->lHeight)
        return false;
    // Pixels follow the headers, 3 bytes a pixel, rows padded to 4 bytes.
    size_t nRow = (static_cast<size_t>(lWidth) * 3 + 3) & ~static_cast<size_t>(3);
    if ((nSize - BMP_HEADER_BYTES) / nRow < static_cast<size_t>(lHeight))
        return false;
    const uint8_t* pRow = pData + BMP_HEADER_BYTES;
    int nBpp = pTarget->nBpp;
    int nBytes = GetBytesPerPixel(nBpp);
    for (int32_t row = 0; row < lHeight; ++row, pRow += nRow) {
        // The file's first row is the picture's bottom row.
        uint8_t* q = GetSurfaceRow(pTarget, lHeight - 1 - row);
        const uint8_t* p = pRow;
        for (int32_t x = 0; x < lWidth; ++x, p += 3, q += nBytes) {
            if (nBpp == 16) {
                uint16_t w = PackRgb565(p[2], p[1], p[0]);
                q[0] = static_cast<uint8_t>(w);
                q[1] = static_cast<uint8_t>(w >> 8);
            } else {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        }
    }
    return true;
}

bool DecodePcx(const uint8_t* pData, size_t nSize, Surface* pTarget)
{
    int32_t lWidth, lHeight;
    if (!ReadPcxSize(pData, nSize, &lWidth, &lHeight))
        return false;
    if (lWidth != pTarget->lWidth || lHeight != pTarget->lHeight)
        return false;
    // Each scan line is a line of red values, then green, then blue. A run
    // that goes on past the end of a line carries on into the next one, as
    // the values are one stream; a run past the last line is cut.
    size_t nLine = static_cast<size_t>(lWidth) * 3;
    std::vector<uint8_t> line(nLine);
    size_t nAt = PCX_HEADER_BYTES;
    uint8_t bRunValue = 0;
    size_t nRunLeft = 0;
    int nBpp = pTarget->nBpp;
    int nBytes = GetBytesPerPixel(nBpp);
    for (int32_t y = 0; y < lHeight; ++y) {
        size_t i = 0;
        while (i < nLine) {
            if (nRunLeft > 0) {
                size_t n = nLine - i < nRunLeft ? nLine - i : nRunLeft;
                for (size_t k = 0; k < n; ++k)
                    line[i + k] = bRunValue;
                i += n;
                nRunLeft -= n;
                continue;
            }
            if (nAt >= nSize)
                return false;
            uint8_t c = pData[nAt++];
            if (c >= 0xC0) {
                if (nAt >= nSize)
                    return false;
                nRunLeft = c & 0x3F;
                bRunValue = pData[nAt++];
            } else {
                line[i++] = c;
            }
        }
        const uint8_t* pRed = line.data();
        const uint8_t* pGreen = pRed + lWidth;
        const uint8_t* pBlue = pGreen + lWidth;
        uint8_t* q = GetSurfaceRow(pTarget, y);
        for (int32_t x = 0; x < lWidth; ++x, q += nBytes) {
            if (nBpp == 16) {
                uint16_t w = PackRgb565(pRed[x], pGreen[x], pBlue[x]);
                q[0] = static_cast<uint8_t>(w);
                q[1] = static_cast<uint8_t>(w >> 8);
            } else {
                q[0] = pBlue[x];
                q[1] = pGreen[x];
                q[2] = pRed[x];
            }
        }
    }
    return true;
}

}  // namespace

bool ReadTablePictureSize(int nFormat, const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight)
{
    if (!pData)
        return false;
    if (nFormat == TABLE_FORMAT_BMP)
        return ReadBmpSize(pData, nSize, pWidth, pHeight);
    if (nFormat == TABLE_FORMAT_PCX)
        return ReadPcxSize(pData, nSize, pWidth, pHeight);
    return false;
}

size_t CountMinimumTablePictureBytes(int nFormat, int32_t lWidth, int32_t lHeight)
{
    if (lWidth <= 0 || lHeight <= 0)
        return SIZE_MAX;
    size_t nWidth = static_cast<size_t>(lWidth), nHeight = static_cast<size_t>(lHeight);
    if (nFormat == TABLE_FORMAT_BMP)
        return BMP_HEADER_BYTES + ((nWidth * 3 + 3) & ~static_cast<size_t>(3)) * nHeight;
    // Two bytes give at most 63 values.
    size_t nValues = nWidth * 3 * nHeight;
    return PCX_HEADER_BYTES + (nValues + 62) / 63 * 2;
}

bool DecodeTablePicture(int nFormat, const uint8_t* pData, size_t nSize, Surface* pTarget)
{
    if (!pData || !pTarget || !pTarget->pPixels)
        return false;
    if (nFormat == TABLE_FORMAT_BMP)
        return DecodeBmp(pData, nSize, pTarget);
    if (nFormat == TABLE_FORMAT_PCX)
        return DecodePcx(pData, nSize, pTarget);
    return false;
}
