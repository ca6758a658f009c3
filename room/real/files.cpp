// Whole files are read from and replaced on the disk.
#include "platform/files.h"
#include "platform/disk_files.h"

bool ReadWholeFile(const char* szPath, std::vector<uint8_t>* pData)
{
    return ReadWholeDiskFile(szPath, pData);
}

bool ReplaceFileAtomically(const char* szPath, const void* pData, size_t nSize, unsigned nMode, std::string* pszProblem)
{
    return ReplaceDiskFileAtomically(szPath, pData, nSize, nMode, pszProblem);
}
