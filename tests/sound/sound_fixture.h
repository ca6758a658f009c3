// Shared helpers of the sound tests: a scratch working directory, WAV files
// written on the spot, and the device's mixed output collected.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Makes a fresh directory with a "sounds" folder and enters it.
std::string EnterScratchDirectory();

// A RIFF WAVE file; fmtExtra is appended to the 16-byte format (for formats
// other than PCM it starts with the extra-bytes count).
std::vector<uint8_t> MakeWave(uint16_t wTag, uint16_t nChannels, uint32_t nRate, uint16_t wBits,
                              const std::vector<uint8_t>& samples, const std::vector<uint8_t>& fmtExtra = {},
                              bool bDataFirst = false);
// nFrames frames of 16-bit stereo, every sample nValue.
std::vector<uint8_t> MakeConstantStereo16(int16_t nValue, int nFrames);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& data);

// Collects the device's output (16-bit stereo) from when Start is called.
class MixCapture
{
public:
    void Start();
    void Stop();
    std::vector<int16_t> GetSamples();
    // Waits until at least nSamples (both channels counted) have been
    // collected; false if the device has not mixed them in lLimitMs. The
    // device mixes at the pace of a real card, so only the limit is real
    // time, and it is generous: a busy machine makes the wait longer, never
    // the test wrong.
    bool WaitForSamples(size_t nSamples, uint32_t lLimitMs = 10000);

private:
    std::mutex mutexSamples;
    std::condition_variable cvMixed;
    std::vector<int16_t> samples;
};

// Opens the sound system once per test program, on SDL's "dummy" driver or
// on "disk" (writing to a file in the working directory).
void OpenTestSound(const char* szDriver = "dummy");
