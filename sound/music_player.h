// Plays an MP3 held in memory through the sound device's music hook: a
// decoder thread of its own decodes ahead into a buffer that the audio
// thread drains, so the loop point costs neither a gap nor a wait.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct Mp3Decoder;
struct SampleConverter;

class MusicPlayer
{
public:
    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // The memory must stay in place while the player exists. True when it
    // holds playable MPEG audio. lBufferMs is how far ahead the decoder runs.
    bool OpenMp3Stream(const uint8_t* pData, size_t nSize, int32_t lBufferMs);
    // Plays the stretch from lStartMs, lLengthMs long, lRepeats times, and
    // returns at once. A stretch reaching past the song's end loops there.
    bool PlayLoop(int32_t lStartMs, int32_t lLengthMs, int32_t lRepeats);
    // Silences the music at once; a later PlayLoop starts from its start.
    bool Stop();

private:
    static void FeedMixer(void* pUser, uint8_t* pStream, int nBytes);
    void RunDecoder();
    bool StartOutput();
    size_t CountRingFree();
    void PushToRing(const uint8_t* pData, size_t nBytes);
    void WaitForRoom(size_t nBytes, uint32_t nGeneration);
    void WakeFromRoomWait();

    Mp3Decoder* pDecoder = nullptr;
    SampleConverter* pConverter = nullptr;
    int32_t lBufferMs = 2000;
    bool bHooked = false;

    // Commands from the game thread to the decoder thread.
    std::mutex mutexCommand;
    std::condition_variable cvCommand;
    std::thread threadDecoder;
    // Written under mutexCommand; atomic so that the wait for room in the
    // ring (under mutexRing) sees a new command too.
    std::atomic<bool> bQuit{false};
    std::atomic<uint32_t> nRequested{0};  // generation asked for
    bool bPlayRequested = false;
    int32_t lRequestStartMs = 0;
    int32_t lRequestLengthMs = 0;
    int32_t lRequestRepeats = 0;

    // What the audio thread may play: only ring contents of this generation.
    std::atomic<uint32_t> nAudible{0};
    std::atomic<bool> bAudible{false};

    // The ring of converted samples (decoder thread in, audio thread out).
    std::mutex mutexRing;
    std::vector<uint8_t> ring;
    size_t nRingRead = 0;
    size_t nRingFill = 0;
    uint32_t nRingGeneration = 0;
    bool bRingStarted = false;   // output has begun for this generation
    bool bRingComplete = false;  // nothing more will come for it
    // The decoder sleeps on this while the ring is too full for what it
    // holds; the audio thread wakes it once that much room is free.
    std::condition_variable cvRoom;
    size_t nRoomWanted = 0;  // 0: nobody waiting
};
