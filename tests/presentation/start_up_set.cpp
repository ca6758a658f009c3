#include "start_up_set.h"

#include <cstring>

#include "picture_fixtures.h"
#include "presentation/image_list.h"
#include "presentation/image_surface.h"
#include "presentation/table_picture_files.h"

namespace {

// A figure on a transparent ground with a soft rim: runs of equal pixels
// as real art has them, and some partial alpha.
Bgra MakeSpritePixel(int x, int y, int w, int h)
{
    int nEdge = x < y ? x : y;
    int nEdgeFar = (w - 1 - x) < (h - 1 - y) ? (w - 1 - x) : (h - 1 - y);
    if (nEdgeFar < nEdge)
        nEdge = nEdgeFar;
    if (nEdge < 3)
        return {0, 0, 0, 0};
    uint8_t a = nEdge < 5 ? 128 : 255;
    return {static_cast<uint8_t>(40 + (y / 8) * 3), static_cast<uint8_t>(90 + (x / 16)), 160, a};
}

Rgb MakeKeyedPixel(int x, int y)
{
    if ((x / 6 + y / 6) % 3 == 0)
        return {255, 0, 255};
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90};
}

Rgb MakeBackgroundPixel(int x, int y)
{
    return {static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 3), 120};
}

bool EndsWith(const char* sz, const char* szEnd)
{
    size_t n = strlen(sz), m = strlen(szEnd);
    return n >= m && strcmp(sz + n - m, szEnd) == 0;
}

}  // namespace

void WriteStartUpSet()
{
    int nIndex = 0;
    for (const ImagePicture& image : ImagePictures) {
        int w = image.lWidth, h = image.lHeight;
        if (EndsWith(image.szPath, ".bmp"))
            WriteTestFile(image.szPath, MakeBmp24(w, h, MakeKeyedPixel));
        else
            WriteTestFile(image.szPath,
                          MakeTga32(
                              w, h, [w, h](int x, int y) { return MakeSpritePixel(x, y, w, h); }, nIndex % 2 == 0));
        ++nIndex;
    }
    // A file of two table numbers is simply written twice.
    for (const TablePicture& picture : TablePictures) {
        if (picture.nFormat == TABLE_FORMAT_PCX)
            WriteTestFile(picture.szPath, MakePcx24(picture.lWidth, picture.lHeight, MakeBackgroundPixel));
        else
            WriteTestFile(picture.szPath, MakeBmp24(picture.lWidth, picture.lHeight, MakeBackgroundPixel));
    }
}

void DestroyStartUpImages()
{
    for (const ImagePicture& image : ImagePictures) {
        DestroyImageSurface(*image.ppHandle);
        *image.ppHandle = nullptr;
    }
}
