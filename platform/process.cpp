#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

#include "platform/seam_state.h"

void EndProcessNow(int nCode)
{
    SeamState& seam = GetSeamState();
    if (seam.fnExitHook)
        seam.fnExitHook(nCode);
    fflush(nullptr);
    std::exit(nCode);
}

void WriteDiagnostic(const char* szText)
{
    fputs(szText, stderr);
}
