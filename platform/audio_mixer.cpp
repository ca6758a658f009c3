#include "platform/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/audio_test_seam.h"
#include "platform/seam_state.h"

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

void CallMixObserver(void*, Uint8* pStream, int nBytes)
{
    if (*pMixObserver)
        (*pMixObserver)(pStream, nBytes);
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

void PlaySoundBuffer(SoundBuffer* pBuffer, int nChannel)
{
    if (!pBuffer || !bDeviceOpen)
        return;
    Mix_PlayChannel(nChannel, pBuffer->pChunk, 0);
    // Called on the game's thread, so it needs no lock.
    if (const auto& fnObserver = GetSeamState().fnChannelStartObserver)
        fnObserver(nChannel);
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

void CloseSoundDeviceForTests()
{
    if (!bDeviceOpen)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    bDeviceOpen = false;
}
