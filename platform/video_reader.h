// Video files through FFmpeg: the frames of the first video stream by index,
// decoded forward and converted to a display depth, and a file's first PCM
// sound track read whole in the sound device's format.
#pragma once
#include <cstdint>
#include <vector>

struct SoundDevice;
struct VideoReader;

// A converted frame: rows of nWidth pixels at nBpp (32: bytes B, G, R, 0;
// 24: B, G, R; 16: RGB565 words), nPitch bytes apart.
struct VideoFrame
{
    int nWidth;
    int nHeight;
    int nBpp;
    int nPitch;
    const uint8_t* pPixels;
};

// Opens the file's first video stream with a decoder for its codec; null
// when the file cannot be read or has no video stream that can be decoded.
// Without bFrames (nothing will be drawn) only the clip's rate and length
// are kept, found by decoding it once, and no frame is decoded again.
VideoReader* OpenVideoReader(const char* szPath, bool bFrames = true);
void CloseVideoReader(VideoReader* pReader);

// The index of the frame due lMs milliseconds after the start.
int64_t GetVideoFrameAtTime(const VideoReader* pReader, uint32_t lMs);

// Frame llIndex (the last frame starting at or before it) converted to nBpp,
// valid until the next call; null when the index lies past the last frame or
// the decoder cannot deliver it. Earlier frames than the last one asked for
// cost a rewind to the start.
const VideoFrame* ReadVideoFrame(VideoReader* pReader, int64_t llIndex, int nBpp);

// The index of the last frame, once the decoder has reached the end; -1
// before.
int64_t GetLastVideoFrame(const VideoReader* pReader);

// The file's first audio stream, when it holds plain PCM samples, decoded
// whole and converted to the device's format. False when there is none or it
// cannot be read.
bool ReadPcmSoundTrack(const char* szPath, const SoundDevice* pDevice, std::vector<uint8_t>* pSamples);
