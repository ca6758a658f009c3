// The sound device: one output mixed by SDL2_mixer on its own audio thread,
// numbered channels that each play one buffer at a time, and a hook through
// which the music feeds ready-made samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The open output: its sample format (an SDL audio format value), rate and
// channel count. Samples handed to the channels are in this format.
struct SoundDevice
{
    int nFrequency;
    uint16_t wFormat;
    int nChannels;
};

// A sound ready to play: samples in the device's format.
struct SoundBuffer;

// Opens the default output with nMixChannels playback channels; null on
// failure, with the reason in GetSoundDeviceError(). The machine room's, as
// is PlaySoundBuffer (room/real, room/virtual).
SoundDevice* OpenSoundDevice(int nMixChannels);
const char* GetSoundDeviceError();
SoundDevice* GetOpenSoundDevice();

// Bytes of one frame (all channels) of the device's format.
int GetDeviceFrameBytes(const SoundDevice* pDevice);

// A buffer holding samples already in the device's format (taken over).
SoundBuffer* CreateSoundBuffer(std::vector<uint8_t>&& samples);
void ReleaseSoundBuffer(SoundBuffer* pBuffer);

// Plays the buffer once from its start on the channel; a channel plays one
// buffer at a time, so this restarts whatever the channel was playing.
// Returns at once.
void PlaySoundBuffer(SoundBuffer* pBuffer, int nChannel);
void StopSoundChannel(int nChannel);
bool IsSoundChannelPlaying(int nChannel);

// The music feed: called on the audio thread for every mix with the stream
// (already silent) to fill; it must not block for long. Null removes it and
// returns only once no call of the old feed is running.
void SetMusicFeed(void (*fnFeed)(void* pUser, uint8_t* pStream, int nBytes), void* pUser);
