#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/mp3_decoder.h"
#include "sound/music.h"
#include "tests/sound/sound_fixture.h"

namespace {

const int RATE = 44100;

void SleepMs(int n)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(n));
}

// The fixture song: two seconds of two chirps, 44100 Hz stereo.
const char* const SONG = QUIZ_SOUND_DATA "/chirp.mp3";

// The whole song decoded straight through.
std::vector<int16_t> DecodeWholeSong()
{
    std::vector<uint8_t> data;
    EXPECT_TRUE(ReadWholeFile(SONG, &data));
    Mp3Decoder* pDecoder = OpenMp3Memory(data.data(), data.size());
    EXPECT_NE(pDecoder, nullptr);
    std::vector<int16_t> song;
    if (!pDecoder)
        return song;
    EXPECT_EQ(GetMp3Frequency(pDecoder), RATE);
    EXPECT_EQ(GetMp3Channels(pDecoder), 2);
    std::vector<int16_t> block(4096 * 2);
    long n;
    while ((n = DecodeMp3(pDecoder, block.data(), 4096)) > 0)
        song.insert(song.end(), block.begin(), block.begin() + n * 2);
    EXPECT_EQ(static_cast<int64_t>(song.size() / 2), GetMp3LengthFrames(pDecoder));
    CloseMp3(pDecoder);
    return song;
}

// Where the stretch starting at song frame lStart first appears in the
// capture, in frames; -1 when it does not.
long FindStretch(const std::vector<int16_t>& captured, const std::vector<int16_t>& song, long lStart)
{
    const long nProbe = 256;
    for (size_t k = 0; k + nProbe * 2 <= captured.size(); k += 2) {
        if (captured[k] == 0 && captured[k + 1] == 0)
            continue;
        bool bMatch = true;
        for (long i = 0; i < nProbe * 2 && bMatch; ++i)
            bMatch = captured[k + i] == song[lStart * 2 + i];
        if (bMatch)
            return static_cast<long>(k / 2);
        return -1;  // the first sound heard must be the stretch's start
    }
    return -1;
}

// Counts frames of the capture from frame lAt on that differ from the
// stretch [lStart, lEnd) repeated.
long CountLoopMismatches(const std::vector<int16_t>& captured, long lAt, const std::vector<int16_t>& song, long lStart,
                         long lEnd, long lFrames)
{
    long nBad = 0;
    for (long i = 0; i < lFrames; ++i) {
        long lSong = lStart + i % (lEnd - lStart);
        for (int c = 0; c < 2; ++c)
            nBad += captured[(lAt + i) * 2 + c] != song[lSong * 2 + c];
    }
    return nBad;
}

// The capture starts with the stretch [lStart, lEnd) and holds it repeated
// without a fault for lFrames frames.
void ExpectLoopHeard(const std::vector<int16_t>& captured, const std::vector<int16_t>& song, long lStart, long lEnd,
                     long lFrames)
{
    long lAt = FindStretch(captured, song, lStart);
    ASSERT_GE(lAt, 0);
    ASSERT_LE(static_cast<size_t>((lAt + lFrames) * 2), captured.size());
    EXPECT_EQ(CountLoopMismatches(captured, lAt, song, lStart, lEnd, lFrames), 0);
}

class BackgroundMusicTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnterScratchDirectory();
        OpenTestSound("disk");
        ASSERT_TRUE(musicBackground.LoadMusic(SONG));
        song = new std::vector<int16_t>(DecodeWholeSong());
    }
    void TearDown() override
    {
        StopMusic();
        capture.Stop();
    }
    static std::vector<int16_t>* song;
    MixCapture capture;
};

std::vector<int16_t>* BackgroundMusicTest::song = nullptr;

TEST_F(BackgroundMusicTest, StretchLoopsSampleExactWithoutGap)
{
    // From 23 ms for 300 ms: the same arithmetic as the menu's stretch.
    const long lStart = 23 * RATE / 1000, lEnd = lStart + 300 * RATE / 1000;
    capture.Start();
    ASSERT_TRUE(PlayMusicLoop(23, 300));
    SleepMs(1400);
    ExpectLoopHeard(capture.GetSamples(), *song, lStart, lEnd, 3 * (lEnd - lStart));
}

TEST_F(BackgroundMusicTest, StretchPastTheSongsEndLoopsAtTheEnd)
{
    const long lSongFrames = static_cast<long>(song->size() / 2);
    const long lStart = 1700 * RATE / 1000;
    capture.Start();
    ASSERT_TRUE(PlayMusicLoop(1700, 188877));
    SleepMs(1300);
    ExpectLoopHeard(capture.GetSamples(), *song, lStart, lSongFrames, 2 * (lSongFrames - lStart) + 1000);
}

TEST_F(BackgroundMusicTest, StopSilencesAtOnceAndTheNextPlayStartsOver)
{
    const long lStart = 23 * RATE / 1000;
    ASSERT_TRUE(PlayMusicLoop(23, 188877));
    SleepMs(400);
    capture.Start();
    auto tStop = std::chrono::steady_clock::now();
    ASSERT_TRUE(StopMusic());
    // The call itself does not wait for the audio thread.
    EXPECT_LT(std::chrono::steady_clock::now() - tStop, std::chrono::milliseconds(20));
    SleepMs(60);
    capture.Stop();
    std::vector<int16_t> afterStop = capture.GetSamples();
    // At most the mix under way when Stop came still sounds.
    size_t nLoud = 0;
    for (size_t i = 2048 * 2; i < afterStop.size(); ++i)
        nLoud += afterStop[i] != 0;
    EXPECT_EQ(nLoud, 0u);

    capture.Start();
    ASSERT_TRUE(PlayMusicLoop(23, 188877));
    SleepMs(300);
    EXPECT_GE(FindStretch(capture.GetSamples(), *song, lStart), 0);
}

TEST(BackgroundMusicFailures, MissingOrBrokenMusicLeavesNoPlayer)
{
    EnterScratchDirectory();
    OpenTestSound();
    BackgroundMusic missing;  // no "sounds//Background.mp3" here
    EXPECT_FALSE(missing.PlayMusicLoop(23, 188877));
    EXPECT_FALSE(missing.StopMusic());
    EXPECT_FALSE(missing.LoadMusic(nullptr));
    EXPECT_FALSE(missing.LoadMusic("sounds//Nowhere.mp3"));
    WriteBytes("sounds/Background.mp3", std::vector<uint8_t>(3000, 'x'));
    BackgroundMusic broken;
    EXPECT_FALSE(broken.PlayMusicLoop(23, 188877));
    EXPECT_FALSE(broken.StopMusic());
    WriteBytes("sounds/Empty.mp3", {});
    EXPECT_FALSE(broken.LoadMusic("sounds//Empty.mp3"));
}

}  // namespace
