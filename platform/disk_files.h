// The disk behind platform/files.h's whole-file calls (see there). Only the
// machine room's file alternatives call these: the layers above use
// platform/files.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

bool ReadWholeDiskFile(const char* szPath, std::vector<uint8_t>* pData);
bool ReplaceDiskFileAtomically(const char* szPath, const void* pData, size_t nSize, unsigned nMode,
                               std::string* pszProblem);

// A game path with backslashes and doubled slashes made single slashes.
std::string NormaliseSeparators(const char* szPath);
