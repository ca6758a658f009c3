#include "platform/video_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <SDL_audio.h>

#include <map>
#include <string>

#include "platform/audio_mixer.h"
#include "platform/files.h"

struct VideoReader
{
    AVFormatContext* pFormat;
    AVCodecContext* pCodec;
    int nStream;
    AVRational frameRate;
    int64_t llStartPts;
    AVPacket* pPacket;
    AVFrame* pCurrent;  // the frame last reached, not past the index asked
    int64_t llCurrent;  // its index, -1 when none
    AVFrame* pAhead;    // decoded beyond the index asked, kept for later
    int64_t llAhead;
    bool bDrained;   // the decoder has given its last frame
    bool bFailed;    // the decoder cannot deliver more
    int64_t llLast;  // index of the last frame, -1 until known
    SwsContext* pScale;
    std::vector<uint8_t> pixels;
    VideoFrame frame;
    int64_t llConverted;  // index held in pixels, -1 when none
    int nConvertedBpp;
    // Opened without frames: only the clip's rate and length, no
    // decoder; its frames have no pixels.
    bool bOutline;
};

namespace {

AVFormatContext* OpenContainer(const char* szPath)
{
    av_log_set_level(AV_LOG_QUIET);
    std::string path = MapPath(szPath);
    AVFormatContext* pFormat = nullptr;
    if (avformat_open_input(&pFormat, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    if (avformat_find_stream_info(pFormat, nullptr) < 0) {
        avformat_close_input(&pFormat);
        return nullptr;
    }
    return pFormat;
}

// The index of the file's first stream of that kind, -1 when it has none.
int FindFirstStream(const AVFormatContext* pFormat, AVMediaType type)
{
    for (unsigned i = 0; i < pFormat->nb_streams; ++i)
        if (pFormat->streams[i]->codecpar->codec_type == type)
            return static_cast<int>(i);
    return -1;
}

AVCodecContext* OpenDecoder(const AVStream* pStream)
{
    const AVCodec* pDecoder = avcodec_find_decoder(pStream->codecpar->codec_id);
    if (!pDecoder)
        return nullptr;
    AVCodecContext* pCodec = avcodec_alloc_context3(pDecoder);
    if (!pCodec)
        return nullptr;
    if (avcodec_parameters_to_context(pCodec, pStream->codecpar) < 0 || avcodec_open2(pCodec, pDecoder, nullptr) < 0) {
        avcodec_free_context(&pCodec);
        return nullptr;
    }
    return pCodec;
}

int64_t FindFrameIndex(const VideoReader* p, const AVFrame* pFrame, int64_t llFallback)
{
    int64_t llPts = pFrame->best_effort_timestamp;
    if (llPts == AV_NOPTS_VALUE)
        return llFallback;
    AVRational timeBase = p->pFormat->streams[p->nStream]->time_base;
    AVRational framePeriod = av_inv_q(p->frameRate);
    return av_rescale_q_rnd(llPts - p->llStartPts, timeBase, framePeriod,
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

// Decodes the next frame into pAhead; false at the end or on a fault.
bool DecodeNextFrame(VideoReader* p)
{
    if (p->bDrained || p->bFailed)
        return false;
    for (;;) {
        int nResult = avcodec_receive_frame(p->pCodec, p->pAhead);
        if (nResult == 0) {
            p->llAhead = FindFrameIndex(p, p->pAhead, p->llCurrent + 1);
            return true;
        }
        if (nResult == AVERROR_EOF) {
            p->bDrained = true;
            return false;
        }
        if (nResult != AVERROR(EAGAIN)) {
            p->bFailed = true;
            return false;
        }
        // The decoder wants more input.
        bool bSent = false;
        while (!bSent) {
            int nRead = av_read_frame(p->pFormat, p->pPacket);
            if (nRead < 0) {
                avcodec_send_packet(p->pCodec, nullptr);  // drain what it holds
                bSent = true;
                break;
            }
            if (p->pPacket->stream_index == p->nStream) {
                int nSend = avcodec_send_packet(p->pCodec, p->pPacket);
                if (nSend < 0 && nSend != AVERROR(EAGAIN)) {
                    av_packet_unref(p->pPacket);
                    p->bFailed = true;
                    return false;
                }
                bSent = true;
            }
            av_packet_unref(p->pPacket);
        }
    }
}

bool RewindVideo(VideoReader* p)
{
    if (av_seek_frame(p->pFormat, p->nStream, p->llStartPts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(p->pCodec);
    av_frame_unref(p->pCurrent);
    av_frame_unref(p->pAhead);
    p->llCurrent = -1;
    p->llAhead = -1;
    p->bDrained = false;
    p->bFailed = false;
    p->llConverted = -1;
    return true;
}

AVPixelFormat ChoosePixelFormat(int nBpp)
{
    switch (nBpp) {
    case 32: return AV_PIX_FMT_BGR0;
    case 24: return AV_PIX_FMT_BGR24;
    case 16: return AV_PIX_FMT_RGB565LE;
    default: return AV_PIX_FMT_NONE;
    }
}

bool ConvertCurrent(VideoReader* p, int nBpp)
{
    if (p->llConverted == p->llCurrent && p->nConvertedBpp == nBpp)
        return true;
    AVFrame* f = p->pCurrent;
    AVPixelFormat target = ChoosePixelFormat(nBpp);
    if (target == AV_PIX_FMT_NONE || f->width <= 0 || f->height <= 0)
        return false;
    p->pScale = sws_getCachedContext(p->pScale, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                     f->height, target, SWS_POINT, nullptr, nullptr, nullptr);
    if (!p->pScale)
        return false;
    int nPitch = (f->width * (nBpp / 8) + 15) & ~15;
    p->pixels.resize(static_cast<size_t>(nPitch) * f->height + 64);
    uint8_t* pDst[4] = {p->pixels.data(), nullptr, nullptr, nullptr};
    int nDstPitch[4] = {nPitch, 0, 0, 0};
    if (sws_scale(p->pScale, f->data, f->linesize, 0, f->height, pDst, nDstPitch) != f->height)
        return false;
    p->frame = VideoFrame{f->width, f->height, nBpp, nPitch, p->pixels.data()};
    p->llConverted = p->llCurrent;
    p->nConvertedBpp = nBpp;
    return true;
}

AVSampleFormat ChooseSampleFormat(uint16_t wFormat)
{
    switch (wFormat) {
    case AUDIO_U8: return AV_SAMPLE_FMT_U8;
    case AUDIO_S16SYS: return AV_SAMPLE_FMT_S16;
    case AUDIO_S32SYS: return AV_SAMPLE_FMT_S32;
    case AUDIO_F32SYS: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_NONE;
    }
}

// The codecs a wave format tag of 1 (plain PCM) stands for in an AVI file.
bool IsPlainPcm(AVCodecID id)
{
    return id == AV_CODEC_ID_PCM_U8 || id == AV_CODEC_ID_PCM_S16LE || id == AV_CODEC_ID_PCM_S24LE ||
           id == AV_CODEC_ID_PCM_S32LE;
}

// The rate and last frame of each clip opened without its frames, found by
// decoding it once.
struct ClipOutline
{
    AVRational frameRate;
    int64_t llLast;
};
std::map<std::string, ClipOutline> mapOutlines;

VideoReader* OpenDecodingReader(const char* szPath);

VideoReader* OpenOutline(const char* szPath)
{
    std::string path = MapPath(szPath);
    auto it = mapOutlines.find(path);
    if (it == mapOutlines.end()) {
        VideoReader* pWhole = OpenDecodingReader(szPath);
        if (!pWhole)
            return nullptr;
        ReadVideoFrame(pWhole, INT64_MAX, 32);
        ClipOutline outline = {pWhole->frameRate, pWhole->llLast >= 0 ? pWhole->llLast : pWhole->llCurrent};
        CloseVideoReader(pWhole);
        it = mapOutlines.emplace(path, outline).first;
    }
    VideoReader* p = new VideoReader{};
    p->bOutline = true;
    p->frameRate = it->second.frameRate;
    p->llLast = it->second.llLast;
    p->llCurrent = -1;
    return p;
}

VideoReader* OpenDecodingReader(const char* szPath)
{
    AVFormatContext* pFormat = OpenContainer(szPath);
    if (!pFormat)
        return nullptr;
    // The first video stream, not the one FFmpeg would call best.
    int nStream = FindFirstStream(pFormat, AVMEDIA_TYPE_VIDEO);
    AVCodecContext* pCodec = nStream >= 0 ? OpenDecoder(pFormat->streams[nStream]) : nullptr;
    if (!pCodec) {
        avformat_close_input(&pFormat);
        return nullptr;
    }
    AVStream* pStream = pFormat->streams[nStream];
    AVRational frameRate = pStream->avg_frame_rate.num > 0 ? pStream->avg_frame_rate : pStream->r_frame_rate;
    if (frameRate.num <= 0 || frameRate.den <= 0)
        frameRate = av_inv_q(pStream->time_base);
    VideoReader* p = new VideoReader{};
    p->pFormat = pFormat;
    p->pCodec = pCodec;
    p->nStream = nStream;
    p->frameRate = frameRate;
    p->llStartPts = pStream->start_time != AV_NOPTS_VALUE ? pStream->start_time : 0;
    p->pPacket = av_packet_alloc();
    p->pCurrent = av_frame_alloc();
    p->pAhead = av_frame_alloc();
    p->llCurrent = -1;
    p->llAhead = -1;
    p->llLast = -1;
    p->llConverted = -1;
    if (!p->pPacket || !p->pCurrent || !p->pAhead) {
        CloseVideoReader(p);
        return nullptr;
    }
    return p;
}

}  // namespace

VideoReader* OpenVideoReader(const char* szPath, bool bFrames)
{
    if (!szPath)
        return nullptr;
    return bFrames ? OpenDecodingReader(szPath) : OpenOutline(szPath);
}

void CloseVideoReader(VideoReader* p)
{
    if (!p)
        return;
    sws_freeContext(p->pScale);
    av_frame_free(&p->pCurrent);
    av_frame_free(&p->pAhead);
    av_packet_free(&p->pPacket);
    avcodec_free_context(&p->pCodec);
    avformat_close_input(&p->pFormat);
    delete p;
}

int64_t GetVideoFrameAtTime(const VideoReader* p, uint32_t lMs)
{
    return av_rescale_rnd(lMs, p->frameRate.num, static_cast<int64_t>(p->frameRate.den) * 1000, AV_ROUND_DOWN);
}

int64_t GetLastVideoFrame(const VideoReader* p)
{
    return p->llLast;
}

const VideoFrame* ReadVideoFrame(VideoReader* p, int64_t llIndex, int nBpp)
{
    if (!p || llIndex < 0)
        return nullptr;
    if (p->bOutline) {
        if (llIndex > p->llLast)
            return nullptr;
        p->llCurrent = llIndex;
        p->frame = VideoFrame{0, 0, nBpp, 0, nullptr};
        return &p->frame;
    }
    if (p->llCurrent > llIndex && !RewindVideo(p))
        return nullptr;
    for (;;) {
        if (p->llAhead < 0 && !DecodeNextFrame(p))
            break;
        // Before the first frame's time the first frame stands in.
        if (p->llAhead > llIndex && p->llCurrent >= 0)
            break;
        av_frame_unref(p->pCurrent);
        av_frame_move_ref(p->pCurrent, p->pAhead);
        p->llCurrent = p->llAhead;
        p->llAhead = -1;
    }
    if (p->llAhead < 0) {
        // Nothing follows the current frame: it is the last one.
        if (p->bDrained)
            p->llLast = p->llCurrent;
        if (p->llCurrent < llIndex)
            return nullptr;
    }
    if (p->llCurrent < 0 || !ConvertCurrent(p, nBpp))
        return nullptr;
    return &p->frame;
}

bool ReadPcmSoundTrack(const char* szPath, const SoundDevice* pDevice, std::vector<uint8_t>* pSamples)
{
    pSamples->clear();
    if (!szPath || !pDevice)
        return false;
    AVSampleFormat outFormat = ChooseSampleFormat(pDevice->wFormat);
    if (outFormat == AV_SAMPLE_FMT_NONE)
        return false;
    AVFormatContext* pFormat = OpenContainer(szPath);
    if (!pFormat)
        return false;
    int nStream = FindFirstStream(pFormat, AVMEDIA_TYPE_AUDIO);
    AVCodecContext* pCodec = nullptr;
    if (nStream >= 0 && IsPlainPcm(pFormat->streams[nStream]->codecpar->codec_id))
        pCodec = OpenDecoder(pFormat->streams[nStream]);
    if (!pCodec) {
        avformat_close_input(&pFormat);
        return false;
    }
    SwrContext* pResample = nullptr;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, pDevice->nChannels);
    AVChannelLayout inLayout;
    if (pCodec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || pCodec->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&inLayout, pCodec->ch_layout.nb_channels > 0 ? pCodec->ch_layout.nb_channels : 1);
    else
        av_channel_layout_copy(&inLayout, &pCodec->ch_layout);
    bool bOk = swr_alloc_set_opts2(&pResample, &outLayout, outFormat, pDevice->nFrequency, &inLayout,
                                   pCodec->sample_fmt, pCodec->sample_rate, 0, nullptr) == 0 &&
               swr_init(pResample) == 0;
    AVPacket* pPacket = av_packet_alloc();
    AVFrame* pFrame = av_frame_alloc();
    bOk = bOk && pPacket && pFrame;
    const int nOutFrameBytes = av_get_bytes_per_sample(outFormat) * pDevice->nChannels;
    auto Append = [&](const AVFrame* pIn) {
        int nOut = swr_get_out_samples(pResample, pIn ? pIn->nb_samples : 0);
        if (nOut <= 0)
            return true;
        size_t nAt = pSamples->size();
        pSamples->resize(nAt + static_cast<size_t>(nOut) * nOutFrameBytes);
        uint8_t* pOut = pSamples->data() + nAt;
        int nGot = swr_convert(pResample, &pOut, nOut, pIn ? const_cast<const uint8_t**>(pIn->extended_data) : nullptr,
                               pIn ? pIn->nb_samples : 0);
        if (nGot < 0)
            return false;
        pSamples->resize(nAt + static_cast<size_t>(nGot) * nOutFrameBytes);
        return true;
    };
    auto Receive = [&]() {
        while (bOk && avcodec_receive_frame(pCodec, pFrame) == 0) {
            bOk = Append(pFrame);
            av_frame_unref(pFrame);
        }
    };
    while (bOk && av_read_frame(pFormat, pPacket) >= 0) {
        if (pPacket->stream_index == nStream) {
            if (avcodec_send_packet(pCodec, pPacket) < 0)
                bOk = false;
            Receive();
        }
        av_packet_unref(pPacket);
    }
    if (bOk) {
        avcodec_send_packet(pCodec, nullptr);
        Receive();
    }
    if (bOk)
        bOk = Append(nullptr);
    av_frame_free(&pFrame);
    av_packet_free(&pPacket);
    swr_free(&pResample);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    avcodec_free_context(&pCodec);
    avformat_close_input(&pFormat);
    if (!bOk)
        pSamples->clear();
    return bOk && !pSamples->empty();
}
