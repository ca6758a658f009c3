#include "presentation/clips.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/video_reader.h"
#include "presentation/display.h"
#include "presentation/precision_timer.h"
#include "presentation/surface.h"
#include "sound/effects.h"

namespace {

// A clip made ready ahead: its reader, kept open from one showing to the
// next, and its sound track in the format of the device it was read for.
struct PreparedClip
{
    std::string szFullPath;
    VideoReader* pReader = nullptr;
    // Made with drawing switched off: a reader without a decoder, of no
    // use once drawing is on again (and the other way round).
    bool bDrawingOff = false;
    bool bSoundRead = false;  // the track was read (samples empty: it has none)
    SoundDevice device{};
    std::vector<uint8_t> samples;
};

class PreparedClips
{
public:
    ~PreparedClips()
    {
        for (PreparedClip& clip : list)
            CloseVideoReader(clip.pReader);
    }

    const PreparedClip* Find(const std::string& szFullPath) const
    {
        for (const PreparedClip& clip : list)
            if (clip.szFullPath == szFullPath)
                return &clip;
        return nullptr;
    }

    std::vector<PreparedClip> list;
};

PreparedClips preparedClips;

// The open clip: its video reader (first video stream) and nothing else;
// the sound track lives in the playback state below.
class ClipPlayer
{
public:
    ~ClipPlayer() { Close(); }

    bool Open(const char* szPath)
    {
        Close();
        pReader = OpenVideoReader(szPath, !IsDrawingSwitchedOff());
        return pReader != nullptr;
    }

    // A prepared clip's reader, which stays open for its next showing.
    void Borrow(VideoReader* pPrepared)
    {
        Close();
        pReader = pPrepared;
        bBorrowed = true;
    }

    void Close()
    {
        if (!bBorrowed)
            CloseVideoReader(pReader);
        pReader = nullptr;
        bBorrowed = false;
    }

    VideoReader* pReader = nullptr;
    bool bBorrowed = false;
};

ClipPlayer clipPlayer;

int32_t lClipState = CLIP_CLOSED;
int32_t lCurrentFrame = 0;
float fSecondsPerFrame = 0.0f;
uint32_t tStartTick = 0;
bool bSoundStarted = false;
SoundBuffer* pClipSound = nullptr;
SoundDevice* pClipDevice = nullptr;
PrecisionTimer timerFrame;

void ReleaseClipSound()
{
    // Releasing halts the channel that plays it.
    ReleaseSoundBuffer(pClipSound);
    pClipSound = nullptr;
}

// Copies the frame 1:1 to (x, y) of the back buffer, cut to the screen.
void DrawFrame(const VideoFrame* pFrame, int32_t x, int32_t y)
{
    Surface* pBack = GetBackBuffer();
    if (!pBack || !pBack->pPixels || pFrame->nBpp != pBack->nBpp)
        return;
    int32_t xFrom = std::max<int32_t>(x, 0), xTo = std::min<int32_t>(x + pFrame->nWidth, pBack->lWidth);
    int32_t yFrom = std::max<int32_t>(y, 0), yTo = std::min<int32_t>(y + pFrame->nHeight, pBack->lHeight);
    if (xFrom >= xTo || yFrom >= yTo)
        return;
    MarkSurfaceRows(pBack, yFrom, yTo);
    int nBytes = GetBytesPerPixel(pBack->nBpp);
    size_t nRow = static_cast<size_t>(xTo - xFrom) * nBytes;
    for (int32_t row = yFrom; row < yTo; ++row) {
        const uint8_t* pSrc =
            pFrame->pPixels + static_cast<size_t>(row - y) * pFrame->nPitch + static_cast<size_t>(xFrom - x) * nBytes;
        memcpy(GetSurfacePixelAddress(pBack, xFrom, row), pSrc, nRow);
    }
}

bool IsSameFormat(const SoundDevice& a, const SoundDevice& b)
{
    return a.nFrequency == b.nFrequency && a.wFormat == b.wFormat && a.nChannels == b.nChannels;
}

// The clip's whole sound track for the stored device: the prepared copy
// when there is one for its format, else read from the file.
bool ReadClipSound(const char* szPath, const PreparedClip* pPrepared, std::vector<uint8_t>* pSamples)
{
    if (pPrepared && pPrepared->bSoundRead && IsSameFormat(pPrepared->device, *pClipDevice)) {
        *pSamples = pPrepared->samples;
        return !pSamples->empty();
    }
    return ReadPcmSoundTrack(szPath, pClipDevice, pSamples);
}

}  // namespace

bool PrepareClip(const char* szPath, SoundDevice* pDevice)
{
    if (!szPath)
        return false;
    std::string szFullPath = MapPathFromRoot(szPath);
    if (szFullPath.empty())
        return false;
    if (preparedClips.Find(szFullPath))
        return true;
    PreparedClip clip;
    clip.szFullPath = szFullPath;
    clip.bDrawingOff = IsDrawingSwitchedOff();
    clip.pReader = OpenVideoReader(szPath, !clip.bDrawingOff);
    if (!clip.pReader)
        return false;
    // The decoder and the depth conversion are set up on the first frame.
    ReadVideoFrame(clip.pReader, 0, nDisplayBpp);
    if (pDevice) {
        clip.bSoundRead = true;
        clip.device = *pDevice;
        ReadPcmSoundTrack(szPath, pDevice, &clip.samples);
    }
    preparedClips.list.push_back(std::move(clip));
    return true;
}

int32_t ClipOpen(const char* szPath, uint16_t wFps, SoundDevice* pDevice)
{
    if (pDevice)
        pClipDevice = pDevice;
    if (pClipDevice && pClipSound)
        ReleaseClipSound();

    const PreparedClip* pPrepared = szPath ? preparedClips.Find(MapPathFromRoot(szPath)) : nullptr;
    bool bVideo = true;
    if (pPrepared && pPrepared->bDrawingOff == IsDrawingSwitchedOff())
        clipPlayer.Borrow(pPrepared->pReader);
    else
        bVideo = clipPlayer.Open(szPath);

    // The whole sound track now, so playback never reads the file for it.
    std::vector<uint8_t> samples;
    if (pClipDevice && ReadClipSound(szPath, pPrepared, &samples)) {
        SoundBuffer* pSound = CreateSoundBuffer(std::move(samples));
        if (pSound) {
            ReleaseClipSound();
            pClipSound = pSound;
        }
    }

    if (!bVideo)
        return -1;
    lClipState = CLIP_PLAYING;
    lCurrentFrame = 0;
    // Without a rate a new frame is chosen at every update.
    fSecondsPerFrame = wFps ? 1.0f / wFps : 0.0f;
    return 0;
}

int32_t ClipUpdate(int32_t lBack, int32_t x, int32_t y)
{
    if (lBack < 0) {
        lClipState = CLIP_PLAYING;
        lCurrentFrame = 0;
        lBack = 0;
        bSoundStarted = false;
        timerFrame.Arm(0.0);
        tStartTick = ReadClockMs();
    }
    VideoReader* pReader = clipPlayer.pReader;
    if (lClipState == CLIP_PLAYING && timerFrame.Expired()) {
        uint32_t lElapsed = ReadClockMs() - tStartTick;
        lCurrentFrame =
            pReader ? static_cast<int32_t>(std::min<int64_t>(GetVideoFrameAtTime(pReader, lElapsed), INT32_MAX)) : 0;
        timerFrame.Arm(fSecondsPerFrame);
    }
    const int nBpp = nDisplayBpp;
    const VideoFrame* pFrame = pReader ? ReadVideoFrame(pReader, lCurrentFrame, nBpp) : nullptr;
    if (!pFrame) {
        lClipState = CLIP_ENDED;
        pFrame = pReader ? ReadVideoFrame(pReader, static_cast<int64_t>(lCurrentFrame) - lBack, nBpp) : nullptr;
        // The clock may have stepped more than one frame past the end: the
        // picture left is the clip's last frame all the same.
        if (!pFrame && pReader && GetLastVideoFrame(pReader) >= 0)
            pFrame = ReadVideoFrame(pReader, GetLastVideoFrame(pReader), nBpp);
    }
    if (pFrame)
        DrawFrame(pFrame, x, y);
    if (!bSoundStarted && pClipSound) {
        PlaySoundBuffer(pClipSound, CLIP_SOUND_CHANNEL);
        bSoundStarted = true;
    }
    return 0;
}

int32_t ClipState()
{
    return lClipState;
}

void ClipClose()
{
    ReleaseClipSound();
    clipPlayer.Close();
    lClipState = CLIP_CLOSED;
}
