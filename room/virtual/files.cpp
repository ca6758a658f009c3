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

// The memory file at the path, or null when it is the disk's.
std::vector<uint8_t>* FindMemoryFile(const char* szPath)
{
    if (mapMemoryFiles.empty() || !szPath)
        return nullptr;
    auto it = mapMemoryFiles.find(NormaliseSeparators(szPath));
    return it == mapMemoryFiles.end() ? nullptr : &it->second;
}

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
    if (const std::vector<uint8_t>* pFile = FindMemoryFile(szPath)) {
        *pData = *pFile;
        return true;
    }
    return ReadWholeDiskFile(szPath, pData);
}

bool ReplaceFileAtomically(const char* szPath, const void* pData, size_t nSize, unsigned nMode, std::string* pszProblem)
{
    if (std::vector<uint8_t>* pFile = FindMemoryFile(szPath)) {
        const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
        pFile->assign(pBytes, pBytes + nSize);
    } else if (!ReplaceDiskFileAtomically(szPath, pData, nSize, nMode, pszProblem)) {
        return false;
    }
    if (fnFileReplaced)
        fnFileReplaced(szPath, pData, nSize);
    return true;
}
