#include "platform/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/audio_test_seam.h"

struct SoundBuffer
{
    std::vector<uint8_t> samples;
    Mix_Chunk* pChunk;
};

namespace {

// The output every sound is converted to: CD rate, 16-bit stereo.
const int DEVICE_FREQUENCY = 44100;
const uint16_t DEVICE_FORMAT = AUDIO_S16SYS;
const int DEVICE_CHANNELS = 2;
const int DEVICE_CHUNK_FRAMES = 1024;

SoundDevice deviceOpen{};
bool bDeviceOpen = false;
std::string szDeviceError;

// Never destroyed: the audio thread may still mix while the process ends.
std::function<void(const uint8_t*, int)>* pMixObserver = new std::function<void(const uint8_t*, int)>;
// Called on the game's thread, so it needs no lock.
std::function<void(int)>* pChannelStartObserver = new std::function<void(int)>;

void CallMixObserver(void*, Uint8* pStream, int nBytes)
{
    if (*pMixObserver)
        (*pMixObserver)(pStream, nBytes);
}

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

SoundDevice* OpenSoundDevice(int nMixChannels)
{
    if (bDeviceOpen)
        return &deviceOpen;
    // As for the window: signals end the process as usual.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (Mix_OpenAudio(DEVICE_FREQUENCY, DEVICE_FORMAT, DEVICE_CHANNELS, DEVICE_CHUNK_FRAMES) != 0) {
        szDeviceError = SDL_GetError();
        return nullptr;
    }
    int nFrequency = 0, nChannels = 0;
    Uint16 wFormat = 0;
    if (!Mix_QuerySpec(&nFrequency, &wFormat, &nChannels)) {
        szDeviceError = SDL_GetError();
        Mix_CloseAudio();
        return nullptr;
    }
    Mix_AllocateChannels(nMixChannels);
    deviceOpen.nFrequency = nFrequency;
    deviceOpen.wFormat = wFormat;
    deviceOpen.nChannels = nChannels;
    bDeviceOpen = true;
    Mix_SetPostMix(CallMixObserver, nullptr);
    return &deviceOpen;
}

const char* GetSoundDeviceError()
{
    return szDeviceError.c_str();
}

SoundDevice* GetOpenSoundDevice()
{
    return bDeviceOpen ? &deviceOpen : nullptr;
}

int GetDeviceFrameBytes(const SoundDevice* pDevice)
{
    return static_cast<int>(SDL_AUDIO_BITSIZE(pDevice->wFormat) / 8) * pDevice->nChannels;
}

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

SoundBuffer* CreateSoundBuffer(std::vector<uint8_t>&& samples)
{
    if (!bDeviceOpen || samples.empty() || samples.size() > UINT32_MAX)
        return nullptr;
    SoundBuffer* pBuffer = new SoundBuffer{std::move(samples), nullptr};
    pBuffer->pChunk = Mix_QuickLoad_RAW(pBuffer->samples.data(), static_cast<Uint32>(pBuffer->samples.size()));
    if (!pBuffer->pChunk) {
        delete pBuffer;
        return nullptr;
    }
    return pBuffer;
}

void ReleaseSoundBuffer(SoundBuffer* pBuffer)
{
    if (!pBuffer)
        return;
    // Halts every channel still playing the chunk before it goes.
    Mix_FreeChunk(pBuffer->pChunk);
    delete pBuffer;
}

size_t GetSoundBufferBytes(const SoundBuffer* pBuffer)
{
    return pBuffer ? pBuffer->samples.size() : 0;
}

void PlaySoundBuffer(SoundBuffer* pBuffer, int nChannel)
{
    if (!pBuffer || !bDeviceOpen)
        return;
    Mix_PlayChannel(nChannel, pBuffer->pChunk, 0);
    if (*pChannelStartObserver)
        (*pChannelStartObserver)(nChannel);
}

void StopSoundChannel(int nChannel)
{
    if (bDeviceOpen)
        Mix_HaltChannel(nChannel);
}

bool IsSoundChannelPlaying(int nChannel)
{
    return bDeviceOpen && Mix_Playing(nChannel) != 0;
}

void SetMusicFeed(void (*fnFeed)(void*, uint8_t*, int), void* pUser)
{
    if (bDeviceOpen)
        Mix_HookMusic(fnFeed, pUser);
}

void UseAudioDriverForTests(const char* szDriver, const char* szDiskFile)
{
    SDL_SetHint(SDL_HINT_AUDIODRIVER, szDriver);
    // The disk driver takes its file name only from the environment.
    if (szDiskFile)
        setenv("SDL_DISKAUDIOFILE", szDiskFile, 1);
}

void SetMixedAudioObserver(std::function<void(const uint8_t* pStream, int nBytes)> fnObserver)
{
    if (!bDeviceOpen) {
        *pMixObserver = std::move(fnObserver);
        return;
    }
    // Unhooking waits for a running mix, so the swap never races it.
    Mix_SetPostMix(nullptr, nullptr);
    *pMixObserver = std::move(fnObserver);
    Mix_SetPostMix(CallMixObserver, nullptr);
}

void SetChannelStartObserver(std::function<void(int nChannel)> fnObserver)
{
    *pChannelStartObserver = std::move(fnObserver);
}

void CloseSoundDeviceForTests()
{
    if (!bDeviceOpen)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    bDeviceOpen = false;
}
