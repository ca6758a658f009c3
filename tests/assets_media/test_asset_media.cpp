// The generated sounds, music, clips and fonts of the runtime tree, read
// with the machine's own readers: every effect a screen plays loads as the
// sound table names it, the background song decodes past the menu's loop
// stretch and its seek to the loop start lands on the same music, the end
// clips decode frame by frame with their sound track and play through the
// scene loop, and the fonts are found by their family names. Levels,
// lengths and seams the generators check as they make the files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/screen.h"
#include "menus/main_menu.h"
#include "platform/audio_mixer.h"
#include "platform/sample_conversion.h"
#include "platform/files.h"
#include "platform/font_renderer.h"
#include "platform/mp3_decoder.h"
#include "platform/video_reader.h"
#include "presentation/clips.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "presentation/surface_copy.h"
#include "room/virtual/machine_room.h"
#include "sound/effects.h"
#include "sound/sound_table.h"
#include "sound/wave_file.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/headless_display.h"

namespace {

std::string RuntimePath(const char* szRelative)
{
    return std::string(QUIZ_RUNTIME_DIR) + "/" + szRelative;
}

// The device format the machine mixes for: 16-bit signed stereo at 44.1 kHz.
const SoundDevice DEVICE = {44100, 0x8010, 2};
const size_t DEVICE_FRAME_BYTES = 4;

// Every sound that a screen plays.
const SoundId PLAYED_SOUNDS[] = {
    SOUND_PRESS,      SOUND_CORRECT2, SOUND_CORRECT3,   SOUND_CORRECT4, SOUND_INCORRECT2, SOUND_INCORRECT3,
    SOUND_INCORRECT4, SOUND_LEFT_UN,  SOUND_GLASS_DOWN, SOUND_STRAIN,   SOUND_HEAVE,      SOUND_FALL,
    SOUND_FALL2,      SOUND_FALL3,    SOUND_THUMP,      SOUND_BIKE,
};

class EffectFile : public ::testing::TestWithParam<SoundId>
{
};

// As the sound system loads it: the file the table names, parsed, described
// and converted for the device, whole.
TEST_P(EffectFile, LoadsAsTheSoundTableNamesIt)
{
    const char* szFile = SoundTable[GetParam() - 1];
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(RuntimePath(szFile).c_str(), &data)) << szFile;
    WaveFile wave;
    ASSERT_TRUE(ParseWaveFile(data.data(), data.size(), &wave)) << szFile;
    PcmFormat pcm;
    ASSERT_TRUE(DescribeWaveSamples(wave.format, &pcm)) << szFile;
    std::vector<uint8_t> samples;
    ASSERT_TRUE(ConvertSamplesForDevice(&DEVICE, pcm, wave.pSamples, wave.nSampleBytes, &samples)) << szFile;
    // At the device's own rate every frame of the file comes through.
    const size_t nFileFrames = wave.nSampleBytes / wave.format.nBlockAlign;
    EXPECT_GT(nFileFrames, 0u);
    EXPECT_EQ(samples.size(), nFileFrames * DEVICE_FRAME_BYTES) << szFile;
}

INSTANTIATE_TEST_SUITE_P(Generated, EffectFile, ::testing::ValuesIn(PLAYED_SOUNDS),
                         [](const ::testing::TestParamInfo<SoundId>& info) {
                             std::string s = SoundTable[info.param - 1] + 7;  // after "sounds\\"
                             return s.substr(0, s.size() - 4);
                         });

// ---- the background song ---------------------------------------------------------

class BackgroundSong : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game's own spelling of the path.
        ASSERT_TRUE(ReadWholeFile((RuntimePath("sounds//Background.mp3")).c_str(), &data));
        pDecoder = OpenMp3Memory(data.data(), data.size());
        ASSERT_NE(pDecoder, nullptr);
        nRate = GetMp3Frequency(pDecoder);
        nChannels = GetMp3Channels(pDecoder);
    }
    void TearDown() override
    {
        if (pDecoder)
            CloseMp3(pDecoder);
    }
    // Mono mix of nFrames decoded from lFrame on.
    std::vector<double> Decode(int64_t lFrame, long nFrames)
    {
        std::vector<double> out;
        EXPECT_TRUE(SeekMp3Frame(pDecoder, lFrame));
        std::vector<int16_t> block(4096 * nChannels);
        while (static_cast<long>(out.size()) < nFrames) {
            long n = DecodeMp3(pDecoder, block.data(), std::min<long>(4096, nFrames - out.size()));
            if (n <= 0)
                break;
            for (long i = 0; i < n; ++i) {
                double v = 0;
                for (int c = 0; c < nChannels; ++c)
                    v += block[i * nChannels + c] / 32768.0;
                out.push_back(v / nChannels);
            }
        }
        EXPECT_EQ(static_cast<long>(out.size()), nFrames);
        return out;
    }
    std::vector<uint8_t> data;
    Mp3Decoder* pDecoder = nullptr;
    int nRate = 0;
    int nChannels = 0;
};

// The menu's loop stretch lies within the song, and the seek the player
// makes at its end to its start lands on the music that would have played on.
TEST_F(BackgroundSong, LoopEndCarriesOnAsTheLoopStart)
{
    const int64_t lStart = static_cast<int64_t>(MUSIC_LOOP_FROM_MS) * nRate / 1000;
    const int64_t lEnd = lStart + static_cast<int64_t>(MUSIC_LOOP_LENGTH_MS) * nRate / 1000;
    const long nWindow = nRate / 2;
    ASSERT_GE(GetMp3LengthFrames(pDecoder), lEnd + nWindow);

    // What the jump brings and what would have played on are the same music,
    // apart from the coder's noise.
    std::vector<double> after = Decode(lStart, nWindow);
    std::vector<double> onwards = Decode(lEnd, nWindow);
    ASSERT_EQ(after.size(), onwards.size());
    double lfDiff = 0, lfLevel = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        lfDiff += (after[i] - onwards[i]) * (after[i] - onwards[i]);
        lfLevel += after[i] * after[i];
    }
    ASSERT_GT(lfLevel, 0);
    EXPECT_LT(10 * std::log10(lfDiff / lfLevel), -12.0);
}

// ---- the end clips ------------------------------------------------------------------

const char* const CLIPS[] = {"Graphic_resource/avis/congratulations.avi", "Graphic_resource/avis/gameover.avi"};
const int CLIP_FRAMES = 120;  // 4 seconds at 30 a second

class ClipFile : public ::testing::TestWithParam<const char*>
{
};

// Mean absolute difference of two 32-bit frames, sampled on a grid.
double FrameDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double lfSum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i += 4 * 37) {
        for (int c = 0; c < 3; ++c)
            lfSum += std::abs(a[i + c] - b[i + c]);
        n += 3;
    }
    return n ? lfSum / n : 0;
}

TEST_P(ClipFile, DecodesEveryFrameAtThirtyASecond)
{
    const std::string path = RuntimePath(GetParam());
    VideoReader* pReader = OpenVideoReader(path.c_str());
    ASSERT_NE(pReader, nullptr) << path;
    EXPECT_EQ(GetVideoFrameAtTime(pReader, 0), 0);
    EXPECT_EQ(GetVideoFrameAtTime(pReader, 1000), 30);
    EXPECT_EQ(GetVideoFrameAtTime(pReader, 2500), 75);

    std::vector<std::vector<uint8_t>> seconds;
    for (int64_t i = 0; i < CLIP_FRAMES; ++i) {
        const VideoFrame* pFrame = ReadVideoFrame(pReader, i, 32);
        ASSERT_NE(pFrame, nullptr) << path << " frame " << i;
        ASSERT_EQ(pFrame->nWidth, 800);
        ASSERT_EQ(pFrame->nHeight, 600);
        if (i % 30 == 0) {
            std::vector<uint8_t> copy;
            for (int y = 0; y < pFrame->nHeight; ++y)
                copy.insert(copy.end(), pFrame->pPixels + y * pFrame->nPitch,
                            pFrame->pPixels + y * pFrame->nPitch + 4 * pFrame->nWidth);
            seconds.push_back(copy);
        }
    }
    EXPECT_EQ(ReadVideoFrame(pReader, CLIP_FRAMES, 32), nullptr) << "more frames than 4 seconds";
    EXPECT_EQ(GetLastVideoFrame(pReader), CLIP_FRAMES - 1);
    // The pictures move through the first three seconds (the last may hold);
    // a held picture decodes the same again to well within this.
    for (size_t k = 1; k < seconds.size(); ++k)
        EXPECT_GT(FrameDifference(seconds[k - 1], seconds[k]), 0.5) << path << " second " << k;
    CloseVideoReader(pReader);
}

TEST_P(ClipFile, CarriesAPcmSoundTrackAsLongAsThePictures)
{
    const std::string path = RuntimePath(GetParam());
    std::vector<uint8_t> samples;
    ASSERT_TRUE(ReadPcmSoundTrack(path.c_str(), &DEVICE, &samples)) << path;
    const double lfSeconds = static_cast<double>(samples.size()) / DEVICE_FRAME_BYTES / DEVICE.nFrequency;
    EXPECT_NEAR(lfSeconds, CLIP_FRAMES / 30.0, 0.05) << path;
}

INSTANTIATE_TEST_SUITE_P(Generated, ClipFile, ::testing::ValuesIn(CLIPS),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find("gameover") != std::string::npos
                                        ? std::string("GameOver")
                                        : std::string("Congratulations");
                         });

// The end scenes' loop over the real clips, by their game paths, in the
// runtime tree, with the clock moved by hand.
using EndClipScene = HeadlessDisplay;

TEST_F(EndClipScene, EachClipPlaysItsFourSecondsAndLeavesItsLastFrame)
{
    ASSERT_EQ(chdir(QUIZ_RUNTIME_DIR), 0);
    OpenTestSound();
    for (const char* szClip : CLIPS) {
        FillSurfaceRect(GetBackBuffer(), SCREEN_RECT, dwColourKey);
        ASSERT_EQ(ClipOpen(szClip, 30, GetSoundDevice()), 0) << szClip;
        UseVirtualClock(70000, 0);
        ClipUpdate(-1, 0, 0);
        uint32_t lElapsed = 0;
        while (ClipState() == CLIP_PLAYING && lElapsed < 10000) {
            AdvanceVirtualClock(15);
            lElapsed += 15;
            ClipUpdate(1, 0, 0);
        }
        EXPECT_EQ(ClipState(), CLIP_ENDED) << szClip;
        EXPECT_GE(lElapsed, 3990u) << szClip;
        EXPECT_LE(lElapsed, 4100u) << szClip;
        // The whole screen is the clip's picture.
        for (int32_t y : {0, 300, 599})
            for (int32_t x : {0, 400, 799})
                EXPECT_NE(ReadRawPixel(GetSurfacePixelAddress(GetBackBuffer(), x, y), nDisplayBpp), dwColourKey)
                    << szClip << " at " << x << "," << y;
        ClipClose();
        EXPECT_EQ(ClipState(), CLIP_CLOSED);
    }
    UseRealClock();
}

// ---- fonts ----------------------------------------------------------------------------

struct FontCase
{
    const char* szFile;
    const char* szFamily;
};

class FontFile : public ::testing::TestWithParam<FontCase>
{
};

TEST_P(FontFile, IsFoundByItsFamilyAndDrawsMoney)
{
    const FontCase& c = GetParam();
    const std::string path = RuntimePath(c.szFile);
    ASSERT_TRUE(FileExists(path.c_str())) << path;
    ASSERT_TRUE(RegisterApplicationFont(path.c_str())) << path;
    FontFace* pFace = OpenFontFace(c.szFamily, 32);
    ASSERT_NE(pFace, nullptr);
    EXPECT_EQ(GetFontFaceFamily(pFace), c.szFamily);
    const std::string file = GetFontFaceFile(pFace);
    EXPECT_EQ(file.substr(file.size() - std::string(c.szFile).size()), c.szFile);
    EXPECT_GT(GetFontLineHeight(pFace), 20);
    for (uint32_t ch : {U'0', U'5', U'9', U'.', U'\u00a3', U'C', U'r', U'e', U'd', U'i', U't'}) {
        GlyphImage glyph;
        EXPECT_TRUE(RenderGlyph(pFace, ch, &glyph)) << static_cast<int>(ch);
        EXPECT_GT(glyph.nAdvance, 0);
        if (ch != U'.')
            EXPECT_GT(glyph.nHeight, 8) << static_cast<int>(ch);
    }
    CloseFontFace(pFace);
    UnregisterApplicationFont(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Generated, FontFile,
                         ::testing::Values(FontCase{"turkeys.ttf", "Turkey Sandwich"},
                                           FontCase{"MAIAN.TTF", "Maltkiln Sans"}),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                             return std::string(info.param.szFile[0] == 't' ? "Turkeys" : "Maian");
                         });

}  // namespace
