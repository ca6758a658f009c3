#include "platform/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

#include "platform/audio_device.h"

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
std::string szDeviceError;

}  // namespace

bool bDeviceOpen = false;

SoundDevice* OpenAudioDevice(int nMixChannels)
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

bool StartBufferOnDevice(SoundBuffer* pBuffer, int nChannel)
{
    if (!pBuffer || !bDeviceOpen)
        return false;
    Mix_PlayChannel(nChannel, pBuffer->pChunk, 0);
    return true;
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
