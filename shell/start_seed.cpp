#include "shell/start_seed.h"

#include "platform/clock.h"

namespace {

// A 64-bit finaliser: every bit of the input moves about half the output's.
uint64_t MixBits(uint64_t lValue)
{
    lValue ^= lValue >> 30;
    lValue *= 0xbf58476d1ce4e5b9ull;
    lValue ^= lValue >> 27;
    lValue *= 0x94d049bb133111ebull;
    return lValue ^ (lValue >> 31);
}

}  // namespace

uint32_t MakeStartSeed()
{
    uint64_t lMixed = MixBits((static_cast<uint64_t>(ReadUptimeMs()) << 32) ^ ReadWallClockMs());
    return static_cast<uint32_t>(lMixed ^ (lMixed >> 32));
}
