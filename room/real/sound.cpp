// The sound device is the system's.
#include "platform/audio_device.h"
#include "platform/audio_mixer.h"

SoundDevice* OpenSoundDevice(int nMixChannels)
{
    return OpenAudioDevice(nMixChannels);
}

void PlaySoundBuffer(SoundBuffer* pBuffer, int nChannel)
{
    StartBufferOnDevice(pBuffer, nChannel);
}
