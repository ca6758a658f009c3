#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_surface.h"
#include "presentation/surface.h"
#include "room/virtual/machine_room.h"
#include "tests/support/headless_display.h"

namespace {

struct Colour
{
    int r, g, b;
};

// Images are made in memory here: the readers have tests of their own.
class SpriteTest : public HeadlessDisplayAtDepth
{
protected:
    void TearDown() override
    {
        for (ImageSurface* p : images)
            DestroyImageSurface(p);
        HeadlessDisplayAtDepth::TearDown();
    }
    // fnPixel gives bytes blue, green, red, alpha. bDrawnKeyed: the keyed
    // drawing copy is made now, the other at its first use.
    ImageSurface* MakeImage(int w, int h, const std::function<uint32_t(int, int)>& fnPixel, bool bDrawnKeyed = false)
    {
        ImageSurface* p = CreateImageSurface(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t v = fnPixel(x, y);
                memcpy(GetSurfacePixelAddress(&p->surface, x, y), &v, 4);
            }
        EXPECT_TRUE(FinishImageSurface(p, bDrawnKeyed));
        images.push_back(p);
        return p;
    }
    void FillBack(Colour c)
    {
        Surface* s = GetBackBuffer();
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                WritePixelRgb(GetSurfacePixelAddress(s, x, y), s->nBpp, static_cast<uint8_t>(c.r),
                              static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b));
    }
    Colour ReadBack(int x, int y) const
    {
        uint8_t r, g, b;
        ReadPixelRgb(GetSurfacePixelAddress(GetBackBuffer(), x, y), nDisplayBpp, &r, &g, &b);
        return {r, g, b};
    }
    // How far a channel may be off at this depth.
    int GetSlack() const { return nDisplayBpp == 16 ? 8 : 1; }
    bool AreNear(Colour a, Colour b, int nSlack) const
    {
        return std::abs(a.r - b.r) <= nSlack && std::abs(a.g - b.g) <= nSlack && std::abs(a.b - b.b) <= nSlack;
    }
    bool HasColourAt(int x, int y, Colour c) const { return AreNear(ReadBack(x, y), c, GetSlack()); }
    // Pixels that no longer show the background.
    std::vector<std::pair<int, int>> FindCoveredPixels(Colour background) const
    {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (!HasColourAt(x, y, background))
                    out.push_back({x, y});
        return out;
    }
    std::vector<ImageSurface*> images;
};

const uint32_t RED = 0xFFFF0000u;  // opaque, as 0xAARRGGBB
const uint32_t GREEN = 0xFF00FF00u;
const uint32_t MAGENTA = 0xFFFF00FFu;
const Colour BLACK = {0, 0, 0};
const Colour GREY = {100, 100, 100};

TEST_P(SpriteTest, NullImageDrawsNothingAndAFramePlacesByItsTopLeft)
{
    FillBack(GREY);
    EXPECT_FALSE(DrawSprite(nullptr, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, true, 1.0f));
    EXPECT_TRUE(FindCoveredPixels(GREY).empty());

    // Two frames of 4 x 3: red above, green below.
    ImageSurface* p = MakeImage(4, 6, [](int, int y) { return y < 3 ? RED : GREEN; });
    const FrameRect frame1 = {0, 3, 4, 6};
    EXPECT_TRUE(DrawSprite(p, &frame1, 10, 20, 1.0f, 1.0f, 0.0f, true, 1.0f));
    auto covered = FindCoveredPixels(GREY);
    ASSERT_EQ(covered.size(), 12u);
    EXPECT_EQ(covered.front(), std::make_pair(10, 20));
    EXPECT_EQ(covered.back(), std::make_pair(13, 22));
    EXPECT_TRUE(HasColourAt(10, 20, (Colour{0, 255, 0})));

    // No rectangle: every frame, stacked, at (x, y).
    FillBack(GREY);
    DrawSprite(p, nullptr, 100, 100, 1.0f, 1.0f, 0.0f, true, 1.0f);
    EXPECT_EQ(FindCoveredPixels(GREY).size(), 24u);
    EXPECT_TRUE(HasColourAt(100, 100, (Colour{255, 0, 0})));
    EXPECT_TRUE(HasColourAt(103, 105, (Colour{0, 255, 0})));
}

TEST_P(SpriteTest, ScalingSetsTheDestinationSize)
{
    ImageSurface* p = MakeImage(100, 50, [](int, int) { return RED; });
    FillBack(GREY);
    DrawSprite(p, nullptr, 10, 10, 2.0f, 1.0f, 0.0f, true, 1.0f);
    auto covered = FindCoveredPixels(GREY);
    ASSERT_EQ(covered.size(), 200u * 50u);
    EXPECT_EQ(covered.front(), std::make_pair(10, 10));
    EXPECT_EQ(covered.back(), std::make_pair(209, 59));
    EXPECT_TRUE(HasColourAt(209, 59, (Colour{255, 0, 0})));

    // 0.999 of one pixel truncates to nothing.
    ImageSurface* pThin = MakeImage(1, 10, [](int, int) { return RED; });
    FillBack(GREY);
    DrawSprite(pThin, nullptr, 10, 10, 0.999f, 1.0f, 0.0f, true, 1.0f);
    EXPECT_TRUE(FindCoveredPixels(GREY).empty());

    // Halving truncates too: 7 x 5 at 0.5 is 3 x 2.
    ImageSurface* pOdd = MakeImage(7, 5, [](int, int) { return RED; });
    FillBack(GREY);
    DrawSprite(pOdd, nullptr, 50, 50, 0.5f, 0.5f, 0.0f, true, 1.0f);
    EXPECT_EQ(FindCoveredPixels(GREY).size(), 6u);

    // The product is taken in single precision: 150 x 100 at 0.96 covers
    // 144 x 96 (in double it would be 143 x 95).
    ImageSurface* pBox = MakeImage(150, 100, [](int, int) { return RED; });
    FillBack(GREY);
    DrawSprite(pBox, nullptr, 20, 20, 0.96f, 0.96f, 0.0f, true, 1.0f);
    auto box = FindCoveredPixels(GREY);
    ASSERT_EQ(box.size(), 144u * 96u);
    EXPECT_EQ(box.back(), std::make_pair(20 + 143, 20 + 95));
}

// The mean position of the pixels close to a colour.
std::pair<double, double> FindCentroid(const std::function<bool(int, int)>& fnIs)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (fnIs(x, y)) {
                sx += x;
                sy += y;
                ++n;
            }
    return n ? std::make_pair(sx / n, sy / n) : std::make_pair(-1.0, -1.0);
}

TEST_P(SpriteTest, PositiveAnglesTurnClockwiseAboutTheFrameCentre)
{
    // A bar 81 x 5 whose right end is green: the turn centre is (40, 2) of
    // the frame, the green part's middle 36 pixels to its right.
    ImageSurface* p = MakeImage(81, 5, [](int x, int) { return x >= 71 ? GREEN : RED; });
    struct Case
    {
        float fAngle;
        double fDy;  // where the green end goes, relative to the centre
    };
    const Case cases[] = {{10.0f, 36 * std::sin(10 * M_PI / 180)}, {350.0f, -36 * std::sin(10 * M_PI / 180)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fAngle);
        FillBack(BLACK);
        DrawSprite(p, nullptr, 300, 300, 1.0f, 1.0f, c.fAngle, true, 1.0f);
        auto green = FindCentroid([this](int x, int y) {
            Colour k = ReadBack(x, y);
            return k.g > 128 && k.r < 64;
        });
        auto all = FindCentroid([this](int x, int y) {
            Colour k = ReadBack(x, y);
            return k.r > 128 || k.g > 128;
        });
        EXPECT_NEAR(all.first, 340.5, 1.5);
        EXPECT_NEAR(all.second, 302.5, 1.5);
        EXPECT_NEAR(green.second - 302.5, c.fDy, 1.0);
        EXPECT_GT(green.first, 370);
    }
}

TEST_P(SpriteTest, ATurnedScaledFrameTurnsAboutTheUnscaledCentre)
{
    // 40 x 20 at (100, 100): the unscaled centre is (120, 110). Halved, the
    // frame covers (100, 100)-(120, 110); half a turn about (120, 110) puts
    // it at (120, 110)-(140, 120).
    ImageSurface* p = MakeImage(40, 20, [](int, int) { return RED; });
    FillBack(BLACK);
    DrawSprite(p, nullptr, 100, 100, 0.5f, 0.5f, 180.0f, true, 1.0f);
    auto covered = FindCentroid([this](int x, int y) { return ReadBack(x, y).r > 128; });
    EXPECT_NEAR(covered.first, 129.5, 0.6);
    EXPECT_NEAR(covered.second, 114.5, 0.6);
    EXPECT_TRUE(HasColourAt(125, 115, (Colour{255, 0, 0})));
    EXPECT_TRUE(HasColourAt(110, 105, BLACK));
}

TEST_P(SpriteTest, OpacityFactors)
{
    ImageSurface* p = MakeImage(10, 10, [](int, int) { return 0xFFC86420u; });  // 200, 100, 32
    FillBack(BLACK);
    DrawSprite(p, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, true, 1.0f);
    std::vector<uint8_t> full(GetBackBuffer()->pPixels, GetBackBuffer()->pPixels + GetBackBuffer()->lPitch * 600);
    FillBack(BLACK);
    DrawSprite(p, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, true, 0.0f);  // 0 means no factor
    EXPECT_EQ(memcmp(full.data(), GetBackBuffer()->pPixels, full.size()), 0);
    FillBack(BLACK);
    DrawSprite(p, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, true, 0.5f);
    EXPECT_TRUE(AreNear(ReadBack(5, 5), (Colour{100, 50, 16}), GetSlack() + 1));
    FillBack(BLACK);
    DrawSprite(p, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, true, -0.5f);  // clamped to 0
    EXPECT_TRUE(HasColourAt(5, 5, BLACK));

    // Alpha 128 over black gives about half the colour; a factor above 1
    // raises alpha, clamped at full.
    ImageSurface* pHalf = MakeImage(4, 4, [](int, int) { return 0x80FF8040u; });
    FillBack(BLACK);
    DrawSprite(pHalf, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, true, 1.0f);
    EXPECT_TRUE(AreNear(ReadBack(1, 1), (Colour{128, 64, 32}), GetSlack() + 1));
    FillBack(BLACK);
    DrawSprite(pHalf, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, true, 1.5f);
    EXPECT_TRUE(AreNear(ReadBack(1, 1), (Colour{192, 96, 48}), GetSlack() + 1));
    FillBack(BLACK);
    DrawSprite(pHalf, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, true, 3.0f);
    EXPECT_TRUE(HasColourAt(1, 1, (Colour{255, 128, 64})));
}

TEST_P(SpriteTest, KeyedDrawingLeavesMagentaOutAndIgnoresTheFourthByte)
{
    // Either drawing copy may be the one made at load, the other made when
    // first drawn with.
    for (bool bKeyedAtLoad : {false, true}) {
        SCOPED_TRACE(bKeyedAtLoad);
        // Magenta at x 0; the other pixels carry alpha 0, which keyed
        // drawing must not read.
        ImageSurface* p =
            MakeImage(3, 1, [](int x, int) { return x == 0 ? MAGENTA : 0x00102030u; }, bKeyedAtLoad);
        FillBack(GREY);
        DrawSprite(p, nullptr, 10, 10, 1.0f, 1.0f, 0.0f, false, 1.0f);
        EXPECT_TRUE(HasColourAt(10, 10, GREY));
        EXPECT_TRUE(HasColourAt(11, 10, (Colour{0x10, 0x20, 0x30})));
        EXPECT_TRUE(HasColourAt(12, 10, (Colour{0x10, 0x20, 0x30})));
        // The same picture with its own alpha: the alpha-0 pixels vanish.
        FillBack(GREY);
        DrawSprite(p, nullptr, 10, 10, 1.0f, 1.0f, 0.0f, true, 1.0f);
        EXPECT_TRUE(HasColourAt(11, 10, GREY));
        EXPECT_TRUE(HasColourAt(10, 10, (Colour{255, 0, 255})));
    }
}

TEST_P(SpriteTest, PartlyOutsideTheScreenDrawsTheVisiblePartUnsqueezed)
{
    ImageSurface* p =
        MakeImage(5, 5, [](int x, int y) { return 0xFF000000u | (uint32_t(x * 50) << 16) | uint32_t(y * 50); });
    struct Case
    {
        int x, y, nSeenX, nSeenY;  // screen pixel (0 or 799 side) and the image pixel it shows
        int nScreenX, nScreenY;
    };
    const Case cases[] = {{-2, -3, 2, 3, 0, 0}, {797, 597, 2, 2, 799, 599}};
    for (const Case& c : cases) {
        FillBack(BLACK);
        DrawSprite(p, nullptr, c.x, c.y, 1.0f, 1.0f, 0.0f, true, 1.0f);
        EXPECT_TRUE(HasColourAt(c.nScreenX, c.nScreenY, (Colour{c.nSeenX * 50, 0, c.nSeenY * 50})));
    }
    FillBack(BLACK);
    EXPECT_TRUE(DrawSprite(p, nullptr, 900, -100, 2.0f, 2.0f, 45.0f, true, 1.0f));
    EXPECT_TRUE(FindCoveredPixels(BLACK).empty());
}

// The compositor's own paths (runs copied or blended, turned sprites cut to
// where they can show) against the drawing layer's general operator: the
// same bytes, the fourth of each pixel included, over a background whose
// bytes are all different.
TEST_P(SpriteTest, FasterPathsMatchTheDrawingLayersOperatorToTheByte)
{
    // Two frames of 61 x 40: opaque, translucent and transparent stretches
    // of every length, a soft edge, and magenta for keyed drawing.
    uint32_t lSeed = 12345;
    auto Next = [&lSeed] {
        lSeed = lSeed * 1103515245u + 12345u;
        return lSeed >> 8;
    };
    ImageSurface* p = MakeImage(61, 80, [&](int x, int y) {
        uint32_t lNoise = Next();
        int nBand = (x / 7 + y / 5) % 4;
        if (y % 40 < 3 || x > 55)
            return 0u;
        if (nBand == 0)
            return 0xFF000000u | (lNoise & 0xFFFFFF);
        if (nBand == 1)
            return (lNoise & 1) ? MAGENTA : (lNoise & 0xFFFFFFFFu);
        if (nBand == 2)
            return (uint32_t(x * 4) << 24) | (lNoise & 0xFFFFFF);
        return (lNoise & 3) ? 0u : 0xFF00FF00u;
    });
    struct Case
    {
        int x, y;
        int nFrame;  // -1: the whole sheet
        float fScaleX, fScaleY, fAngle;
        bool bAlpha;
        float fAlpha;
    };
    std::vector<Case> cases = {
        {100, 100, 0, 1.0f, 1.0f, 0.0f, true, 1.0f},     {-13, -7, 1, 1.0f, 1.0f, 0.0f, true, 1.0f},
        {770, 580, -1, 1.0f, 1.0f, 0.0f, true, 1.0f},    {200, 300, 0, 1.0f, 1.0f, 0.0f, false, 1.0f},
        {200, 300, 1, 1.0f, 1.0f, 0.0f, true, 0.45f},    {5, 5, 0, 1.0f, 1.0f, 0.0f, true, 0.999f},
        {300, 200, 0, 1.0f, 1.0f, 10.0f, true, 1.0f},    {300, 200, 1, 1.0f, 1.0f, 350.0f, false, 1.0f},
        {-20, 570, -1, 1.0f, 1.0f, -130.0f, true, 1.0f}, {400, 400, 0, 0.96f, 0.96f, 0.0f, true, 1.0f},
        {400, 400, 1, 0.2f, 0.2f, 0.0f, true, 0.6f},     {400, 400, 0, 0.6f, 0.6f, 200.0f, true, 0.15f},
        {780, 10, 1, 2.5f, 1.5f, 33.0f, true, 1.0f},     {500, 100, 0, -1.0f, 1.0f, 0.0f, true, 1.0f},
        {50, 50, 0, 1.0f, 1.0f, 440.0f, true, 1.5f},
    };
    for (int i = 0; i < 150; ++i)
        cases.push_back({static_cast<int>(Next() % 900) - 50, static_cast<int>(Next() % 700) - 50,
                         static_cast<int>(Next() % 3) - 1, i % 3 ? 1.0f : 0.1f + (Next() % 30) / 10.0f,
                         i % 3 ? 1.0f : 0.1f + (Next() % 30) / 10.0f, i % 2 ? 0.0f : (Next() % 7200) / 10.0f,
                         (Next() % 4) != 0, (Next() % 3) ? 1.0f : (Next() % 100) / 100.0f});
    Surface* pBack = GetBackBuffer();
    std::vector<uint8_t> background(static_cast<size_t>(pBack->lPitch) * 600);
    for (uint8_t& b : background)
        b = static_cast<uint8_t>(Next());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ") frame " << c.nFrame << " scale "
                                        << c.fScaleX << " x " << c.fScaleY << " angle " << c.fAngle << " alpha "
                                        << c.bAlpha << " " << c.fAlpha);
        const FrameRect frame = {0, 40 * c.nFrame, 61, 40 * c.nFrame + 40};
        std::vector<uint8_t> drawn[2];
        for (int nReference = 0; nReference < 2; ++nReference) {
            UseReferenceCompositing(nReference == 1);
            memcpy(pBack->pPixels, background.data(), background.size());
            DrawSprite(p, c.nFrame < 0 ? nullptr : &frame, c.x, c.y, c.fScaleX, c.fScaleY, c.fAngle, c.bAlpha,
                       c.fAlpha);
            drawn[nReference].assign(pBack->pPixels, pBack->pPixels + background.size());
        }
        UseReferenceCompositing(false);
        ASSERT_TRUE(drawn[0] == drawn[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, SpriteTest, DISPLAY_DEPTHS, NameDepth);

}  // namespace
