// Record files for the tests, built byte by byte (not by the code under
// test).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A record file with balances 123.5 and -7.25, meter i = 1000 i + 7
// (meter 39 = -2) and the stamp given.
std::vector<uint8_t> MakeGoldenRecord(const char* szStamp = "12/17/10");

float GoldenBalance(int nIndex);
int32_t GoldenMeter(int nId);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data);
std::vector<uint8_t> ReadBytes(const std::string& path);
