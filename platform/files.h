// Files and directories, reached through the machine's own path spelling.
// The machine room links the whole-file reads and replacements: the disk's
// (room/real), or ones that can serve files from memory (room/virtual).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Maps a path as the game writes it ("data\quillmoor.rec",
// "Graphic_resource//Main//Timer.tga") to this platform: backslashes and
// doubled slashes become one slash, and where the exact name is missing a
// case-insensitive match in the same folder is used, component by component.
std::string MapPath(const char* szPath);

// The mapped path from the root, so that one name reached from different
// working folders can be told apart; empty when it cannot be made.
std::string MapPathFromRoot(const char* szPath);

// Opens a file by its game path (mapped as above), like fopen.
FILE* OpenGameFile(const char* szPath, const char* szMode);

// Reads a whole file into memory; false when it cannot be read.
bool ReadWholeFile(const char* szPath, std::vector<uint8_t>* pData);

// Size in bytes, or -1 when the file system cannot tell.
long long GetFileSize(const char* szPath);

// 0 when the directory exists afterwards (an existing one is no failure),
// -1 otherwise.
int MakeDirectory(const char* szPath);

bool FileExists(const char* szPath);

// What a path names (links followed).
enum PathKind
{
    PATH_MISSING,
    PATH_REGULAR_FILE,
    PATH_OTHER,  // a directory, FIFO, device or socket
};
PathKind FindPathKind(const char* szPath);

// Opens a file by its game path for binary reading only when it is a
// regular file, without blocking on whatever else may be there (a FIFO
// would block an ordinary open for ever). nullptr otherwise, with *pKind
// telling what is there (PATH_REGULAR_FILE: one that cannot be read);
// *pSize is the file's size.
FILE* OpenRegularFile(const char* szPath, PathKind* pKind, long long* pSize);
// The names of the entries of a directory (without "." and ".."), sorted;
// false when it cannot be read.
bool ListDirectory(const char* szPath, std::vector<std::string>* pNames);
bool RemoveFile(const char* szPath);
// Renames the entry itself (a link is moved, not what it points to).
bool RenameFile(const char* szFrom, const char* szTo);

// Gives the owner write permission (the platform's "clear read-only").
bool MakeFileWritable(const char* szPath);

// Replaces the file's contents so that, at every moment, the file on disk is
// either the whole old contents or the whole new: the new bytes go to a
// temporary file in the same folder, which is flushed to disk, renamed over
// the old one, and the folder flushed. False when any step failed (the old
// file is then untouched).
// The new file gets nMode as its permissions (less the process's umask).
// On failure *pszProblem, when given, says what went wrong.
bool ReplaceFileAtomically(const char* szPath, const void* pData, size_t nSize, unsigned nMode = 0664,
                           std::string* pszProblem = nullptr);
