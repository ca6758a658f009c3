#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/screen.h"
#include "platform/audio_mixer.h"
#include "presentation/clips.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "presentation/surface_copy.h"
#include "room/virtual/machine_room.h"
#include "sound/effects.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/headless_display.h"

namespace {

const char* const CLIP_WITH_SOUND = QUIZ_CLIP_DIR "/sound.avi";
const char* const CLIP_SILENT = QUIZ_CLIP_DIR "/silent.avi";
const char* const CLIP_MP3_SOUND = QUIZ_CLIP_DIR "/mp3sound.avi";
const int32_t LAST_FRAME = 44;

// The frame whose grey (luma 5 x n, shown as (5n - 16) x 255 / 219) is at
// (x, y) of the back buffer; -1 when the pixel is no grey of the clip.
int ReadShownFrame(int32_t x = 20, int32_t y = 20)
{
    uint8_t r, g, b;
    ReadPixelRgb(GetSurfacePixelAddress(GetBackBuffer(), x, y), nDisplayBpp, &r, &g, &b);
    if (std::abs(r - g) > 8 || std::abs(b - g) > 8)
        return -1;
    return static_cast<int>(std::lround((g * 219.0 / 255.0 + 16.0) / 5.0));
}

bool IsMagenta(int32_t x, int32_t y)
{
    return ReadRawPixel(GetSurfacePixelAddress(GetBackBuffer(), x, y), nDisplayBpp) == dwColourKey;
}

class Clips : public HeadlessDisplay
{
protected:
    static void SetUpTestSuite()
    {
        EnterScratchDirectory();
        OpenTestSound();
    }
    void SetUp() override
    {
        HeadlessDisplay::SetUp();
        FillSurfaceRect(GetBackBuffer(), SCREEN_RECT, dwColourKey);
        // The clock moves only when the test moves it.
        UseVirtualClock(50000, 0);
    }
    void TearDown() override
    {
        ClipClose();
        UseRealClock();
        HeadlessDisplay::TearDown();
    }
    // Restarts the clip with the clock at its start.
    static void Restart(int32_t x = 0, int32_t y = 0)
    {
        UseVirtualClock(50000, 0);
        ClipUpdate(-1, x, y);
    }
    // Moves the clock to lMs after the restart and updates.
    static void UpdateAt(uint32_t lMs)
    {
        AdvanceVirtualClock(50000 + lMs - PeekVirtualClock());
        ClipUpdate(1, 0, 0);
    }
};

TEST_F(Clips, FramesFollowTheClockAtMostOncePerFramePeriod)
{
    ASSERT_EQ(ClipOpen(CLIP_WITH_SOUND, 30, GetSoundDevice()), 0);
    EXPECT_EQ(ClipState(), CLIP_PLAYING);
    ClipUpdate(-1, 0, 0);
    EXPECT_LE(ReadShownFrame(), 3);  // frames 0 to 3 are all black
    UpdateAt(1000);
    EXPECT_EQ(ReadShownFrame(), 30);
    // Smaller than the screen: the rest stays as it was.
    EXPECT_TRUE(IsMagenta(64, 20));
    EXPECT_TRUE(IsMagenta(20, 48));
    EXPECT_FALSE(IsMagenta(63, 47));
    // 1/30 s has not passed since the last choice: still frame 30.
    UpdateAt(1030);
    EXPECT_EQ(ReadShownFrame(), 30);
    UpdateAt(1040);
    EXPECT_EQ(ReadShownFrame(), 31);
    // A slow frame skips those that fell behind.
    UpdateAt(1300);
    EXPECT_EQ(ReadShownFrame(), 39);
    EXPECT_EQ(ClipState(), CLIP_PLAYING);
}

// The millisecond clock wraps after some 49 days (a long simulated run
// passes it); the frames go on following it.
TEST_F(Clips, FramesFollowTheClockAcrossItsWrap)
{
    ASSERT_EQ(ClipOpen(CLIP_WITH_SOUND, 30, GetSoundDevice()), 0);
    UseVirtualClock(UINT32_MAX - 500, 0);
    ClipUpdate(-1, 0, 0);
    AdvanceVirtualClock(1000);
    ClipUpdate(1, 0, 0);
    EXPECT_EQ(ReadShownFrame(), 30);
}

TEST_F(Clips, TheLastUpdateShowsTheLastFrameAndEndsTheClip)
{
    for (uint32_t lJumpTo : {1510u, 1600u}) {  // one frame past the end, and further
        ASSERT_EQ(ClipOpen(CLIP_WITH_SOUND, 30, GetSoundDevice()), 0);
        Restart();
        UpdateAt(1470);
        EXPECT_EQ(ReadShownFrame(), LAST_FRAME);
        EXPECT_EQ(ClipState(), CLIP_PLAYING);
        FillSurfaceRect(GetBackBuffer(), SCREEN_RECT, dwColourKey);
        UpdateAt(lJumpTo);
        EXPECT_EQ(ClipState(), CLIP_ENDED) << lJumpTo;
        EXPECT_EQ(ReadShownFrame(), LAST_FRAME) << lJumpTo;
        // Once ended it stays ended, showing the last frame, until restarted.
        UpdateAt(lJumpTo + 100);
        EXPECT_EQ(ClipState(), CLIP_ENDED);
        ClipUpdate(-1, 0, 0);
        EXPECT_EQ(ClipState(), CLIP_PLAYING);
        EXPECT_LE(ReadShownFrame(), 3);
        ClipClose();
        EXPECT_EQ(ClipState(), CLIP_CLOSED);
    }
}

TEST_F(Clips, AClipRunsThroughTheSceneLoopAndItsSoundStartsWithTheFirstFrame)
{
    UseVirtualClock(50000, 1);
    MixCapture capture;
    capture.Start();
    ASSERT_EQ(ClipOpen(CLIP_WITH_SOUND, 30, GetSoundDevice()), 0);
    // Opened but not yet shown: the device goes on mixing silence.
    ASSERT_TRUE(capture.WaitForSamples(2u * 44100 / 10)) << "100 ms mixed";
    std::vector<int16_t> beforeFirstFrame = capture.GetSamples();
    for (int16_t s : beforeFirstFrame)
        ASSERT_EQ(s, 0) << "sound before the first frame";
    EXPECT_FALSE(IsSoundChannelPlaying(CLIP_SOUND_CHANNEL));
    size_t nAtFirstFrame = capture.GetSamples().size();
    ClipUpdate(-1, 0, 0);
    EXPECT_TRUE(IsSoundChannelPlaying(CLIP_SOUND_CHANNEL));
    int nFrames = 0;
    while (ClipState() == CLIP_PLAYING && nFrames < 100000) {
        ClipUpdate(1, 0, 0);
        FlipFrame();
        ++nFrames;
    }
    EXPECT_EQ(ClipState(), CLIP_ENDED);
    EXPECT_GT(nFrames, 40);
    // Everything mixed within the limit below, and a mix more.
    ASSERT_TRUE(capture.WaitForSamples(nAtFirstFrame + 2u * 44100 / 5 + 2u * 1024));
    capture.Stop();
    std::vector<int16_t> samples = capture.GetSamples();
    int nPeak = 0;
    size_t nFirstLoud = samples.size();
    for (size_t i = nAtFirstFrame; i < samples.size(); ++i) {
        int nLevel = std::abs(static_cast<int>(samples[i]));
        nPeak = std::max(nPeak, nLevel);
        if (nLevel > 2000 && nFirstLoud == samples.size())
            nFirstLoud = i;
    }
    EXPECT_GT(nPeak, 2000) << "the sine of the sound track (an eighth of full scale)";
    // Heard within the device's latency of the first frame, not at the end.
    EXPECT_LT(nFirstLoud - nAtFirstFrame, 2u * 44100 / 5);
    ClipClose();
    EXPECT_FALSE(IsSoundChannelPlaying(CLIP_SOUND_CHANNEL));
}

TEST_F(Clips, SilentAndMp3SoundedClipsPlayTheirPicturesWithoutSound)
{
    for (const char* szClip : {CLIP_SILENT, CLIP_MP3_SOUND}) {
        MixCapture capture;
        capture.Start();
        ASSERT_EQ(ClipOpen(szClip, 30, GetSoundDevice()), 0) << szClip;
        Restart();
        UpdateAt(1000);
        // The muxer holds the pictures back by the MP3 encoder's lead-in
        // (empty frames at the start), so that clip shows a few frames less.
        EXPECT_NEAR(ReadShownFrame(), 30, szClip == CLIP_SILENT ? 0 : 5) << szClip;
        ASSERT_TRUE(capture.WaitForSamples(2u * 44100 * 150 / 1000)) << szClip;
        capture.Stop();
        for (int16_t s : capture.GetSamples())
            ASSERT_EQ(s, 0) << szClip;
        ClipClose();
    }
}

class ClipDepths : public Clips, public ::testing::WithParamInterface<int>
{
protected:
    int Depth() const override { return GetParam(); }
};

TEST_P(ClipDepths, FramesConvertToTheDisplayDepth)
{
    ASSERT_EQ(ClipOpen(CLIP_SILENT, 30, nullptr), 0);
    Restart(100, 50);
    AdvanceVirtualClock(1000);
    Surface* pBack = GetBackBuffer();
    ClearSurfaceMark(pBack);
    ClipUpdate(1, 100, 50);
    EXPECT_EQ(ReadShownFrame(120, 70), 30);
    EXPECT_TRUE(IsMagenta(99, 70));
    EXPECT_TRUE(IsMagenta(164, 70));
    // The frame's rows, and only those, are marked for the present.
    EXPECT_EQ(pBack->lMarkTop, 50);
    EXPECT_FALSE(IsMagenta(120, pBack->lMarkBottom - 1));
    EXPECT_TRUE(IsMagenta(120, pBack->lMarkBottom));
}

INSTANTIATE_TEST_SUITE_P(Depths, ClipDepths, DISPLAY_DEPTHS, NameDepth);

TEST_F(Clips, APreparedClipOpensWithoutItsFileAndPlaysAsOftenAsItIsOpened)
{
    std::filesystem::copy_file(CLIP_WITH_SOUND, "prepared.avi", std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(PrepareClip("prepared.avi", GetSoundDevice()));
    std::filesystem::remove("prepared.avi");
    for (int nShowing = 0; nShowing < 2; ++nShowing) {
        SCOPED_TRACE(nShowing);
        ASSERT_EQ(ClipOpen("prepared.avi", 30, GetSoundDevice()), 0);
        Restart();
        EXPECT_LE(ReadShownFrame(), 3);
        EXPECT_TRUE(IsSoundChannelPlaying(CLIP_SOUND_CHANNEL));
        UpdateAt(1000);
        EXPECT_EQ(ReadShownFrame(), 30);
        UpdateAt(1510);
        EXPECT_EQ(ClipState(), CLIP_ENDED);
        EXPECT_EQ(ReadShownFrame(), LAST_FRAME);
        ClipClose();
        EXPECT_FALSE(IsSoundChannelPlaying(CLIP_SOUND_CHANNEL));
    }
    EXPECT_FALSE(PrepareClip("Graphic_resource/avis/nothing.avi", GetSoundDevice()));
}

// The soak makes the machine ready with drawing switched off and then
// draws some games: their clips must show.
TEST_F(Clips, AClipPreparedWithDrawingOffIsShownOnceDrawingIsOn)
{
    std::filesystem::copy_file(CLIP_SILENT, "prepared_off.avi", std::filesystem::copy_options::overwrite_existing);
    SwitchDrawingOff(true);
    bool bPrepared = PrepareClip("prepared_off.avi", nullptr);
    SwitchDrawingOff(false);
    ASSERT_TRUE(bPrepared);
    ASSERT_EQ(ClipOpen("prepared_off.avi", 30, nullptr), 0);
    Restart();
    UpdateAt(1000);
    EXPECT_EQ(ReadShownFrame(), 30);
}

TEST_F(Clips, AMissingClipDrawsNothingAndItsLoopDoesNotRun)
{
    EXPECT_EQ(ClipOpen("Graphic_resource/avis/nothing.avi", 30, GetSoundDevice()), -1);
    ClipUpdate(-1, 0, 0);
    EXPECT_EQ(ClipState(), CLIP_ENDED);
    EXPECT_TRUE(IsMagenta(20, 20));
    ClipClose();
    EXPECT_EQ(ClipState(), CLIP_CLOSED);
}

}  // namespace
