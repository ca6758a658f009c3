// The random numbers of the game rules, the payout levels and the answer
// shuffle: the C library's generator, seeded at start-up.
#pragma once
#include <cstdint>

// rand() modulo n; n = 0 is taken as 1.
uint32_t Random(uint32_t n);
// True when Random(100) < lPercent.
bool Chance(int32_t lPercent);
// Seeds the generator (srand).
void SeedRandom(uint32_t lSeed);
