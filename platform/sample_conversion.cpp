#include "platform/sample_conversion.h"

#include <SDL.h>

#include <cstring>

namespace {

SDL_AudioFormat ChooseSdlFormat(int nEncoding)
{
    switch (nEncoding) {
    case SAMPLE_UNSIGNED_8: return AUDIO_U8;
    case SAMPLE_SIGNED_16: return AUDIO_S16LSB;
    case SAMPLE_SIGNED_24: return AUDIO_S32LSB;  // widened first
    case SAMPLE_SIGNED_32: return AUDIO_S32LSB;
    case SAMPLE_FLOAT_32: return AUDIO_F32LSB;
    case SAMPLE_FLOAT_64: return AUDIO_F32LSB;  // narrowed first
    default: return 0;
    }
}

int CountSourceSampleBytes(int nEncoding)
{
    switch (nEncoding) {
    case SAMPLE_UNSIGNED_8: return 1;
    case SAMPLE_SIGNED_16: return 2;
    case SAMPLE_SIGNED_24: return 3;
    case SAMPLE_SIGNED_32: return 4;
    case SAMPLE_FLOAT_32: return 4;
    case SAMPLE_FLOAT_64: return 8;
    default: return 0;
    }
}

// SDL converts neither packed 24-bit nor double samples: bring them to the
// nearest format it does.
void WidenSamples(int nEncoding, const uint8_t* pData, size_t nSamples, std::vector<uint8_t>* pOut)
{
    pOut->resize(nSamples * 4);
    uint8_t* pDst = pOut->data();
    for (size_t i = 0; i < nSamples; ++i) {
        if (nEncoding == SAMPLE_SIGNED_24) {
            const uint8_t* p = pData + i * 3;
            pDst[i * 4 + 0] = 0;
            pDst[i * 4 + 1] = p[0];
            pDst[i * 4 + 2] = p[1];
            pDst[i * 4 + 3] = p[2];
        } else {
            double d;
            memcpy(&d, pData + i * 8, 8);
            if (!(d == d))
                d = 0.0;
            float f = static_cast<float>(d < -1.0 ? -1.0 : d > 1.0 ? 1.0 : d);
            memcpy(pDst + i * 4, &f, 4);
        }
    }
}

}  // namespace

bool ConvertSamplesForDevice(const SoundDevice* pDevice, const PcmFormat& format, const uint8_t* pData, size_t nBytes,
                             std::vector<uint8_t>* pOut)
{
    pOut->clear();
    int nSampleBytes = CountSourceSampleBytes(format.nEncoding);
    if (!pDevice || nSampleBytes == 0 || format.nChannels < 1 || format.nChannels > 8)
        return false;
    size_t nFrameBytes = static_cast<size_t>(nSampleBytes) * format.nChannels;
    size_t nFrames = nBytes / nFrameBytes;
    // SDL measures buffers in int; widened and converted sizes must fit.
    if (format.nFrequency <= 0 || nFrames > static_cast<size_t>(INT32_MAX / 16 / format.nChannels))
        return false;
    double fOutBytes =
        static_cast<double>(nFrames) * pDevice->nFrequency / format.nFrequency * GetDeviceFrameBytes(pDevice);
    if (fOutBytes > INT32_MAX / 4)
        return false;
    SampleConverter* pConverter = CreateSampleConverter(pDevice, format);
    if (!pConverter)
        return false;
    bool bOk = PutConverterSamples(pConverter, pData, nFrames * nFrameBytes);
    size_t nExpected = nFrames * GetDeviceFrameBytes(pDevice);
    if (bOk && format.nFrequency != pDevice->nFrequency) {
        // SDL's rate filter keeps back the last stretch even on a flush: feed
        // silence behind the sound and cut the result to its true length.
        size_t nPadFrames = static_cast<size_t>(format.nFrequency / 20 + 64);
        std::vector<uint8_t> silence(nPadFrames * nFrameBytes, format.nEncoding == SAMPLE_UNSIGNED_8 ? 0x80 : 0);
        bOk = PutConverterSamples(pConverter, silence.data(), silence.size());
        nExpected = static_cast<size_t>(static_cast<double>(nFrames) * pDevice->nFrequency / format.nFrequency + 0.5) *
                    GetDeviceFrameBytes(pDevice);
    }
    if (bOk) {
        FlushConverter(pConverter);
        pOut->resize(GetConvertedBytesAvailable(pConverter));
        pOut->resize(TakeConvertedSamples(pConverter, pOut->data(), pOut->size()));
        if (pOut->size() > nExpected)
            pOut->resize(nExpected);
    }
    ReleaseSampleConverter(pConverter);
    return bOk;
}

struct SampleConverter
{
    SDL_AudioStream* pStream;
    int nEncoding;
    std::vector<uint8_t> widened;
};

SampleConverter* CreateSampleConverter(const SoundDevice* pDevice, const PcmFormat& format)
{
    SDL_AudioFormat srcFormat = ChooseSdlFormat(format.nEncoding);
    if (!pDevice || srcFormat == 0 || format.nChannels < 1 || format.nChannels > 8 || format.nFrequency <= 0)
        return nullptr;
    SDL_AudioStream* pStream =
        SDL_NewAudioStream(srcFormat, static_cast<Uint8>(format.nChannels), format.nFrequency, pDevice->wFormat,
                           static_cast<Uint8>(pDevice->nChannels), pDevice->nFrequency);
    if (!pStream)
        return nullptr;
    return new SampleConverter{pStream, format.nEncoding, {}};
}

void ReleaseSampleConverter(SampleConverter* pConverter)
{
    if (!pConverter)
        return;
    SDL_FreeAudioStream(pConverter->pStream);
    delete pConverter;
}

bool PutConverterSamples(SampleConverter* pConverter, const uint8_t* pData, size_t nBytes)
{
    if (nBytes == 0)
        return true;
    if (pConverter->nEncoding == SAMPLE_SIGNED_24 || pConverter->nEncoding == SAMPLE_FLOAT_64) {
        WidenSamples(pConverter->nEncoding, pData, nBytes / CountSourceSampleBytes(pConverter->nEncoding),
                     &pConverter->widened);
        pData = pConverter->widened.data();
        nBytes = pConverter->widened.size();
    }
    if (nBytes > static_cast<size_t>(INT32_MAX))
        return false;
    return SDL_AudioStreamPut(pConverter->pStream, pData, static_cast<int>(nBytes)) == 0;
}

void FlushConverter(SampleConverter* pConverter)
{
    SDL_AudioStreamFlush(pConverter->pStream);
}

size_t TakeConvertedSamples(SampleConverter* pConverter, uint8_t* pOut, size_t nMax)
{
    int nAsk = nMax > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(nMax);
    int nGot = nAsk > 0 ? SDL_AudioStreamGet(pConverter->pStream, pOut, nAsk) : 0;
    return nGot > 0 ? static_cast<size_t>(nGot) : 0;
}

size_t GetConvertedBytesAvailable(SampleConverter* pConverter)
{
    int n = SDL_AudioStreamAvailable(pConverter->pStream);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

void ClearConverter(SampleConverter* pConverter)
{
    SDL_AudioStreamClear(pConverter->pStream);
}
