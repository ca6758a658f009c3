// MP3 decoding from memory (libmpg123): 16-bit interleaved samples at the
// song's own rate, encoder delay and padding removed, seeking to a sample.
#pragma once
#include <cstddef>
#include <cstdint>

struct Mp3Decoder;

// Opens a stream held in memory, which is not copied and must stay in place
// while the decoder exists. Null when it holds no playable MPEG audio.
Mp3Decoder* OpenMp3Memory(const uint8_t* pData, size_t nSize);
void CloseMp3(Mp3Decoder* pDecoder);

int GetMp3Frequency(const Mp3Decoder* pDecoder);
int GetMp3Channels(const Mp3Decoder* pDecoder);
// Sample frames in the whole song.
int64_t GetMp3LengthFrames(const Mp3Decoder* pDecoder);

// Positions the decoder at that sample frame; false on failure.
bool SeekMp3Frame(Mp3Decoder* pDecoder, int64_t llFrame);
// Decodes at most nMaxFrames frames into pOut (nMaxFrames x channels
// samples); returns the frames decoded, 0 at the end of the song, -1 on a
// fault of the stream.
long DecodeMp3(Mp3Decoder* pDecoder, int16_t* pOut, long nMaxFrames);
