// Any bytes as a sound file: the RIFF reader and the conversion for the
// device must neither crash nor read outside the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sample_conversion.h"
#include "sound/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // A copy of exactly the input's size, so that any over-read is caught.
    std::vector<uint8_t> input(pData, pData + nSize);
    WaveFile wave;
    PcmFormat pcm;
    if (!ParseWaveFile(input.data(), input.size(), &wave) || !DescribeWaveSamples(wave.format, &pcm))
        return 0;
    static const SoundDevice device = {44100, 0x8010 /* 16-bit signed, little-endian */, 2};
    std::vector<uint8_t> out;
    ConvertSamplesForDevice(&device, pcm, wave.pSamples, wave.nSampleBytes, &out);
    return 0;
}
