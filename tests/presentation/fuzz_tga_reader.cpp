// The TGA reader and the sprite drawing over whatever it accepts.
#include <cstddef>
#include <cstdint>

#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_surface.h"
#include "presentation/tga_reader.h"
#include "room/virtual/machine_room.h"
#include "tests/support/headless_display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool bStarted = StartHeadlessDisplay(32);
    int32_t w, h;
    if (!ReadTgaSize(pData, nSize, &w, &h) || !IsTgaSizePlausible(pData, nSize, w, h))
        return 0;
    ImageSurface* pImage = CreateImageSurface(w, h);
    if (!pImage)
        return 0;
    if (DecodeTgaPixels(pData, nSize, pImage->surface.pPixels, pImage->surface.lPitch) && FinishImageSurface(pImage, false) &&
        bStarted && static_cast<int64_t>(w) * h <= 65536) {
        // Placement, scale and turn taken from the picture's own bytes.
        int32_t x = static_cast<int8_t>(pData[nSize - 1]) * 8;
        float fScale = 0.25f + (pData[nSize / 2] & 7) * 0.25f;
        float fAngle = static_cast<float>(pData[nSize / 3] * 3);
        FrameRect frame = {0, 0, w, h / 2 > 0 ? h / 2 : h};
        DrawSprite(pImage, &frame, x, 300 - h / 2, fScale, fScale, fAngle, (pData[0] & 1) == 0, 0.5f);
        DrawSprite(pImage, nullptr, x, 10, 1.0f, 1.0f, 0.0f, false, 0.0f);
    }
    DestroyImageSurface(pImage);
    return 0;
}
