// The random generator's seed at start-up.
#pragma once
#include <cstdint>

// A seed that differs from one start of the machine to the next: the time
// since the system started mixed with the calendar time. (The machine's own
// clock counts from its first read, so it would give nearly the same seed
// at every start, and the same games after it.)
uint32_t MakeStartSeed();
