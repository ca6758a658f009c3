#include "platform/process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "platform/system_process.h"

void EndSystemProcessNow(int nCode)
{
    fflush(nullptr);
    std::exit(nCode);
}

void WriteDiagnostic(const char* szText)
{
    fputs(szText, stderr);
}

void ReadMachineName(char* szName, int nSize)
{
    if (nSize <= 0)
        return;
    if (gethostname(szName, static_cast<size_t>(nSize)) != 0 || szName[0] == '\0') {
        snprintf(szName, static_cast<size_t>(nSize), "unknown");
        return;
    }
    szName[nSize - 1] = '\0';
}
