// The general decoder for BMP images (SDL2's loader).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes a BMP file held in memory into 32-bit pixels, top row first,
// bytes blue, green, red, alpha (255 where the file carries no alpha).
// False when the file is not a picture the decoder reads.
bool DecodeBmpPicture(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight,
                      std::vector<uint8_t>* pBgra);
