// The two file formats of the table pictures: 24-bit uncompressed BMP and
// 24-bit run-length PCX in three planes, read into a surface at any
// display depth.
#pragma once
#include <cstddef>
#include <cstdint>

#include "presentation/surface.h"

enum TablePictureFormat
{
    TABLE_FORMAT_BMP = 1,
    TABLE_FORMAT_PCX = 2,
};

// Bytes of the header each format needs before the size can be told.
const size_t BMP_HEADER_BYTES = 54;
const size_t PCX_HEADER_BYTES = 128;

// The picture's size from its header; false when the header is wrong
// (signature, PCX maker bytes) or the size is not a picture.
bool ReadTablePictureSize(int nFormat, const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight);

// The fewest bytes a whole file of that size can have: a file shorter than
// this cannot hold its pixels, so nothing need be made for it.
size_t CountMinimumTablePictureBytes(int nFormat, int32_t lWidth, int32_t lHeight);

// Reads the whole file into pTarget, which must have the size the header
// gives; pixels are converted to the surface's depth. False when the file
// is wrong or ends before its pixels do.
bool DecodeTablePicture(int nFormat, const uint8_t* pData, size_t nSize, Surface* pTarget);
