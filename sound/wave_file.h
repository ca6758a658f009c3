// The RIFF WAVE reader of the sound effects: finds the "fmt " and "data"
// chunks by name wherever they lie in the RIFF chunk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sample_conversion.h"

const uint16_t WAVE_FORMAT_PCM = 1;
const uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
const uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

struct WaveFormat
{
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    // Only for formats other than PCM: the count of extra bytes and the bytes.
    uint16_t cbSize;
    std::vector<uint8_t> extra;
};

struct WaveFile
{
    WaveFormat format;
    const uint8_t* pSamples;  // inside the parsed memory
    size_t nSampleBytes;      // the "data" chunk, cut to what the file holds
};

// False when the memory is no RIFF WAVE file or lacks a usable "fmt " or
// "data" chunk. Never reads outside [pData, pData + nSize).
bool ParseWaveFile(const uint8_t* pData, size_t nSize, WaveFile* pWave);

// The sample layout of a format the mixer can play (PCM of 8, 16, 24 or 32
// bits, float of 32 or 64, also in the extensible wrapper); false for any
// other format.
bool DescribeWaveSamples(const WaveFormat& format, PcmFormat* pPcm);
