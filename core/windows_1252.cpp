#include "core/windows_1252.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the code page has none.
const uint16_t HIGH_CONTROLS_1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

const uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes one UTF-8 sequence at *pPos; false when it is malformed (overlong
// forms, surrogates and values above U+10FFFF included).
bool DecodeUtf8(const std::string& sz, size_t* pPos, uint32_t* pCodePoint)
{
    size_t i = *pPos;
    uint8_t b0 = static_cast<uint8_t>(sz[i]);
    int nMore;
    uint32_t c;
    if (b0 < 0x80) {
        *pCodePoint = b0;
        *pPos = i + 1;
        return true;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        nMore = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        nMore = 2;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        nMore = 3;
        c = b0 & 0x07;
    } else {
        return false;
    }
    if (i + nMore >= sz.size())
        return false;
    for (int k = 1; k <= nMore; ++k) {
        uint8_t b = static_cast<uint8_t>(sz[i + k]);
        if ((b & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (b & 0x3F);
    }
    static const uint32_t MINIMUM[4] = {0, 0x80, 0x800, 0x10000};
    if (c < MINIMUM[nMore] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    *pCodePoint = c;
    *pPos = i + 1 + nMore;
    return true;
}

bool IsControl(uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The Windows-1252 byte of a code point; false when there is none.
bool EncodeByte1252(uint32_t c, uint8_t* pByte)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        *pByte = static_cast<uint8_t>(c);
        return true;
    }
    for (int k = 0; k < 32; ++k) {
        if (HIGH_CONTROLS_1252[k] != 0 && HIGH_CONTROLS_1252[k] == c) {
            *pByte = static_cast<uint8_t>(0x80 + k);
            return true;
        }
    }
    return false;
}

}  // namespace

void AppendUtf8(uint32_t c, std::string* pOut)
{
    if (c < 0x80) {
        pOut->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        pOut->push_back(static_cast<char>(0xC0 | (c >> 6)));
        pOut->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        pOut->push_back(static_cast<char>(0xE0 | (c >> 12)));
        pOut->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        pOut->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        pOut->push_back(static_cast<char>(0xF0 | (c >> 18)));
        pOut->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        pOut->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        pOut->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

TextProblem ConvertUtf8To1252(const std::string& szUtf8, std::string* pOut, uint32_t* pCodePoint)
{
    pOut->clear();
    size_t nPos = 0;
    while (nPos < szUtf8.size()) {
        uint32_t c = 0;
        if (!DecodeUtf8(szUtf8, &nPos, &c)) {
            if (pCodePoint)
                *pCodePoint = static_cast<uint8_t>(szUtf8[nPos]);
            return TEXT_BAD_UTF8;
        }
        if (pCodePoint)
            *pCodePoint = c;
        if (IsControl(c))
            return TEXT_CONTROL;
        uint8_t b;
        if (!EncodeByte1252(c, &b))
            return TEXT_NOT_1252;
        pOut->push_back(static_cast<char>(b));
    }
    return TEXT_OK;
}

std::string Convert1252ToUtf8(const std::string& sz1252)
{
    std::string out;
    for (char ch : sz1252) {
        uint8_t b = static_cast<uint8_t>(ch);
        uint32_t c = b;
        if (b >= 0x80 && b <= 0x9F)
            c = HIGH_CONTROLS_1252[b - 0x80] ? HIGH_CONTROLS_1252[b - 0x80] : REPLACEMENT_CHARACTER;
        AppendUtf8(c, &out);
    }
    return out;
}
