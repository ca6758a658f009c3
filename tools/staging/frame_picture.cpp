#include "tools/staging/frame_picture.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/screen.h"
#include "presentation/surface.h"

bool WriteFramePicture(const std::string& szPath, const void* pPixels, int nPitch, int nBpp)
{
    FILE* f = fopen(szPath.c_str(), "wb");
    if (!f)
        return false;
    fprintf(f, "P6\n%d %d\n255\n", SCREEN_WIDTH, SCREEN_HEIGHT);
    std::vector<uint8_t> row(SCREEN_WIDTH * 3);
    for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* p = static_cast<const uint8_t*>(pPixels) + static_cast<intptr_t>(y) * nPitch;
        for (int32_t x = 0; x < SCREEN_WIDTH; ++x, p += GetBytesPerPixel(nBpp))
            ReadPixelRgb(p, nBpp, &row[x * 3], &row[x * 3 + 1], &row[x * 3 + 2]);
        fwrite(row.data(), 1, row.size(), f);
    }
    return fclose(f) == 0;
}
