// Record files for the tests, built byte by byte (not by the code under
// test), and a fresh working directory to put them in.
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

// Makes a new temporary directory and works in it until destroyed.
class TemporaryWorkingDirectory
{
public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();
    const std::string& Path() const { return path; }

private:
    std::string path;
    std::string previous;
};
