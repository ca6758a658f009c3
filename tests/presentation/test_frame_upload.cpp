// Frames on a real window (SDL's dummy video driver): only the rows that
// changed since the last picture go up, and a repeated picture is not drawn
// again, while every frame still reaches the frame observer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/screen.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_surface.h"
#include "presentation/surface.h"
#include "presentation/surface_copy.h"
#include "presentation/text.h"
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

// The present looks only at the rows the drawing routines marked: each
// routine that writes the back buffer must mark what it wrote, or its
// change never reaches the screen.
TEST_P(FrameUploadTest, EachDrawingRoutineSendsItsOwnRows)
{
    if (!fontQuestion)
        ASSERT_TRUE(LoadFonts());
    ImageSurface* pImage = CreateImageSurface(6, 4);
    ASSERT_NE(pImage, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            memcpy(GetSurfacePixelAddress(&pImage->surface, x, y), "\x10\x20\xF0\xFF", 4);
    ASSERT_TRUE(FinishImageSurface(pImage, false));
    const ClipWindow fadeArea = {0, SCREEN_WIDTH, 500, 512};
    FillSurfaceRect(GetWorkSurface(0), SCREEN_RECT, PackPixel(nDisplayBpp, 200, 10, 10));
    FillSurfaceRect(GetWorkSurface(1), SCREEN_RECT, PackPixel(nDisplayBpp, 10, 10, 200));
    SnapshotSave(0, &fadeArea);
    SnapshotSave(1, &fadeArea);
    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, PackPixel(nDisplayBpp, 90, 90, 90));
    PresentFrame();

    struct Case
    {
        const char* szWhat;
        std::function<void()> fnDraw;
        uint32_t lMinRows, lMaxRows;  // rows sent for it
    };
    TextRect textBox = {100, 150, 400, 190};
    const Case cases[] = {
        {"ClearBackBuffer", [] { ClearBackBuffer(); }, 600, 600},
        {"FillRect", [] { FillRect(10, 300, 20, 310, PackPixel(nDisplayBpp, 255, 255, 255)); }, 10, 10},
        {"DrawLine", [] { DrawLine(5, 200, 50, 200, 0xFFFFFF); }, 1, 1},
        {"DrawBox", [] { DrawBox(100, 100, 110, 110, 0xFF0000); }, 10, 10},
        {"RestoreRect", [] { RestoreRect(1, false, 0, 50, SCREEN_WIDTH, 60); }, 10, 10},
        {"RestoreRect keyed", [] { RestoreRect(0, true, 0, 70, SCREEN_WIDTH, 75); }, 5, 5},
        {"DrawSprite", [&] { DrawSprite(pImage, nullptr, 30, 400, 1.0f, 1.0f, 0.0f, true, 1.0f); }, 4, 4},
        {"DrawSprite turned", [&] { DrawSprite(pImage, nullptr, 300, 420, 2.0f, 2.0f, 45.0f, true, 1.0f); }, 8, 20},
        {"DrawTextBox",
         [&] {
             DrawTextBox(fontQuestion, "Which", -1, &textBox, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, 0xFFFFFF, 0,
                         BACK_TRANSPARENT, -1);
         },
         5, 40},
        {"CrossFade", [&] { CrossFade(50, &fadeArea, false); }, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        uint32_t lRows = CountRowsUploaded();
        c.fnDraw();
        PresentFrame();
        EXPECT_GE(CountRowsUploaded() - lRows, c.lMinRows);
        EXPECT_LE(CountRowsUploaded() - lRows, c.lMaxRows);
        // The pass after it draws nothing: nothing goes out.
        uint32_t lDrawn = CountFramesDrawn();
        lRows = CountRowsUploaded();
        PresentFrame();
        EXPECT_EQ(0u, CountRowsUploaded() - lRows);
        EXPECT_EQ(0u, CountFramesDrawn() - lDrawn);
    }
    DestroyImageSurface(pImage);
}

// A pass that draws nothing presents nothing, and rows no routine wrote are
// not even looked at: a pixel put straight into memory stays off the
// screen until something draws its row.
TEST_P(FrameUploadTest, StillPassesSendNothing)
{
    PresentFrame();
    uint32_t lDrawn = CountFramesDrawn(), lRows = CountRowsUploaded();
    for (int i = 0; i < 5; ++i)
        PresentFrame();
    EXPECT_EQ(0u, CountFramesDrawn() - lDrawn);
    EXPECT_EQ(0u, CountRowsUploaded() - lRows);

    WriteRawPixel(GetSurfacePixelAddress(GetBackBuffer(), 400, 20), nDisplayBpp, 0xFFFF);
    PresentFrame();
    EXPECT_EQ(0u, CountRowsUploaded() - lRows);
    FillRect(0, 30, 10, 31, 0xFFFF);
    PresentFrame();
    EXPECT_EQ(1u, CountRowsUploaded() - lRows) << "only the row drawn";
    FillRect(0, 20, 1, 21, 0);
    PresentFrame();
    EXPECT_EQ(2u, CountRowsUploaded() - lRows) << "its row marked, the pixel goes out with it";
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameUploadTest, ::testing::Values(32, 16));

}  // namespace
