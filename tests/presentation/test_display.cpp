#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "presentation/display.h"
#include "presentation/surface.h"
#include "room/virtual/machine_room.h"
#include "tests/support/headless_display.h"

namespace {

struct ShownFrame
{
    uint32_t tAt;
    std::vector<uint8_t> pixels;
};

class DisplayTest : public HeadlessDisplay
{
protected:
    void SetUp() override
    {
        UseVirtualClock(1000, 1);
        HeadlessDisplay::SetUp();
        SetFrameObserver([this](const void* p, int nPitch, int) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            frames.push_back({PeekVirtualClock(), std::vector<uint8_t>(b, b + nPitch * 600)});
        });
    }
    void TearDown() override
    {
        SetFrameObserver(nullptr);
        HeadlessDisplay::TearDown();
        UseRealClock();
    }
    std::vector<ShownFrame> frames;
};

uint32_t ReadPixelAt(const Surface* s, int x, int y)
{
    return ReadRawPixel(GetSurfacePixelAddress(s, x, y), s->nBpp);
}

// Every pixel of a surface gets its own value.
void FillPattern(Surface* s)
{
    for (int y = 0; y < s->lHeight; ++y)
        for (int x = 0; x < s->lWidth; ++x)
            WriteRawPixel(GetSurfacePixelAddress(s, x, y), s->nBpp, static_cast<uint32_t>(1 + x + y * 800));
}

void FillSurface(Surface* s, uint32_t dwPixel)
{
    for (int y = 0; y < s->lHeight; ++y)
        for (int x = 0; x < s->lWidth; ++x)
            WriteRawPixel(GetSurfacePixelAddress(s, x, y), s->nBpp, dwPixel);
}

uint32_t ReadShownPixel(const ShownFrame& f, int x, int y)
{
    return ReadRawPixel(f.pixels.data() + y * 3200 + x * 4, 32);
}

TEST(DisplayDepth, FallsBackThroughTheDepthsTheScreenOffers)
{
    struct Case
    {
        int nOffered;
        bool bOk;
        int nBpp;
        uint32_t dwKey;
    };
    const Case cases[] = {{32, true, 32, 0xFF00FF}, {24, true, 24, 0xFF00FF}, {16, true, 16, 0xF81F}, {8, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nOffered);
        RefuseDisplayDepthsAbove(c.nOffered);
        ASSERT_EQ(InitDisplay(), c.bOk);
        if (c.bOk) {
            EXPECT_EQ(nDisplayBpp, c.nBpp);
            EXPECT_EQ(dwColourKey, c.dwKey);
            for (Surface* s :
                 {GetBackBuffer(), GetFrontSurface(), GetWorkSurface(0), GetWorkSurface(1), GetWorkSurface(2)}) {
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(s->nBpp, c.nBpp);
                EXPECT_EQ(s->lWidth, 800);
                EXPECT_EQ(s->lHeight, 600);
            }
        } else {
            EXPECT_FALSE(IsDisplayRunning());
            EXPECT_EQ(GetBackBuffer(), nullptr);
            EXPECT_EQ(GetWorkSurface(0), nullptr);
        }
        StopHeadlessDisplay();
        EXPECT_EQ(GetBackBuffer(), nullptr);
        EXPECT_EQ(GetFrontSurface(), nullptr);
    }
}

TEST_F(DisplayTest, FirstFlipDoesNotWaitAndPresentsAreFifteenMsApart)
{
    // Past 2^31 on the clock: a deadline of 0 would look 24 days away.
    UseVirtualClock(0x90000000u, 1);
    InitDisplay();
    uint32_t tBefore = PeekVirtualClock();
    uint32_t tReturned[3];
    for (uint32_t& t : tReturned) {
        PresentFrame();
        t = PeekVirtualClock();
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_LT(tReturned[0] - tBefore, 5u);
    // The wait follows the flip: each present returns at least 15 ms after
    // the one before, and from the second on the flips are as far apart.
    EXPECT_GE(tReturned[1] - tReturned[0], 15u);
    EXPECT_GE(tReturned[2] - tReturned[1], 15u);
    EXPECT_LT(tReturned[2] - tReturned[1], 20u);
    EXPECT_GE(frames[2].tAt - frames[1].tAt, 15u);
}

TEST_F(DisplayTest, PacingWaitCountsTheDrawingTime)
{
    PresentFrame();
    AdvanceVirtualClock(40);  // a slow frame: its drawing used up the pace
    uint32_t tBefore = PeekVirtualClock();
    PresentFrame();
    EXPECT_LT(PeekVirtualClock() - tBefore, 5u);
}

TEST_F(DisplayTest, FlipExchangesBuffersAndPresentCopiesTheShownPicture)
{
    FillSurface(GetBackBuffer(), 0xFF0000);
    FlipFrame();
    EXPECT_EQ(ReadShownPixel(frames[0], 5, 5), 0xFF0000u);
    // The back buffer now holds what was on screen before: black.
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 5, 5), 0u);
    FillSurface(GetBackBuffer(), 0x00FF00);
    FlipFrame();
    EXPECT_EQ(ReadShownPixel(frames[1], 5, 5), 0x00FF00u);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 5, 5), 0xFF0000u);

    // A present leaves the back buffer equal to the picture, so one small
    // drawing changes only its own area of the next frame.
    PresentFrame();
    EXPECT_EQ(memcmp(GetBackBuffer()->pPixels, frames[2].pixels.data(), frames[2].pixels.size()), 0);
    FillRect(100, 100, 110, 105, 0x123456);
    PresentFrame();
    int nChanged = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (ReadShownPixel(frames[3], x, y) != ReadShownPixel(frames[2], x, y)) {
                ++nChanged;
                EXPECT_TRUE(x >= 100 && x < 110 && y >= 100 && y < 105);
            }
    EXPECT_EQ(nChanged, 50);
    EXPECT_EQ(memcmp(GetBackBuffer()->pPixels, frames[3].pixels.data(), frames[3].pixels.size()), 0)
        << "the back buffer holds the whole visible picture again";
}

struct RectCase
{
    int32_t l, t, r, b;      // as asked
    int32_t cl, ct, cr, cb;  // after cutting to the screen (empty when cl >= cr)
};

const RectCase RECT_CASES[] = {
    {10, 20, 30, 40, 10, 20, 30, 40},     {-5, 10, 15, 20, 0, 10, 15, 20},      {10, -7, 20, 3, 10, 0, 20, 3},
    {790, 10, 810, 20, 790, 10, 800, 20}, {10, 590, 20, 650, 10, 590, 20, 600}, {-10, -10, 900, 700, 0, 0, 800, 600},
    {800, 0, 900, 10, 0, 0, 0, 0},        {-20, 0, -1, 10, 0, 0, 0, 0},         {50, 50, 40, 60, 0, 0, 0, 0},
};

bool IsInside(const RectCase& c, int x, int y)
{
    return x >= c.cl && x < c.cr && y >= c.ct && y < c.cb;
}

TEST_F(DisplayTest, SaveAndRestoreAreCutToTheScreen)
{
    for (const RectCase& c : RECT_CASES) {
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
        FillPattern(GetBackBuffer());
        FillSurface(GetWorkSurface(2), 0);
        SaveRect(2, c.l, c.t, c.r, c.b);
        FillSurface(GetBackBuffer(), 0);
        RestoreRect(2, false, c.l, c.t, c.r, c.b);
        for (int y = 0; y < 600; y += 1)
            for (int x = 0; x < 800; x += 1) {
                uint32_t want = IsInside(c, x, y) ? static_cast<uint32_t>(1 + x + y * 800) : 0u;
                ASSERT_EQ(ReadPixelAt(GetWorkSurface(2), x, y), want) << x << "," << y;
                ASSERT_EQ(ReadPixelAt(GetBackBuffer(), x, y), want) << x << "," << y;
            }
    }
}

TEST_F(DisplayTest, KeyedRestoreLeavesTheKeyOut)
{
    FillSurface(GetBackBuffer(), 0x111111);
    FillSurface(GetWorkSurface(0), 0x222222);
    WriteRawPixel(GetSurfacePixelAddress(GetWorkSurface(0), 3, 3), 32, 0xFF00FF);
    RestoreRect(0, true, 0, 0, 10, 10);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 3, 3), 0x111111u);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 4, 3), 0x222222u);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 10, 3), 0x111111u);
}

TEST_F(DisplayTest, FillAndClearWriteOnlyInsideTheScreen)
{
    FillRect(-10, 590, 5, 700, 0x00ABCDEF);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 0, 599), 0xABCDEFu);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 4, 590), 0xABCDEFu);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 5, 590), 0u);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 0, 589), 0u);
    ClearBackBuffer();
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 0, 599), 0u);
}

std::vector<std::pair<int, int>> FindColouredPixels(uint32_t dwColour)
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (ReadPixelAt(GetBackBuffer(), x, y) == dwColour)
                out.push_back({x, y});
    return out;
}

TEST_F(DisplayTest, LinesDrawTheirStepPoints)
{
    using Points = std::vector<std::pair<int, int>>;
    struct Case
    {
        int x1, y1, x2, y2;
        Points points;
    };
    const Case cases[] = {
        {5, 5, 5, 5, {}},                                // a point to itself: nothing
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // length 4.24 gives 5 steps
        {-2, 7, 2, 7, {{0, 7}, {1, 7}, {2, 7}}},         // only the visible points
        {798, 599, 801, 599, {{798, 599}, {799, 599}}},
        {3, 2, 3, 0, {{3, 0}, {3, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        ClearBackBuffer();
        DrawLine(c.x1, c.y1, c.x2, c.y2, 0xFF0000);
        EXPECT_EQ(FindColouredPixels(0xFF0000), c.points);
    }
}

class DisplayLines : public HeadlessDisplayAtDepth
{
};

TEST_P(DisplayLines, BoxOutlinesTheSquare)
{
    DrawBox(10, 10, 20, 20, 0xFF0000);
    uint32_t dwRed = GetParam() == 16 ? 0xF800u : 0xFF0000u;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool bEdge = x >= 10 && x < 20 && y >= 10 && y < 20 && (x == 10 || x == 19 || y == 10 || y == 19);
            ASSERT_EQ(ReadPixelAt(GetBackBuffer(), x, y), bEdge ? dwRed : 0u) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Depths, DisplayLines, DISPLAY_DEPTHS, NameDepth);

const ClipWindow WHOLE = {0, 800, 0, 600};

TEST_F(DisplayTest, CrossFadeEndsAndOutOfRangePercents)
{
    FillSurface(GetWorkSurface(0), 0x102030);
    FillSurface(GetWorkSurface(1), 0x405060);
    SnapshotSave(0, &WHOLE);
    SnapshotSave(1, &WHOLE);
    CrossFade(0, &WHOLE, false);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 400, 300), 0x405060u);
    CrossFade(100, &WHOLE, false);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 400, 300), 0x102030u);
    CrossFade(50, &WHOLE, false);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 400, 300), 0x283848u);
    for (int lPercent : {101, -1}) {
        FillSurface(GetBackBuffer(), 0x777777);
        FillSurface(GetWorkSurface(0), 0x666666);
        CrossFade(lPercent, &WHOLE, false);
        EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 400, 300), 0x777777u);
        EXPECT_EQ(ReadPixelAt(GetWorkSurface(0), 400, 300), 0x666666u);
    }
}

TEST_F(DisplayTest, CrossFadeOnlyInsideItsWindow)
{
    // An odd width, so that rows end part-way through a run of pixels.
    FillSurface(GetWorkSurface(0), 0x102030);
    WriteRawPixel(GetSurfacePixelAddress(GetWorkSurface(0), 202, 55), 32, 0xFF00FF);
    FillSurface(GetWorkSurface(1), 0x405060);
    SnapshotSave(0, nullptr);
    SnapshotSave(1, nullptr);
    for (bool bKeyed : {false, true}) {
        SCOPED_TRACE(bKeyed);
        FillSurface(GetBackBuffer(), 0x999999);
        const ClipWindow window = {101, 203, 50, 60};
        CrossFade(0, &window, bKeyed);
        EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 101, 50), 0x405060u);
        EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 202, 59), 0x405060u);
        EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 202, 55), bKeyed ? 0x999999u : 0x405060u);
        EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 203, 59), 0x999999u);
        EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 100, 55), 0x999999u);
        EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 101, 60), 0x999999u);
        EXPECT_EQ(ReadPixelAt(GetWorkSurface(0), 100, 50), 0x102030u);
    }
}

TEST_F(DisplayTest, CrossFadeRoundsTowardsZeroForEveryPair)
{
    // Every pair of channel values (a, b) once: a in byte 0, b in byte 1 of
    // A, and the other way round in B, so byte 0 fades upwards and byte 1
    // downwards.
    Surface* a = GetWorkSurface(0);
    Surface* b = GetWorkSurface(1);
    for (int i = 0; i < 65536; ++i) {
        int x = i % 800, y = i / 800;
        uint8_t* pa = GetSurfacePixelAddress(a, x, y);
        uint8_t* pb = GetSurfacePixelAddress(b, x, y);
        pa[0] = static_cast<uint8_t>(i & 255);
        pa[1] = static_cast<uint8_t>(i >> 8);
        pa[2] = 7;
        pb[0] = static_cast<uint8_t>(i >> 8);
        pb[1] = static_cast<uint8_t>(i & 255);
        pb[2] = 7;
    }
    const ClipWindow window = {0, 800, 0, 82};
    SnapshotSave(0, &window);
    SnapshotSave(1, &window);
    for (int p = 0; p <= 100; ++p) {
        CrossFade(p, &window, false);
        for (int i = 0; i < 65536; ++i) {
            int va = i & 255, vb = i >> 8;
            const uint8_t* q = GetSurfacePixelAddress(GetBackBuffer(), i % 800, i / 800);
            ASSERT_EQ(q[0], vb + ((va - vb) * p) / 100) << "pair " << va << "," << vb << " at " << p;
            ASSERT_EQ(q[1], va + ((vb - va) * p) / 100) << "pair " << vb << "," << va << " at " << p;
        }
    }
}

TEST_F(DisplayTest, KeyedCrossFadeLetsTheBackBufferShowThroughTheKey)
{
    FillSurface(GetWorkSurface(0), 0x204060);
    WriteRawPixel(GetSurfacePixelAddress(GetWorkSurface(0), 10, 10), 32, 0xFF00FF);
    FillSurface(GetWorkSurface(1), 0x000000);
    SnapshotSave(0, &WHOLE);
    SnapshotSave(1, &WHOLE);
    FillSurface(GetBackBuffer(), 0x0A0B0C);
    CrossFade(50, &WHOLE, true);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 10, 10), 0x0A0B0Cu);
    EXPECT_EQ(ReadPixelAt(GetWorkSurface(0), 10, 10), 0xFF00FFu);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 11, 10), 0x102030u);
}

class DisplaySixteenBits : public HeadlessDisplay
{
protected:
    int Depth() const override { return 16; }
};

TEST_F(DisplaySixteenBits, CrossFadeWorksOnRgb565Channels)
{
    FillSurface(GetWorkSurface(0), PackRgb565(255, 255, 255));  // 31, 63, 31
    WriteRawPixel(GetSurfacePixelAddress(GetWorkSurface(0), 1, 0), 16, 0xF81F);
    FillSurface(GetWorkSurface(1), 0);
    SnapshotSave(0, &WHOLE);
    SnapshotSave(1, &WHOLE);
    FillSurface(GetBackBuffer(), 0x1234);
    CrossFade(50, &WHOLE, true);
    // 31 * 50 / 100 = 15, 63 * 50 / 100 = 31.
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 0, 0), (15u << 11) | (31u << 5) | 15u);
    EXPECT_EQ(ReadPixelAt(GetBackBuffer(), 1, 0), 0x1234u);
}

TEST(DisplayReleased, OperationsDoNothingAndFlipStillPaces)
{
    RunWithoutDisplay(true);
    UseVirtualClock(5000, 1);
    ReleaseDisplay();
    ClearBackBuffer();
    FillRect(0, 0, 10, 10, 1);
    DrawBox(0, 0, 10, 10, 1);
    SaveRect(0, 0, 0, 10, 10);
    RestoreRect(0, true, 0, 0, 10, 10);
    SnapshotSave(0, nullptr);
    CrossFade(50, nullptr, true);
    PresentFrame();
    uint32_t t = PeekVirtualClock();
    PresentFrame();
    EXPECT_GE(PeekVirtualClock() - t, 15u);
    UseRealClock();
}

}  // namespace
