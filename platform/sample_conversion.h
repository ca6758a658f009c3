// Source samples in any of the usual PCM encodings, converted to the sound
// device's format and rate: whole sounds at once, or streams piece by piece.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio_mixer.h"

// How source samples are stored, before conversion to the device's format.
enum SampleEncoding
{
    SAMPLE_UNSIGNED_8 = 1,
    SAMPLE_SIGNED_16 = 2,
    SAMPLE_SIGNED_24 = 3,  // packed three bytes, little-endian
    SAMPLE_SIGNED_32 = 4,
    SAMPLE_FLOAT_32 = 5,
    SAMPLE_FLOAT_64 = 6,
};

struct PcmFormat
{
    int nEncoding;   // SampleEncoding
    int nChannels;   // 1 to 8, interleaved
    int nFrequency;  // frames per second
};

// Converts interleaved source samples to the device's format and rate.
// Trailing bytes that do not fill a whole frame are dropped. False when the
// source format cannot be converted.
bool ConvertSamplesForDevice(const SoundDevice* pDevice, const PcmFormat& format, const uint8_t* pData, size_t nBytes,
                             std::vector<uint8_t>* pOut);

// A running conversion to the device's format, for streams fed piece by
// piece (one thread at a time).
struct SampleConverter;
SampleConverter* CreateSampleConverter(const SoundDevice* pDevice, const PcmFormat& format);
void ReleaseSampleConverter(SampleConverter* pConverter);
// Whole source frames only.
bool PutConverterSamples(SampleConverter* pConverter, const uint8_t* pData, size_t nBytes);
// Pushes out what is held back for the rate filter (at the end of a stream).
void FlushConverter(SampleConverter* pConverter);
// Moves out up to nMax bytes of converted samples; returns the count.
size_t TakeConvertedSamples(SampleConverter* pConverter, uint8_t* pOut, size_t nMax);
size_t GetConvertedBytesAvailable(SampleConverter* pConverter);
// Forgets everything fed and not yet taken.
void ClearConverter(SampleConverter* pConverter);
