// What the processor the program runs on can do, for code that picks a
// faster path where it may.
#pragma once

// True when the processor has the SSSE3 instructions (byte shuffles).
bool CpuHasSsse3();

// True when the processor has AVX2 (whole 256-bit integer vectors).
bool CpuHasAvx2();
