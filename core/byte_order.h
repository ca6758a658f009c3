// Little-endian numbers in file bytes, whatever the machine's own order:
// every stored format of the machine (pictures, sounds, question and record
// files) keeps its numbers so.
#pragma once
#include <cstdint>

inline uint16_t ReadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline int32_t ReadLeSigned32(const uint8_t* p)
{
    return static_cast<int32_t>(ReadLe32(p));
}

inline void WriteLe32(uint32_t lValue, uint8_t* p)
{
    p[0] = static_cast<uint8_t>(lValue);
    p[1] = static_cast<uint8_t>(lValue >> 8);
    p[2] = static_cast<uint8_t>(lValue >> 16);
    p[3] = static_cast<uint8_t>(lValue >> 24);
}
