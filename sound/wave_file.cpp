#include "sound/wave_file.h"

#include <cstring>

#include "core/byte_order.h"

namespace {

struct Chunk
{
    const uint8_t* pBody;
    size_t nDeclared;   // the size the chunk header gives
    size_t nAvailable;  // what of it lies inside the memory
};

// Finds the first chunk named szId among the chunks in [pStart, pEnd).
bool FindChunk(const uint8_t* pStart, const uint8_t* pEnd, const char* szId, Chunk* pChunk)
{
    const uint8_t* p = pStart;
    while (pEnd - p >= 8) {
        size_t nSize = ReadLe32(p + 4);
        size_t nLeft = static_cast<size_t>(pEnd - (p + 8));
        if (memcmp(p, szId, 4) == 0) {
            pChunk->pBody = p + 8;
            pChunk->nDeclared = nSize;
            pChunk->nAvailable = nSize < nLeft ? nSize : nLeft;
            return true;
        }
        // Chunk bodies are padded to an even length.
        size_t nStep = nSize + (nSize & 1);
        if (nStep >= nLeft)
            return false;
        p += 8 + nStep;
    }
    return false;
}

}  // namespace

bool ParseWaveFile(const uint8_t* pData, size_t nSize, WaveFile* pWave)
{
    if (!pData || nSize < 12 || memcmp(pData, "RIFF", 4) != 0 || memcmp(pData + 8, "WAVE", 4) != 0)
        return false;
    size_t nRiff = ReadLe32(pData + 4);
    const uint8_t* pEnd = pData + (nRiff < nSize - 8 ? 8 + nRiff : nSize);
    const uint8_t* pContents = pData + 12;

    Chunk fmt;
    if (!FindChunk(pContents, pEnd, "fmt ", &fmt) || fmt.nAvailable < 16)
        return false;
    WaveFormat& format = pWave->format;
    format.wFormatTag = ReadLe16(fmt.pBody);
    format.nChannels = ReadLe16(fmt.pBody + 2);
    format.nSamplesPerSec = ReadLe32(fmt.pBody + 4);
    format.nAvgBytesPerSec = ReadLe32(fmt.pBody + 8);
    format.nBlockAlign = ReadLe16(fmt.pBody + 12);
    format.wBitsPerSample = ReadLe16(fmt.pBody + 14);
    format.cbSize = 0;
    format.extra.clear();
    if (format.wFormatTag != WAVE_FORMAT_PCM && fmt.nAvailable >= 18) {
        format.cbSize = ReadLe16(fmt.pBody + 16);
        size_t nExtra = fmt.nAvailable - 18 < format.cbSize ? fmt.nAvailable - 18 : format.cbSize;
        format.extra.assign(fmt.pBody + 18, fmt.pBody + 18 + nExtra);
    }

    Chunk data;
    if (!FindChunk(pContents, pEnd, "data", &data))
        return false;
    pWave->pSamples = data.pBody;
    pWave->nSampleBytes = data.nAvailable;
    return true;
}

bool DescribeWaveSamples(const WaveFormat& format, PcmFormat* pPcm)
{
    uint16_t wTag = format.wFormatTag;
    if (wTag == WAVE_FORMAT_EXTENSIBLE) {
        // The sub-format GUID follows valid bits (2) and the channel mask (4);
        // its first two bytes are the plain format tag.
        if (format.cbSize < 22 || format.extra.size() < 22)
            return false;
        wTag = ReadLe16(format.extra.data() + 6);
    }
    int nEncoding = 0;
    if (wTag == WAVE_FORMAT_PCM) {
        switch (format.wBitsPerSample) {
        case 8: nEncoding = SAMPLE_UNSIGNED_8; break;
        case 16: nEncoding = SAMPLE_SIGNED_16; break;
        case 24: nEncoding = SAMPLE_SIGNED_24; break;
        case 32: nEncoding = SAMPLE_SIGNED_32; break;
        default: return false;
        }
    } else if (wTag == WAVE_FORMAT_IEEE_FLOAT) {
        if (format.wBitsPerSample == 32)
            nEncoding = SAMPLE_FLOAT_32;
        else if (format.wBitsPerSample == 64)
            nEncoding = SAMPLE_FLOAT_64;
        else
            return false;
    } else {
        return false;
    }
    if (format.nChannels < 1 || format.nChannels > 8 || format.nSamplesPerSec < 1000 || format.nSamplesPerSec > 768000)
        return false;
    pPcm->nEncoding = nEncoding;
    pPcm->nChannels = format.nChannels;
    pPcm->nFrequency = static_cast<int>(format.nSamplesPerSec);
    return true;
}
