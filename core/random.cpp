#include "core/random.h"

#include <cstdlib>

uint32_t Random(uint32_t n)
{
    if (n == 0)
        n = 1;
    return static_cast<uint32_t>(rand()) % n;
}

bool Chance(int32_t lPercent)
{
    return static_cast<int32_t>(Random(100)) < lPercent;
}

void SeedRandom(uint32_t lSeed)
{
    srand(lSeed);
}
