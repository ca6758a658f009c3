// Whole files: read from and replaced in memory where a run serves them so,
// on the disk otherwise; every file replaced is told to a run that watches.
#include <map>

#include "platform/disk_files.h"
#include "platform/files.h"
#include "room/virtual/machine_room.h"

namespace {

// Files kept in memory instead of on the disk, by their path with single
// forward slashes.
std::map<std::string, std::vector<uint8_t>> mapMemoryFiles;
// Told of every file replaced whole, with its new contents.
void (*fnFileReplaced)(const char* szPath, const void* pData, size_t nSize) = nullptr;

}  // namespace

void ServeFileFromMemory(const char* szPath, std::vector<uint8_t> data)
{
    if (!szPath)
        mapMemoryFiles.clear();
    else
        mapMemoryFiles[NormaliseSeparators(szPath)] = std::move(data);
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
    auto it = mapMemoryFiles.empty() || !szPath ? mapMemoryFiles.end() : mapMemoryFiles.find(NormaliseSeparators(szPath));
    if (it != mapMemoryFiles.end()) {
        const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
        it->second.assign(pBytes, pBytes + nSize);
    } else if (!ReplaceDiskFileAtomically(szPath, pData, nSize, nMode, pszProblem)) {
        return false;
    }
    if (fnFileReplaced)
        fnFileReplaced(szPath, pData, nSize);
    return true;
}
