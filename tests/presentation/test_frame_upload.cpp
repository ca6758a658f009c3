// Frames on a real window (SDL's dummy video driver): only the rows that
// changed since the last picture go up, and a repeated picture is not drawn
// again, while every frame still reaches the frame observer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "room/virtual/machine_room.h"

namespace {

class FrameUploadTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        RunWithoutDisplay(false);
        UseVirtualClock(1000, 1);
        RefuseDisplayDepthsAbove(GetParam());
        ASSERT_TRUE(OpenMainWindow());
        ASSERT_TRUE(InitDisplay());
        SetFrameObserver([this](const void*, int, int) { ++nObserved; });
    }
    void TearDown() override
    {
        SetFrameObserver(nullptr);
        ReleaseDisplay();
        CloseMainWindow();
        RefuseDisplayDepthsAbove(32);
        UseRealClock();
        RunWithoutDisplay(true);
        unsetenv("SDL_VIDEODRIVER");
    }
    int nObserved = 0;
};

TEST_P(FrameUploadTest, SendsOnlyWhatChanged)
{
    struct Step
    {
        const char* szWhat;
        int32_t lTop, lBottom;  // rows painted before the flip (none when equal)
        uint32_t dwColour;
        bool bPresent;  // PresentFrame; otherwise FlipFrame, after which
                        // the back buffer holds the picture before
        uint32_t lDrawn, lRows;
    };
    const Step steps[] = {
        {"first picture", 0, 0, 0, true, 1, 600},
        {"the same again", 0, 0, 0, true, 0, 0},
        {"one row", 300, 301, 0x102030, true, 1, 1},
        {"a band", 100, 200, 0x405060, true, 1, 100},
        {"the same band painted again", 100, 200, 0x405060, true, 0, 0},
        {"a band, flipped", 100, 200, 0x708090, false, 1, 100},
        {"the older picture, flipped", 0, 0, 0, false, 1, 100},
        {"the newer one, presented", 0, 0, 0, true, 1, 100},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szWhat);
        if (step.lTop < step.lBottom)
            FillRect(0, step.lTop, 800, step.lBottom, step.dwColour);
        uint32_t lDrawn = CountFramesDrawn(), lRows = CountRowsUploaded();
        if (step.bPresent)
            PresentFrame();
        else
            FlipFrame();
        EXPECT_EQ(step.lDrawn, CountFramesDrawn() - lDrawn);
        EXPECT_EQ(step.lRows, CountRowsUploaded() - lRows);
        if (step.bPresent)
            EXPECT_EQ(0, memcmp(GetBackBuffer()->pPixels, GetFrontSurface()->pPixels,
                                static_cast<size_t>(GetBackBuffer()->lPitch) * 600))
                << "after a present the back buffer is the picture on screen";
    }
    EXPECT_EQ(8, nObserved) << "every flip is seen, drawn or not";
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameUploadTest, ::testing::Values(32, 16));

}  // namespace
