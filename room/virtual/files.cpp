// Whole files: read from memory where a run serves them so, from the disk
// otherwise; every file replaced is told to a run that watches.
#include <map>

#include "platform/disk_files.h"
#include "platform/files.h"
#include "room/virtual/machine_room.h"

namespace {

// Files read from memory instead of the disk, by their mapped path.
std::map<std::string, std::vector<uint8_t>> mapMemoryFiles;
// Told of every file replaced whole, with its new contents.
void (*fnFileReplaced)(const char* szPath, const void* pData, size_t nSize) = nullptr;

}  // namespace

void ServeFileFromMemory(const char* szPath, std::vector<uint8_t> data)
{
    if (!szPath)
        mapMemoryFiles.clear();
    else
        mapMemoryFiles[szPath] = std::move(data);
}

void SetFileReplacedObserver(void (*fnObserver)(const char* szPath, const void* pData, size_t nSize))
{
    fnFileReplaced = fnObserver;
}

bool ReadWholeFile(const char* szPath, std::vector<uint8_t>* pData)
{
    if (!mapMemoryFiles.empty() && szPath) {
        auto it = mapMemoryFiles.find(NormaliseSeparators(szPath));
        if (it != mapMemoryFiles.end()) {
            *pData = it->second;
            return true;
        }
    }
    return ReadWholeDiskFile(szPath, pData);
}

bool ReplaceFileAtomically(const char* szPath, const void* pData, size_t nSize, unsigned nMode, std::string* pszProblem)
{
    if (!ReplaceDiskFileAtomically(szPath, pData, nSize, nMode, pszProblem))
        return false;
    if (fnFileReplaced)
        fnFileReplaced(szPath, pData, nSize);
    return true;
}
