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

// The same in two steps, so that the pixels go straight into memory of the
// caller's: open (the size is known then), copy into rows lPitch bytes
// apart, close. Open gives null when the file is not a picture it reads.
struct BmpPicture;
BmpPicture* OpenBmpPicture(const uint8_t* pData, size_t nSize, int32_t* pWidth, int32_t* pHeight);
bool CopyBmpPixels(BmpPicture* pPicture, uint8_t* pBgra, int32_t lPitch);
void CloseBmpPicture(BmpPicture* pPicture);
