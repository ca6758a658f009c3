#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/byte_order.h"
#include "platform/audio_mixer.h"
#include "platform/sample_conversion.h"
#include "sound/effects.h"
#include "sound/wave_file.h"
#include "tests/sound/sound_fixture.h"

namespace {

const int RATE = 44100;
const int MIX_FRAMES = 1024;  // the device's mix size

void SleepMs(int n)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(n));
}

struct SoundStretch
{
    size_t nFirst;   // first non-silent frame
    size_t nFrames;  // frames from there to the last non-silent one
    size_t nSilentInside;
    int nPeak;
};

// The stretch of the capture that is not silent (left channel).
SoundStretch FindSound(const std::vector<int16_t>& s)
{
    SoundStretch run{0, 0, 0, 0};
    size_t nFrames = s.size() / 2;
    size_t nFirst = nFrames, nLast = 0;
    for (size_t i = 0; i < nFrames; ++i) {
        if (s[2 * i] != 0) {
            nFirst = std::min(nFirst, i);
            nLast = i;
        }
        run.nPeak = std::max(run.nPeak, std::abs(static_cast<int>(s[2 * i])));
    }
    if (nFirst == nFrames)
        return run;
    run.nFirst = nFirst;
    run.nFrames = nLast - nFirst + 1;
    for (size_t i = nFirst; i <= nLast; ++i)
        run.nSilentInside += s[2 * i] == 0;
    return run;
}

class SoundEffects : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnterScratchDirectory();
        OpenTestSound();
    }
    MixCapture capture;
};

TEST_F(SoundEffects, DeviceOpensAndNothingPlaysBeforeAnyEffect)
{
    ASSERT_NE(GetSoundDevice(), nullptr);
    StopEffects();  // nothing loaded yet: nothing to stop
    capture.Start();
    PlayEffect(0);
    PlayEffect(54);
    PlayEffect(255);
    SleepMs(120);
    capture.Stop();
    EXPECT_EQ(FindSound(capture.GetSamples()).nFrames, 0u);
}

TEST_F(SoundEffects, PlayingASoundStillSoundingRestartsIt)
{
    WriteBytes("sounds/Press.wav", MakeWave(WAVE_FORMAT_PCM, 2, RATE, 16, MakeConstantStereo16(1000, RATE)));
    capture.Start();
    PlayEffect(SOUND_PRESS);
    SleepMs(50);
    PlayEffect(SOUND_PRESS);
    SleepMs(1300);
    capture.Stop();
    SoundStretch run = FindSound(capture.GetSamples());
    // One copy at a time, never two summed, and no hole.
    EXPECT_EQ(run.nPeak, 1000);
    EXPECT_EQ(run.nSilentInside, 0u);
    // The second start cut the first short by whole mixes.
    ASSERT_GE(run.nFrames, static_cast<size_t>(RATE + MIX_FRAMES));
    EXPECT_EQ((run.nFrames - RATE) % MIX_FRAMES, 0u);
}

TEST_F(SoundEffects, DifferentSoundsMix)
{
    WriteBytes("sounds/Fall.wav", MakeWave(WAVE_FORMAT_PCM, 2, RATE, 16, MakeConstantStereo16(1000, RATE / 2)));
    WriteBytes("sounds/Thump.wav", MakeWave(WAVE_FORMAT_PCM, 2, RATE, 16, MakeConstantStereo16(2000, RATE / 2)));
    capture.Start();
    PlayEffect(SOUND_FALL);
    PlayEffect(SOUND_THUMP);
    SleepMs(700);
    capture.Stop();
    EXPECT_EQ(FindSound(capture.GetSamples()).nPeak, 3000);
}

TEST_F(SoundEffects, StopEffectsSilencesWhatIsPlaying)
{
    WriteBytes("sounds/Heave.wav", MakeWave(WAVE_FORMAT_PCM, 2, RATE, 16, MakeConstantStereo16(500, RATE)));
    capture.Start();
    PlayEffect(SOUND_HEAVE);
    SleepMs(150);
    StopEffects();
    SleepMs(300);
    capture.Stop();
    SoundStretch run = FindSound(capture.GetSamples());
    EXPECT_GT(run.nFrames, 0u);
    EXPECT_LT(run.nFrames, static_cast<size_t>(RATE / 2));
    EXPECT_FALSE(IsSoundChannelPlaying(46));
}

TEST_F(SoundEffects, MissingFileShowsItsBoxOnceAndStaysSilent)
{
    testing::internal::CaptureStderr();
    PlayEffect(SOUND_BIKE);
    std::string szFirst = testing::internal::GetCapturedStderr();
    EXPECT_NE(szFirst.find("Couldn't open WAV file sounds\\Bike.wav!"), std::string::npos) << szFirst;
    EXPECT_NE(szFirst.find("Game Failed."), std::string::npos);
    // Even once the file is there, it is not tried again.
    WriteBytes("sounds/Bike.wav", MakeWave(WAVE_FORMAT_PCM, 2, RATE, 16, MakeConstantStereo16(700, RATE / 4)));
    capture.Start();
    testing::internal::CaptureStderr();
    PlayEffect(SOUND_BIKE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SleepMs(120);
    capture.Stop();
    EXPECT_EQ(FindSound(capture.GetSamples()).nFrames, 0u);
}

TEST_F(SoundEffects, DamagedOrUnplayableFilesStaySilentWithoutABox)
{
    // Ids 13-15: not RIFF at all, ADPCM with its extra bytes, a RIFF with no
    // "data" chunk.
    WriteBytes("sounds/Correct2.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', '!', '!'});
    WriteBytes("sounds/Correct3.wav",
               MakeWave(2, 1, 22050, 4, std::vector<uint8_t>(512, 0x77), {32, 0, 0xF4, 1, 7, 0}));
    std::vector<uint8_t> noData = MakeWave(WAVE_FORMAT_PCM, 1, 22050, 16, {});
    memcpy(noData.data() + noData.size() - 8, "junk", 4);
    WriteBytes("sounds/Correct4.wav", noData);
    capture.Start();
    testing::internal::CaptureStderr();
    PlayEffect(SOUND_CORRECT2);
    PlayEffect(SOUND_CORRECT3);
    PlayEffect(SOUND_CORRECT4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SleepMs(120);
    capture.Stop();
    EXPECT_EQ(FindSound(capture.GetSamples()).nFrames, 0u);
}

TEST_F(SoundEffects, OtherRatesAndDepthsPlayAtTheirLevel)
{
    // 8-bit mono at 22050: 0xC0 is half scale, played as long as it lasts.
    WriteBytes("sounds/GlassDown.wav", MakeWave(WAVE_FORMAT_PCM, 1, 22050, 8, std::vector<uint8_t>(11025, 0xC0)));
    capture.Start();
    PlayEffect(SOUND_GLASS_DOWN);
    SleepMs(800);
    capture.Stop();
    std::vector<int16_t> samples = capture.GetSamples();
    SoundStretch run = FindSound(samples);
    // The rate filter rings at the edges; in the middle the level is exact.
    EXPECT_NEAR(samples[2 * (run.nFrames / 2 + run.nFirst)], 16384, 100);
    EXPECT_NEAR(static_cast<double>(run.nFrames), RATE / 2.0, 30.0);
}

// The sample layouts of the RIFF reader, converted to the device's format.
TEST(WaveSamples, EveryAcceptedLayoutConvertsToTheDeviceLevel)
{
    OpenTestSound();
    SoundDevice* pDevice = GetSoundDevice();
    ASSERT_NE(pDevice, nullptr);
    auto MakeBytes = [](std::initializer_list<int> v) {
        std::vector<uint8_t> out;
        for (int b : v)
            out.push_back(static_cast<uint8_t>(b));
        return out;
    };
    float fHalf = 0.5f;
    double dHalf = 0.5;
    std::vector<uint8_t> f32(4), f64(8);
    memcpy(f32.data(), &fHalf, 4);
    memcpy(f64.data(), &dHalf, 8);
    // Extensible: valid bits, channel mask, then the PCM sub-format GUID.
    std::vector<uint8_t> extPcm =
        MakeBytes({22, 0, 16, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
    struct Case
    {
        const char* szName;
        uint16_t wTag;
        uint16_t wBits;
        std::vector<uint8_t> one;  // one mono sample of half scale
        std::vector<uint8_t> extra;
    } cases[] = {
        {"pcm8", WAVE_FORMAT_PCM, 8, MakeBytes({0xC0}), {}},
        {"pcm16", WAVE_FORMAT_PCM, 16, MakeBytes({0x00, 0x40}), {}},
        {"pcm24", WAVE_FORMAT_PCM, 24, MakeBytes({0x00, 0x00, 0x40}), {}},
        {"pcm32", WAVE_FORMAT_PCM, 32, MakeBytes({0x00, 0x00, 0x00, 0x40}), {}},
        {"float32", WAVE_FORMAT_IEEE_FLOAT, 32, f32, MakeBytes({0, 0})},
        {"float64", WAVE_FORMAT_IEEE_FLOAT, 64, f64, MakeBytes({0, 0})},
        {"extensible16", WAVE_FORMAT_EXTENSIBLE, 16, MakeBytes({0x00, 0x40}), extPcm},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> samples;
        for (int i = 0; i < 400; ++i)
            samples.insert(samples.end(), c.one.begin(), c.one.end());
        for (bool bDataFirst : {false, true}) {
            std::vector<uint8_t> file = MakeWave(c.wTag, 1, RATE, c.wBits, samples, c.extra, bDataFirst);
            WaveFile wave;
            PcmFormat pcm;
            ASSERT_TRUE(ParseWaveFile(file.data(), file.size(), &wave)) << c.szName;
            ASSERT_TRUE(DescribeWaveSamples(wave.format, &pcm)) << c.szName;
            std::vector<uint8_t> out;
            ASSERT_TRUE(ConvertSamplesForDevice(pDevice, pcm, wave.pSamples, wave.nSampleBytes, &out)) << c.szName;
            ASSERT_EQ(out.size(), 400u * 4) << c.szName;
            int16_t nLeft = static_cast<int16_t>(ReadLe16(out.data() + 200 * 4));
            int16_t nRight = static_cast<int16_t>(ReadLe16(out.data() + 200 * 4 + 2));
            EXPECT_NEAR(nLeft, 16384, 2) << c.szName;
            EXPECT_EQ(nLeft, nRight) << c.szName;
        }
    }
}

TEST(WaveFile, DamagedFilesAreRefusedOrCut)
{
    std::vector<uint8_t> good = MakeWave(WAVE_FORMAT_PCM, 2, RATE, 16, MakeConstantStereo16(5, 100));
    WaveFile wave;
    ASSERT_TRUE(ParseWaveFile(good.data(), good.size(), &wave));
    EXPECT_EQ(wave.nSampleBytes, 400u);
    // The data chunk cut short by the end of the file: what is there plays.
    EXPECT_TRUE(ParseWaveFile(good.data(), good.size() - 100, &wave));
    EXPECT_EQ(wave.nSampleBytes, 300u);
    // A format chunk too short, a file that is not WAVE, nothing at all.
    std::vector<uint8_t> shortFmt = good;
    size_t nFmt = 12 + 8 + 6;  // after RIFF header and the padded LIST chunk
    ASSERT_EQ(memcmp(shortFmt.data() + nFmt, "fmt ", 4), 0);
    shortFmt[nFmt + 4] = 12;
    EXPECT_FALSE(ParseWaveFile(shortFmt.data(), shortFmt.size(), &wave));
    std::vector<uint8_t> avi = good;
    memcpy(avi.data() + 8, "AVI ", 4);
    EXPECT_FALSE(ParseWaveFile(avi.data(), avi.size(), &wave));
    EXPECT_FALSE(ParseWaveFile(good.data(), 11, &wave));
    // A compressed format keeps its extra bytes but is not played here.
    std::vector<uint8_t> adpcm = MakeWave(2, 1, 22050, 4, std::vector<uint8_t>(64), {4, 0, 1, 2, 3, 4});
    ASSERT_TRUE(ParseWaveFile(adpcm.data(), adpcm.size(), &wave));
    EXPECT_EQ(wave.format.cbSize, 4);
    EXPECT_EQ(wave.format.extra, (std::vector<uint8_t>{1, 2, 3, 4}));
    PcmFormat pcm;
    EXPECT_FALSE(DescribeWaveSamples(wave.format, &pcm));
}

}  // namespace
