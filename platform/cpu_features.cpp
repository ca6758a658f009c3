#include "platform/cpu_features.h"

bool CpuHasSsse3()
{
#if defined(__x86_64__) || defined(__i386__)
    // Asked once: the answer cannot change while the program runs.
    static const bool bHas = __builtin_cpu_supports("ssse3");
    return bHas;
#else
    return false;
#endif
}

bool CpuHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool bHas = __builtin_cpu_supports("avx2");
    return bHas;
#else
    return false;
#endif
}
