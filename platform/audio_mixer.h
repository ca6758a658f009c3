// The sound device: one output mixed by SDL2_mixer on its own audio thread,
// numbered channels that each play one buffer at a time, and a hook through
// which the music feeds ready-made samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// How source samples are stored, before conversion to the device's format.
enum SampleEncoding
{
    SAMPLE_UNSIGNED_8 = 1,
    SAMPLE_SIGNED_16 = 2,
    SAMPLE_SIGNED_24 = 3,  // packed three bytes, little-endian
    SAMPLE_SIGNED_32 = 4,
    SAMPLE_FLOAT_32 = 5,
    SAMPLE_FLOAT_64 = 6,
};

struct PcmFormat
{
    int nEncoding;   // SampleEncoding
    int nChannels;   // 1 to 8, interleaved
    int nFrequency;  // frames per second
};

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
// failure, with the reason in GetSoundDeviceError().
SoundDevice* OpenSoundDevice(int nMixChannels);
const char* GetSoundDeviceError();
SoundDevice* GetOpenSoundDevice();

// Bytes of one frame (all channels) of the device's format.
int GetDeviceFrameBytes(const SoundDevice* pDevice);

// Converts interleaved source samples to the device's format and rate.
// Trailing bytes that do not fill a whole frame are dropped. False when the
// source format cannot be converted.
bool ConvertSamplesForDevice(const SoundDevice* pDevice, const PcmFormat& format, const uint8_t* pData, size_t nBytes,
                             std::vector<uint8_t>* pOut);

// A running conversion to the device's format, for streams fed piece by
// piece (one thread at a time).
struct SampleConverter;
SampleConverter* CreateSampleConverter(const SoundDevice* pDevice, const PcmFormat& format);
void ReleaseSampleConverter(SampleConverter* pConverter);
// Whole source frames only.
bool PutConverterSamples(SampleConverter* pConverter, const uint8_t* pData, size_t nBytes);
// Pushes out what is held back for the rate filter (at the end of a stream).
void FlushConverter(SampleConverter* pConverter);
// Moves out up to nMax bytes of converted samples; returns the count.
size_t TakeConvertedSamples(SampleConverter* pConverter, uint8_t* pOut, size_t nMax);
size_t GetConvertedBytesAvailable(SampleConverter* pConverter);
// Forgets everything fed and not yet taken.
void ClearConverter(SampleConverter* pConverter);

// A buffer holding samples already in the device's format (taken over).
SoundBuffer* CreateSoundBuffer(std::vector<uint8_t>&& samples);
void ReleaseSoundBuffer(SoundBuffer* pBuffer);
size_t GetSoundBufferBytes(const SoundBuffer* pBuffer);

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
