#include "tests/records/record_fixture.h"

#include <cstdio>
#include <cstring>

namespace {

void PutLittleEndian(std::vector<uint8_t>* pOut, uint32_t lValue)
{
    for (int i = 0; i < 4; ++i)
        pOut->push_back(static_cast<uint8_t>(lValue >> (8 * i)));
}

void PutText(std::vector<uint8_t>* pOut, const char* sz)
{
    pOut->insert(pOut->end(), sz, sz + strlen(sz));
}

}  // namespace

float GoldenBalance(int nIndex)
{
    return nIndex == 0 ? 123.5f : -7.25f;
}

int32_t GoldenMeter(int nId)
{
    return nId == 39 ? -2 : 1000 * nId + 7;
}

std::vector<uint8_t> MakeGoldenRecord(const char* szStamp)
{
    std::vector<uint8_t> out;
    PutLittleEndian(&out, 0x42F70000u);  // 123.5f
    PutLittleEndian(&out, 0xC0E80000u);  // -7.25f
    for (int i = 0; i < 40; ++i)
        PutLittleEndian(&out, static_cast<uint32_t>(GoldenMeter(i)));
    PutText(&out, "Brightcast Quillmoor V1.0.0.2  release date 29-01-2007");
    PutText(&out, " - Inf File Written ");
    PutText(&out, szStamp);
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    if (!data.empty())
        fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> data;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return data;
    int c;
    while ((c = fgetc(f)) != EOF)
        data.push_back(static_cast<uint8_t>(c));
    fclose(f);
    return data;
}
