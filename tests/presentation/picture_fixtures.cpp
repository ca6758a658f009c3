#include "picture_fixtures.h"

#include <cstdio>
#include <filesystem>

void WriteTestFile(const std::string& szPath, const Bytes& data)
{
    std::string path;
    for (char c : szPath) {
        char d = c == '\\' ? '/' : c;
        if (d == '/' && !path.empty() && path.back() == '/')
            continue;
        path.push_back(d);
    }
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

namespace {

void PutWord(Bytes* pOut, size_t nAt, uint16_t w)
{
    (*pOut)[nAt] = static_cast<uint8_t>(w);
    (*pOut)[nAt + 1] = static_cast<uint8_t>(w >> 8);
}

void PutLong(Bytes* pOut, size_t nAt, uint32_t l)
{
    for (int i = 0; i < 4; ++i)
        (*pOut)[nAt + i] = static_cast<uint8_t>(l >> (8 * i));
}

}  // namespace

Bytes MakeBmp24(int32_t lWidth, int32_t lHeight, const std::function<Rgb(int, int)>& fnPixel)
{
    size_t nRow = (static_cast<size_t>(lWidth) * 3 + 3) & ~size_t(3);
    Bytes out(54 + nRow * lHeight, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutLong(&out, 2, static_cast<uint32_t>(out.size()));
    PutLong(&out, 10, 54);
    PutLong(&out, 14, 40);
    PutLong(&out, 18, static_cast<uint32_t>(lWidth));
    PutLong(&out, 22, static_cast<uint32_t>(lHeight));
    PutWord(&out, 26, 1);
    PutWord(&out, 28, 24);
    PutLong(&out, 34, static_cast<uint32_t>(nRow * lHeight));
    for (int32_t row = 0; row < lHeight; ++row) {
        uint8_t* p = out.data() + 54 + nRow * row;
        for (int32_t x = 0; x < lWidth; ++x) {
            Rgb c = fnPixel(x, lHeight - 1 - row);
            p[x * 3] = c.b;
            p[x * 3 + 1] = c.g;
            p[x * 3 + 2] = c.r;
        }
    }
    return out;
}

Bytes MakePcx24(int32_t lWidth, int32_t lHeight, const std::function<Rgb(int, int)>& fnPixel, bool bRle)
{
    Bytes out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    PutWord(&out, 8, static_cast<uint16_t>(lWidth - 1));
    PutWord(&out, 10, static_cast<uint16_t>(lHeight - 1));
    out[65] = 3;
    PutWord(&out, 66, static_cast<uint16_t>(lWidth));
    for (int32_t y = 0; y < lHeight; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            std::vector<uint8_t> line(lWidth);
            for (int32_t x = 0; x < lWidth; ++x) {
                Rgb c = fnPixel(x, y);
                line[x] = plane == 0 ? c.r : plane == 1 ? c.g : c.b;
            }
            for (int32_t x = 0; x < lWidth;) {
                int32_t n = 1;
                while (bRle && x + n < lWidth && n < 63 && line[x + n] == line[x])
                    ++n;
                if (n > 1 || line[x] >= 0xC0) {
                    out.push_back(static_cast<uint8_t>(0xC0 | n));
                    out.push_back(line[x]);
                } else {
                    out.push_back(line[x]);
                }
                x += n;
            }
        }
    }
    return out;
}

Bytes MakeTga32(int32_t lWidth, int32_t lHeight, const std::function<Bgra(int, int)>& fnPixel, bool bRle)
{
    Bytes out(18, 0);
    out[2] = bRle ? 10 : 2;
    PutWord(&out, 12, static_cast<uint16_t>(lWidth));
    PutWord(&out, 14, static_cast<uint16_t>(lHeight));
    out[16] = 32;
    out[17] = 8;
    std::vector<Bgra> pixels;
    for (int32_t row = 0; row < lHeight; ++row)
        for (int32_t x = 0; x < lWidth; ++x)
            pixels.push_back(fnPixel(x, lHeight - 1 - row));
    auto same = [](const Bgra& a, const Bgra& b) { return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a; };
    auto put = [&out](const Bgra& p) {
        out.push_back(p.b);
        out.push_back(p.g);
        out.push_back(p.r);
        out.push_back(p.a);
    };
    if (!bRle) {
        for (const Bgra& p : pixels)
            put(p);
        return out;
    }
    for (size_t i = 0; i < pixels.size();) {
        size_t n = 1;
        while (i + n < pixels.size() && n < 128 && same(pixels[i + n], pixels[i]))
            ++n;
        if (n > 1) {
            out.push_back(static_cast<uint8_t>(127 + n));
            put(pixels[i]);
            i += n;
            continue;
        }
        // A literal packet up to the next run.
        size_t m = 1;
        while (i + m < pixels.size() && m < 128 &&
               !(i + m + 1 < pixels.size() && same(pixels[i + m], pixels[i + m + 1])))
            ++m;
        out.push_back(static_cast<uint8_t>(m - 1));
        for (size_t k = 0; k < m; ++k)
            put(pixels[i + k]);
        i += m;
    }
    return out;
}
