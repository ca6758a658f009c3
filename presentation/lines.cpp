// Lines and box outlines of single pixels on the back buffer.
#include <cmath>

#include "core/screen.h"
#include "presentation/display.h"
#include "presentation/surface.h"

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t dwRgb)
{
    if (!GetBackBuffer())
        return;
    uint32_t dwColour = dwRgb;
    if (nDisplayBpp == 16)
        dwColour = PackRgb565(static_cast<uint8_t>(dwRgb >> 16), static_cast<uint8_t>(dwRgb >> 8),
                              static_cast<uint8_t>(dwRgb));
    int64_t dx = static_cast<int64_t>(x2) - x1;
    int64_t dy = static_cast<int64_t>(y2) - y1;
    double fdx = static_cast<double>(dx), fdy = static_cast<double>(dy);
    int64_t n = static_cast<int64_t>(std::sqrt(fdx * fdx + fdy * fdy));
    if (n == 0)
        return;
    for (int64_t i = 0; i <= n; ++i) {
        // Wide products: far-off end points must not overflow.
        int64_t x = x1 + static_cast<int64_t>(static_cast<__int128>(dx) * i / n);
        int64_t y = y1 + static_cast<int64_t>(static_cast<__int128>(dy) * i / n);
        if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT)
            FillRect(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + 1),
                     static_cast<int32_t>(y + 1), dwColour);
    }
}

void DrawBox(int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom, uint32_t dwRgb)
{
    DrawLine(lLeft, lTop, lRight - 1, lTop, dwRgb);
    DrawLine(lRight - 1, lTop, lRight - 1, lBottom - 1, dwRgb);
    DrawLine(lRight - 1, lBottom - 1, lLeft, lBottom - 1, dwRgb);
    DrawLine(lLeft, lBottom - 1, lLeft, lTop, dwRgb);
}
