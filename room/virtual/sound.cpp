// The sound device as a run sets it: SDL's audio driver chosen, every mix
// and every channel start told to a run that watches, the device closed so
// that it can open again.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "platform/audio_device.h"
#include "platform/audio_mixer.h"
#include "room/virtual/machine_room.h"

namespace {

// Never destroyed: the audio thread may still mix while the process ends.
std::function<void(const uint8_t*, int)>* pMixObserver = new std::function<void(const uint8_t*, int)>;
std::function<void(int)> fnChannelStartObserver;  // on the game's thread

void CallMixObserver(void*, Uint8* pStream, int nBytes)
{
    if (*pMixObserver)
        (*pMixObserver)(pStream, nBytes);
}

}  // namespace

void UseAudioDriver(const char* szDriver, const char* szDiskFile)
{
    SDL_SetHint(SDL_HINT_AUDIODRIVER, szDriver);
    // The disk driver takes its file name only from the environment.
    if (szDiskFile)
        setenv("SDL_DISKAUDIOFILE", szDiskFile, 1);
}

SoundDevice* OpenSoundDevice(int nMixChannels)
{
    bool bWasOpen = bDeviceOpen;
    SoundDevice* pDevice = OpenAudioDevice(nMixChannels);
    if (pDevice && !bWasOpen)
        Mix_SetPostMix(CallMixObserver, nullptr);
    return pDevice;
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
    fnChannelStartObserver = std::move(fnObserver);
}

void PlaySoundBuffer(SoundBuffer* pBuffer, int nChannel)
{
    // Called on the game's thread, so the observer needs no lock.
    if (StartBufferOnDevice(pBuffer, nChannel) && fnChannelStartObserver)
        fnChannelStartObserver(nChannel);
}

void CloseSoundDevice()
{
    if (!bDeviceOpen)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    bDeviceOpen = false;
}
