// The machine's own TGA reader: 32-bit true-colour pictures, uncompressed
// or run-length encoded, with no identification field and no colour map.
#pragma once
#include <cstddef>
#include <cstdint>

const size_t TGA_HEADER_BYTES = 18;

// Width and height from the header; false unless the depth is 32, bytes 0-11
// match one of the two accepted patterns and the picture is not empty.
bool ReadTgaSize(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight);

// True when a file of nSize bytes could hold a picture of that size at all
// (a run-length packet of 5 bytes gives at most 128 pixels).
bool IsTgaSizePlausible(const uint8_t* pData, size_t nSize, int32_t lWidth, int32_t lHeight);

// Decodes the pixels into pTarget (width x height pixels of 4 bytes blue,
// green, red, alpha, lPitch bytes a row). The first row of the file becomes
// the bottom row, whatever the descriptor says. False when the file ends
// early or a packet runs past the picture.
bool DecodeTgaPixels(const uint8_t* pData, size_t nSize, uint8_t* pTarget, int32_t lPitch);
