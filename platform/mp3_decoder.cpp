#include "platform/mp3_decoder.h"

#include <mpg123.h>

#include <cstdio>
#include <cstring>

struct Mp3Decoder
{
    mpg123_handle* pHandle;
    const uint8_t* pData;
    size_t nSize;
    size_t nPosition;
    int nFrequency;
    int nChannels;
    int64_t llLength;
};

namespace {

mpg123_ssize_t ReadMemory(void* pHandle, void* pBuffer, size_t nBytes)
{
    Mp3Decoder* p = static_cast<Mp3Decoder*>(pHandle);
    size_t nLeft = p->nSize - p->nPosition;
    size_t n = nBytes < nLeft ? nBytes : nLeft;
    memcpy(pBuffer, p->pData + p->nPosition, n);
    p->nPosition += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t SeekMemory(void* pHandle, off_t lOffset, int nWhence)
{
    Mp3Decoder* p = static_cast<Mp3Decoder*>(pHandle);
    off_t lBase = nWhence == SEEK_SET   ? 0
                  : nWhence == SEEK_CUR ? static_cast<off_t>(p->nPosition)
                                        : static_cast<off_t>(p->nSize);
    off_t lTarget = lBase + lOffset;
    if (lTarget < 0 || lTarget > static_cast<off_t>(p->nSize))
        return -1;
    p->nPosition = static_cast<size_t>(lTarget);
    return lTarget;
}

}  // namespace

Mp3Decoder* OpenMp3Memory(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize == 0)
        return nullptr;
    int nError = 0;
    mpg123_handle* pHandle = mpg123_new(nullptr, &nError);
    if (!pHandle)
        return nullptr;
    Mp3Decoder* p = new Mp3Decoder{pHandle, pData, nSize, 0, 0, 0, 0};
    mpg123_param(pHandle, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Only 16-bit output, at whatever rate and channel count the song has.
    mpg123_format_none(pHandle);
    const long* pRates = nullptr;
    size_t nRates = 0;
    mpg123_rates(&pRates, &nRates);
    for (size_t i = 0; i < nRates; ++i)
        mpg123_format(pHandle, pRates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long lRate = 0;
    int nChannels = 0, nEncoding = 0;
    bool bOk = mpg123_replace_reader_handle(pHandle, ReadMemory, SeekMemory, nullptr) == MPG123_OK &&
               mpg123_open_handle(pHandle, p) == MPG123_OK &&
               mpg123_getformat(pHandle, &lRate, &nChannels, &nEncoding) == MPG123_OK && lRate > 0 &&
               (nChannels == 1 || nChannels == 2);
    // A full scan gives the exact length and an index for exact seeks.
    if (bOk)
        bOk = mpg123_scan(pHandle) == MPG123_OK;
    off_t llLength = bOk ? mpg123_length(pHandle) : -1;
    if (!bOk || llLength <= 0) {
        mpg123_delete(pHandle);
        delete p;
        return nullptr;
    }
    p->nFrequency = static_cast<int>(lRate);
    p->nChannels = nChannels;
    p->llLength = llLength;
    if (!SeekMp3Frame(p, 0)) {
        CloseMp3(p);
        return nullptr;
    }
    return p;
}

void CloseMp3(Mp3Decoder* pDecoder)
{
    if (!pDecoder)
        return;
    mpg123_close(pDecoder->pHandle);
    mpg123_delete(pDecoder->pHandle);
    delete pDecoder;
}

int GetMp3Frequency(const Mp3Decoder* pDecoder)
{
    return pDecoder->nFrequency;
}
int GetMp3Channels(const Mp3Decoder* pDecoder)
{
    return pDecoder->nChannels;
}
int64_t GetMp3LengthFrames(const Mp3Decoder* pDecoder)
{
    return pDecoder->llLength;
}

bool SeekMp3Frame(Mp3Decoder* pDecoder, int64_t llFrame)
{
    return mpg123_seek(pDecoder->pHandle, static_cast<off_t>(llFrame), SEEK_SET) >= 0;
}

long DecodeMp3(Mp3Decoder* pDecoder, int16_t* pOut, long nMaxFrames)
{
    if (nMaxFrames <= 0)
        return 0;
    size_t nFrameBytes = sizeof(int16_t) * static_cast<size_t>(pDecoder->nChannels);
    size_t nWant = static_cast<size_t>(nMaxFrames) * nFrameBytes;
    size_t nDone = 0;
    uint8_t* pBytes = reinterpret_cast<uint8_t*>(pOut);
    while (nDone < nWant) {
        size_t nGot = 0;
        int nResult = mpg123_read(pDecoder->pHandle, pBytes + nDone, nWant - nDone, &nGot);
        nDone += nGot;
        if (nResult == MPG123_DONE)
            break;
        if (nResult == MPG123_NEW_FORMAT)
            continue;
        if (nResult != MPG123_OK)
            return nDone > 0 ? static_cast<long>(nDone / nFrameBytes) : -1;
        if (nGot == 0)
            break;
    }
    return static_cast<long>(nDone / nFrameBytes);
}
