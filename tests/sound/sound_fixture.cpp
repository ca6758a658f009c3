#include "tests/sound/sound_fixture.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "room/virtual/machine_room.h"
#include "sound/effects.h"
#include "tests/support/temp_directory.h"

std::string EnterScratchDirectory()
{
    // Kept to the end of the program: the device may write into it till then.
    static std::vector<std::unique_ptr<TempDirectory>> directories;
    directories.push_back(std::make_unique<TempDirectory>());
    mkdir("sounds", 0755);
    return directories.back()->Path();
}

namespace {

void PutLe32(std::vector<uint8_t>* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutLe16(std::vector<uint8_t>* p, uint16_t v)
{
    p->push_back(static_cast<uint8_t>(v));
    p->push_back(static_cast<uint8_t>(v >> 8));
}

void PutChunk(std::vector<uint8_t>* p, const char* szId, const std::vector<uint8_t>& body)
{
    p->insert(p->end(), szId, szId + 4);
    PutLe32(p, static_cast<uint32_t>(body.size()));
    p->insert(p->end(), body.begin(), body.end());
    if (body.size() & 1)
        p->push_back(0);
}

}  // namespace

std::vector<uint8_t> MakeWave(uint16_t wTag, uint16_t nChannels, uint32_t nRate, uint16_t wBits,
                              const std::vector<uint8_t>& samples, const std::vector<uint8_t>& fmtExtra,
                              bool bDataFirst)
{
    std::vector<uint8_t> fmt;
    uint16_t nAlign = static_cast<uint16_t>(nChannels * wBits / 8);
    PutLe16(&fmt, wTag);
    PutLe16(&fmt, nChannels);
    PutLe32(&fmt, nRate);
    PutLe32(&fmt, nRate * nAlign);
    PutLe16(&fmt, nAlign);
    PutLe16(&fmt, wBits);
    fmt.insert(fmt.end(), fmtExtra.begin(), fmtExtra.end());
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    // An unrelated chunk of odd length in front, as real files have.
    PutChunk(&body, "LIST", {'I', 'N', 'F', 'O', 'x'});
    if (bDataFirst) {
        PutChunk(&body, "data", samples);
        PutChunk(&body, "fmt ", fmt);
    } else {
        PutChunk(&body, "fmt ", fmt);
        PutChunk(&body, "data", samples);
    }
    std::vector<uint8_t> file;
    PutChunk(&file, "RIFF", body);
    return file;
}

std::vector<uint8_t> MakeConstantStereo16(int16_t nValue, int nFrames)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < nFrames * 2; ++i)
        PutLe16(&out, static_cast<uint16_t>(nValue));
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

void MixCapture::Start()
{
    {
        std::lock_guard<std::mutex> lock(mutexSamples);
        samples.clear();
    }
    SetMixedAudioObserver([this](const uint8_t* pStream, int nBytes) {
        std::lock_guard<std::mutex> lock(mutexSamples);
        size_t nAt = samples.size();
        samples.resize(nAt + static_cast<size_t>(nBytes) / 2);
        memcpy(samples.data() + nAt, pStream, static_cast<size_t>(nBytes) / 2 * 2);
        cvMixed.notify_all();
    });
}

void MixCapture::Stop()
{
    SetMixedAudioObserver(nullptr);
}

std::vector<int16_t> MixCapture::GetSamples()
{
    std::lock_guard<std::mutex> lock(mutexSamples);
    return samples;
}

bool MixCapture::WaitForSamples(size_t nSamples, uint32_t lLimitMs)
{
    std::unique_lock<std::mutex> lock(mutexSamples);
    return cvMixed.wait_for(lock, std::chrono::milliseconds(lLimitMs), [&] { return samples.size() >= nSamples; });
}

void OpenTestSound(const char* szDriver)
{
    static bool bOpened = false;
    if (bOpened)
        return;
    bOpened = true;
    RunWithoutDisplay(true);
    UseAudioDriver(szDriver, "mixed_output.raw");
    InitSound();
}
