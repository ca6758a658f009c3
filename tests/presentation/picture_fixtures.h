// Small picture files made by the tests themselves.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct Rgb
{
    uint8_t r, g, b;
};

struct Bgra
{
    uint8_t b, g, r, a;
};

// Writes a file under the working directory, making its folders; the path
// may use the game's spelling ("Graphic_resource\\Main\\Main.BMP").
void WriteTestFile(const std::string& szPath, const Bytes& data);

// 24-bit BMP, rows bottom-up and padded to 4 bytes.
Bytes MakeBmp24(int32_t lWidth, int32_t lHeight, const std::function<Rgb(int, int)>& fnPixel);
// 24-bit PCX in three planes; bRle packs runs of equal values.
Bytes MakePcx24(int32_t lWidth, int32_t lHeight, const std::function<Rgb(int, int)>& fnPixel, bool bRle = true);
// 32-bit TGA, first file row = bottom picture row; bRle makes packets of
// runs and literals.
Bytes MakeTga32(int32_t lWidth, int32_t lHeight, const std::function<Bgra(int, int)>& fnPixel, bool bRle = false);

// An 800 x 600 (or any size) picture of one colour.
inline std::function<Rgb(int, int)> Plain(Rgb c)
{
    return [c](int, int) { return c; };
}
