// The sound device's state and its real opening and playing, for the
// machine room's sound alternatives of OpenSoundDevice and PlaySoundBuffer
// (the layers above see only platform/audio_mixer.h).
#pragma once

struct SoundBuffer;
struct SoundDevice;

// Whether the device is open; the mixer's calls do nothing while it is not.
extern bool bDeviceOpen;

// Opens the default output as OpenSoundDevice does (an open device is
// returned as it is).
SoundDevice* OpenAudioDevice(int nMixChannels);
// Plays the buffer on the channel as PlaySoundBuffer does; false when
// nothing was handed to the mixer (no buffer, or the device is closed).
bool StartBufferOnDevice(SoundBuffer* pBuffer, int nChannel);
