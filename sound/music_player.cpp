#include "sound/music_player.h"

#include <cstring>

#include "platform/audio_mixer.h"
#include "platform/sample_conversion.h"
#include "platform/mp3_decoder.h"

namespace {

const long DECODE_FRAMES = 4096;
const int32_t MAX_BUFFER_MS = 10000;

}  // namespace

MusicPlayer::MusicPlayer() = default;

MusicPlayer::~MusicPlayer()
{
    // Unhooking waits for a running mix; after it the audio thread no longer
    // touches this player.
    if (bHooked)
        SetMusicFeed(nullptr, nullptr);
    if (threadDecoder.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutexCommand);
            bQuit = true;
        }
        cvCommand.notify_all();
        WakeFromRoomWait();
        threadDecoder.join();
    }
    ReleaseSampleConverter(pConverter);
    CloseMp3(pDecoder);
}

bool MusicPlayer::OpenMp3Stream(const uint8_t* pData, size_t nSize, int32_t lBufferLengthMs)
{
    if (pDecoder)
        return false;
    pDecoder = OpenMp3Memory(pData, nSize);
    if (!pDecoder)
        return false;
    lBufferMs = lBufferLengthMs < 100 ? 100 : lBufferLengthMs > MAX_BUFFER_MS ? MAX_BUFFER_MS : lBufferLengthMs;
    return true;
}

// Hooks into the device and starts the decoder thread, once the device is
// there to play to.
bool MusicPlayer::StartOutput()
{
    if (bHooked)
        return true;
    SoundDevice* pDevice = GetOpenSoundDevice();
    if (!pDecoder || !pDevice)
        return false;
    PcmFormat format{SAMPLE_SIGNED_16, GetMp3Channels(pDecoder), GetMp3Frequency(pDecoder)};
    pConverter = CreateSampleConverter(pDevice, format);
    if (!pConverter)
        return false;
    size_t nFrameBytes = static_cast<size_t>(GetDeviceFrameBytes(pDevice));
    size_t nFrames = static_cast<size_t>(pDevice->nFrequency) * static_cast<size_t>(lBufferMs) / 1000;
    ring.assign(nFrames * nFrameBytes, 0);
    threadDecoder = std::thread(&MusicPlayer::RunDecoder, this);
    SetMusicFeed(FeedMixer, this);
    bHooked = true;
    return true;
}

bool MusicPlayer::PlayLoop(int32_t lStartMs, int32_t lLengthMs, int32_t lRepeats)
{
    if (!pDecoder)
        return false;
    if (!StartOutput())
        return true;  // no device: silent, as without a sound card
    uint32_t nGeneration;
    {
        std::lock_guard<std::mutex> lock(mutexCommand);
        nGeneration = ++nRequested;
        bPlayRequested = true;
        lRequestStartMs = lStartMs < 0 ? 0 : lStartMs;
        lRequestLengthMs = lLengthMs;
        lRequestRepeats = lRepeats;
    }
    nAudible.store(nGeneration);
    bAudible.store(true);
    cvCommand.notify_all();
    WakeFromRoomWait();
    return true;
}

bool MusicPlayer::Stop()
{
    if (!pDecoder)
        return false;
    bAudible.store(false);
    if (!bHooked)
        return true;
    {
        std::lock_guard<std::mutex> lock(mutexCommand);
        ++nRequested;
        bPlayRequested = false;
    }
    cvCommand.notify_all();
    WakeFromRoomWait();
    return true;
}

void MusicPlayer::FeedMixer(void* pUser, uint8_t* pStream, int nBytes)
{
    MusicPlayer* p = static_cast<MusicPlayer*>(pUser);
    if (!p->bAudible.load() || nBytes <= 0)
        return;
    std::lock_guard<std::mutex> lock(p->mutexRing);
    if (p->nRingGeneration != p->nAudible.load())
        return;
    size_t nWant = static_cast<size_t>(nBytes);
    // Begin only with a whole mix's worth, so the start has no hole in it.
    if (!p->bRingStarted && p->nRingFill < nWant && !p->bRingComplete)
        return;
    p->bRingStarted = true;
    size_t n = p->nRingFill < nWant ? p->nRingFill : nWant;
    size_t nSize = p->ring.size();
    size_t nFirst = nSize - p->nRingRead < n ? nSize - p->nRingRead : n;
    memcpy(pStream, p->ring.data() + p->nRingRead, nFirst);
    memcpy(pStream + nFirst, p->ring.data(), n - nFirst);
    p->nRingRead = (p->nRingRead + n) % nSize;
    p->nRingFill -= n;
    if (p->nRoomWanted > 0 && nSize - p->nRingFill >= p->nRoomWanted) {
        p->nRoomWanted = 0;
        p->cvRoom.notify_one();
    }
}

size_t MusicPlayer::CountRingFree()
{
    std::lock_guard<std::mutex> lock(mutexRing);
    return ring.size() - nRingFill;
}

void MusicPlayer::PushToRing(const uint8_t* pData, size_t nBytes)
{
    std::lock_guard<std::mutex> lock(mutexRing);
    size_t nSize = ring.size();
    size_t nWrite = (nRingRead + nRingFill) % nSize;
    size_t nFirst = nSize - nWrite < nBytes ? nSize - nWrite : nBytes;
    memcpy(ring.data() + nWrite, pData, nFirst);
    memcpy(ring.data(), pData + nFirst, nBytes - nFirst);
    nRingFill += nBytes;
}

// Sleeps until the ring has room for nBytes (or all of it, when nBytes is
// more), or a new command has come: one wake-up per decoded block rather
// than a poll while the ring is full.
void MusicPlayer::WaitForRoom(size_t nBytes, uint32_t nGeneration)
{
    std::unique_lock<std::mutex> lock(mutexRing);
    size_t nWanted = nBytes < ring.size() ? nBytes : ring.size();
    auto Ready = [&] {
        return bQuit.load() || nRequested.load() != nGeneration || ring.size() - nRingFill >= nWanted;
    };
    while (!Ready()) {
        nRoomWanted = nWanted;
        cvRoom.wait(lock);
    }
    nRoomWanted = 0;
}

// Taking the ring's lock orders the wake after a waiter's last look at the
// command, so it cannot be missed.
void MusicPlayer::WakeFromRoomWait()
{
    {
        std::lock_guard<std::mutex> lock(mutexRing);
        nRoomWanted = 0;
    }
    cvRoom.notify_all();
}

void MusicPlayer::RunDecoder()
{
    const int nChannels = GetMp3Channels(pDecoder);
    const int64_t llRate = GetMp3Frequency(pDecoder);
    const int64_t llSongFrames = GetMp3LengthFrames(pDecoder);
    std::vector<int16_t> pcm(static_cast<size_t>(DECODE_FRAMES) * nChannels);
    std::vector<uint8_t> pending;  // converted, not yet in the ring
    size_t nPendingAt = 0;
    uint32_t nGeneration = 0;
    bool bPlaying = false;
    int64_t llStart = 0, llEnd = 0, llPosition = 0;
    int32_t lPassesLeft = 0;
    bool bPassProduced = false;

    for (;;) {
        bool bRestart = false;
        bool bPlay = false;
        int32_t lStartMs = 0, lLengthMs = 0, lRepeats = 0;
        {
            std::unique_lock<std::mutex> lock(mutexCommand);
            if (!bPlaying && pending.size() == nPendingAt)
                cvCommand.wait(lock, [&] { return bQuit || nRequested != nGeneration; });
            if (bQuit)
                return;
            if (nRequested != nGeneration) {
                nGeneration = nRequested;
                bRestart = true;
                bPlay = bPlayRequested;
                lStartMs = lRequestStartMs;
                lLengthMs = lRequestLengthMs;
                lRepeats = lRequestRepeats;
            }
        }
        if (bRestart) {
            ClearConverter(pConverter);
            pending.clear();
            nPendingAt = 0;
            {
                std::lock_guard<std::mutex> lock(mutexRing);
                nRingGeneration = nGeneration;
                nRingRead = nRingFill = 0;
                bRingStarted = false;
                bRingComplete = false;
            }
            llStart = static_cast<int64_t>(lStartMs) * llRate / 1000;
            llEnd = llStart + (lLengthMs > 0 ? static_cast<int64_t>(lLengthMs) * llRate / 1000 : 0);
            if (llEnd > llSongFrames)
                llEnd = llSongFrames;
            lPassesLeft = lRepeats;
            llPosition = llStart;
            bPassProduced = false;
            bPlaying = bPlay && llEnd > llStart && lPassesLeft > 0 && SeekMp3Frame(pDecoder, llStart);
            if (!bPlaying) {
                std::lock_guard<std::mutex> lock(mutexRing);
                bRingComplete = true;
            }
        }

        // Hand on what is converted as far as the ring has room.
        if (pending.size() > nPendingAt) {
            size_t nFree = CountRingFree();
            size_t n = pending.size() - nPendingAt;
            if (n > nFree)
                n = nFree;
            if (n > 0) {
                PushToRing(pending.data() + nPendingAt, n);
                nPendingAt += n;
            }
            if (pending.size() > nPendingAt) {
                WaitForRoom(pending.size() - nPendingAt, nGeneration);
                continue;
            }
            pending.clear();
            nPendingAt = 0;
            if (!bPlaying) {
                std::lock_guard<std::mutex> lock(mutexRing);
                bRingComplete = true;
            }
        }
        if (!bPlaying)
            continue;

        long nAsk = llEnd - llPosition < DECODE_FRAMES ? static_cast<long>(llEnd - llPosition) : DECODE_FRAMES;
        long nGot = DecodeMp3(pDecoder, pcm.data(), nAsk);
        if (nGot > 0) {
            PutConverterSamples(pConverter, reinterpret_cast<const uint8_t*>(pcm.data()),
                                static_cast<size_t>(nGot) * nChannels * sizeof(int16_t));
            llPosition += nGot;
            bPassProduced = true;
        }
        if (nGot <= 0 || llPosition >= llEnd) {
            // End of one pass (or the song ended sooner than it said).
            --lPassesLeft;
            if (lPassesLeft > 0 && bPassProduced && SeekMp3Frame(pDecoder, llStart)) {
                llPosition = llStart;
                bPassProduced = false;
            } else {
                FlushConverter(pConverter);
                bPlaying = false;
            }
        }
        size_t nAvailable = GetConvertedBytesAvailable(pConverter);
        if (nAvailable > 0) {
            pending.resize(nAvailable);
            pending.resize(TakeConvertedSamples(pConverter, pending.data(), nAvailable));
            nPendingAt = 0;
        }
        if (!bPlaying && pending.empty()) {
            std::lock_guard<std::mutex> lock(mutexRing);
            bRingComplete = true;
        }
    }
}
