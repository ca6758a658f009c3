// The general decoder for the BMP images.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    int32_t w, h;
    std::vector<uint8_t> pixels;
    DecodeBmpPicture(pData, nSize, &w, &h, &pixels);
    return 0;
}
