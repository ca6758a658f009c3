#include <gtest/gtest.h>

#include <cstring>

#include "picture_fixtures.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "presentation/image_surface.h"
#include "presentation/table_pictures.h"
#include "room/virtual/machine_room.h"
#include "start_up_set.h"
#include "tests/support/headless_display.h"
#include "tests/support/temp_directory.h"

namespace {

const char* const ROPE = "Graphic_resource//Main//Rope.tga";
const char* const TIMER = "Graphic_resource//Main//Timer.tga";
const char* const SAMPLE = "Graphic_resource//Main//Sample.tga";

class ImageCacheTest : public HeadlessDisplay
{
protected:
    void SetUp() override
    {
        HeadlessDisplay::SetUp();
        ForgetImageEntries();
    }
    void TearDown() override
    {
        for (ImageSurface* p : loaded)
            DestroyImageSurface(p);
        ForgetImageEntries();
        HeadlessDisplay::TearDown();
    }
    ImageSurface* Load(const char* szPath, int32_t lFrames = 1)
    {
        ImageSurface* p = GetImage(szPath, lFrames);
        if (p)
            loaded.push_back(p);
        return p;
    }
    TempDirectory scratch;
    std::vector<ImageSurface*> loaded;
};

// A 3 x 2 picture whose pixels tell where they are, alpha included.
Bgra MakeCodedPixel(int x, int y)
{
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200, static_cast<uint8_t>(10 * x + y)};
}

Bgra ReadSurfaceBgra(const ImageSurface* p, int x, int y)
{
    const uint8_t* q = GetSurfacePixelAddress(&p->surface, x, y);
    return {q[0], q[1], q[2], q[3]};
}

bool AreSame(Bgra a, Bgra b)
{
    return memcmp(&a, &b, 4) == 0;
}

TEST_F(ImageCacheTest, TgaFilesAcceptedAndRefused)
{
    Bytes plain = MakeTga32(3, 2, MakeCodedPixel, false);
    Bytes rle = MakeTga32(3, 2, MakeCodedPixel, true);
    auto with = [](Bytes b, size_t nAt, uint8_t v) {
        b[nAt] = v;
        return b;
    };
    // A run of two that ends exactly on the last pixel, after a literal of 4.
    Bytes exact(plain.begin(), plain.begin() + 18);
    exact[2] = 10;
    Bytes overrun = exact;
    auto pixel = [](Bytes* b, uint8_t v) {
        for (int i = 0; i < 4; ++i)
            b->push_back(v);
    };
    exact.push_back(3);
    for (int i = 0; i < 4; ++i)
        pixel(&exact, 0x11);
    exact.push_back(128 + 1);
    pixel(&exact, 0x22);
    overrun.push_back(3);
    for (int i = 0; i < 4; ++i)
        pixel(&overrun, 0x11);
    overrun.push_back(128 + 2);  // three pixels where two are left
    pixel(&overrun, 0x22);
    Bytes depth24 = with(plain, 16, 24);
    Bytes topDown = with(plain, 17, 0x28);
    struct Case
    {
        const char* szName;
        Bytes data;
        bool bLoads;
    };
    const Case cases[] = {
        {"uncompressed", plain, true},
        {"run-length", rle, true},
        {"top-down flag ignored", topDown, true},
        {"last packet ends on the last pixel", exact, true},
        {"packet one pixel past the end", overrun, false},
        {"24 bits", depth24, false},
        {"identification field", with(plain, 0, 1), false},
        {"colour map", with(plain, 1, 1), false},
        {"colour map field", with(plain, 5, 1), false},
        {"x origin", with(plain, 8, 1), false},
        {"grey type", with(plain, 2, 3), false},
        {"pixels cut short", Bytes(plain.begin(), plain.end() - 1), false},
        {"run-length cut short", Bytes(rle.begin(), rle.end() - 1), false},
        {"header cut short", Bytes(plain.begin(), plain.begin() + 17), false},
        {"no pixels", with(with(plain, 12, 0), 13, 0), false},
        {"empty file", Bytes(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ForgetImageEntries();
        WriteTestFile(SAMPLE, c.data);
        ImageSurface* p = Load(SAMPLE);
        ASSERT_EQ(p != nullptr, c.bLoads);
        EXPECT_EQ(GetImageWidth(SAMPLE), c.bLoads ? 3 : -1);
        if (!p || c.data.size() < 20 || c.data[2] != 2 || c.data.size() != plain.size())
            continue;
        // The first file row is the bottom row: the picture stands upright.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_TRUE(AreSame(ReadSurfaceBgra(p, x, y), MakeCodedPixel(x, y))) << x << "," << y;
    }
    EXPECT_EQ(Load("Graphic_resource//Main//Missing.tga"), nullptr);
}

TEST_F(ImageCacheTest, RunLengthPixelsLandLikeUncompressedOnes)
{
    auto big = [](int x, int y) { return Bgra{static_cast<uint8_t>(x / 3), static_cast<uint8_t>(y), 0, 255}; };
    WriteTestFile("a.tga", MakeTga32(300, 7, big, false));
    WriteTestFile("b.tga", MakeTga32(300, 7, big, true));
    ImageSurface* a = Load("a.tga");
    ImageSurface* b = Load("b.tga");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(memcmp(a->surface.pPixels, b->surface.pPixels, a->surface.lPitch * 7), 0);
}

TEST_F(ImageCacheTest, NamesFramesAndTheSharedRectangle)
{
    WriteTestFile(ROPE, MakeTga32(40, 30, MakeCodedPixel, false));
    WriteTestFile(TIMER, MakeTga32(10, 160, MakeCodedPixel, true));
    ASSERT_TRUE(Load(ROPE, 2));
    ASSERT_TRUE(Load(TIMER, 16));

    const FrameRect* r = GetFrameRect(ROPE, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->lLeft, 0);
    EXPECT_EQ(r->lTop, 15);
    EXPECT_EQ(r->lRight, 40);
    EXPECT_EQ(r->lBottom, 30);
    EXPECT_EQ(GetFrameRect(ROPE, 2), nullptr);
    EXPECT_EQ(GetFrameRect(ROPE, -1), nullptr);
    EXPECT_NE(GetFrameRect("graphic_resource//main//rope.tga", 0), nullptr);
    EXPECT_EQ(GetImageWidth("GRAPHIC_RESOURCE//MAIN//ROPE.TGA"), 40);
    // Only letters have a case: '_' and DEL differ by the same bit.
    EXPECT_EQ(GetImageWidth("Graphic\x7fresource//Main//Rope.tga"), -1);
    // A request matches when it begins with the entry's whole name.
    EXPECT_EQ(GetImageWidth("Graphic_resource//Main//Rope.tga and more"), 40);
    EXPECT_EQ(GetImageWidth("Graphic_resource//Main//Rope.tg"), -1);
    EXPECT_EQ(GetImageHeight(TIMER), 160);
    EXPECT_EQ(GetImageHeight("Graphic_resource//Main//None.tga"), -1);
    EXPECT_EQ(GetFrameRect("Graphic_resource//Main//None.tga", 0), nullptr);

    // One rectangle serves every call.
    const FrameRect* pFirst = GetFrameRect(ROPE, 0);
    const FrameRect* pSecond = GetFrameRect(TIMER, 3);
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst->lTop, 30);
    EXPECT_EQ(pFirst->lRight, 10);
}

TEST_F(ImageCacheTest, LoadingTwiceAddsAnEntryAndTheFirstAnswers)
{
    WriteTestFile(SAMPLE, MakeTga32(3, 2, MakeCodedPixel));
    ASSERT_TRUE(Load(SAMPLE, 1));
    WriteTestFile(SAMPLE, MakeTga32(5, 4, MakeCodedPixel));
    ImageSurface* pSecond = Load(SAMPLE, 4);
    ASSERT_TRUE(pSecond);
    EXPECT_EQ(pSecond->surface.lWidth, 5);
    EXPECT_EQ(GetImageWidth(SAMPLE), 3);
    // The first entry has one frame; frame 1 is found in the second.
    const FrameRect* r = GetFrameRect(SAMPLE, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->lRight, 5);
    EXPECT_EQ(r->lTop, 1);
}

TEST_F(ImageCacheTest, BmpImagesComeThroughTheGeneralDecoderOpaque)
{
    const char* const OUTCOMES = "Graphic_resource//Questions//Outcomes.bmp";
    WriteTestFile(
        OUTCOMES, MakeBmp24(5, 4, [](int x, int y) {
            return x == 0 ? Rgb{255, 0, 255} : Rgb{static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 50), 7};
        }));
    ImageSurface* p = Load(OUTCOMES, 4);
    ASSERT_TRUE(p);
    EXPECT_EQ(GetImageHeight(OUTCOMES), 4);
    EXPECT_TRUE(AreSame(ReadSurfaceBgra(p, 0, 3), Bgra{255, 0, 255, 255}));
    EXPECT_TRUE(AreSame(ReadSurfaceBgra(p, 4, 3), Bgra{7, 150, 160, 255}));
    WriteTestFile("bad.bmp", Bytes{'B', 'M', 1, 2, 3});
    EXPECT_EQ(Load("bad.bmp"), nullptr);
    EXPECT_EQ(GetImageWidth("bad.bmp"), -1);
}

class StartUpListTest : public ImageCacheTest
{
protected:
    void TearDown() override
    {
        DestroyStartUpImages();
        ImageCacheTest::TearDown();
    }
};

// Every handle holds its image, at the size of the whole sheet.
void ExpectEveryHandleFilled()
{
    for (const ImagePicture& image : ImagePictures) {
        SCOPED_TRACE(image.szPath);
        ASSERT_NE(*image.ppHandle, nullptr);
        EXPECT_EQ((*image.ppHandle)->surface.lWidth, image.lWidth);
        EXPECT_EQ((*image.ppHandle)->surface.lHeight, image.lHeight);
    }
}

TEST_F(StartUpListTest, FillsEveryHandleAndTablePicture)
{
    WriteStartUpSet();
    LoadAllImages();
    ExpectEveryHandleFilled();
    EXPECT_NE(GetFrameRect(TIMER, 15), nullptr);
    EXPECT_EQ(GetFrameRect(TIMER, 16), nullptr);
    EXPECT_EQ(GetFrameRect("Graphic_resource//Main//Values.bmp", 15)->lBottom, 352);
    EXPECT_TRUE(IsDisplayRunning());
    struct Filled
    {
        const SurfaceInfo* pInfo;
        int32_t lIndex, lFrames, lFrameHeight;
    };
    const Filled infos[] = {
        {&infoMenuBackground, 17, 1, 600}, {&infoPlayBackground, 14, 1, 600}, {&infoCreditBlank, 5, 1, 90},
        {&infoBankBlank, 6, 1, 90},        {&infoRulesPage, 4, 1, 600},       {&infoCreditNumbers, 3, 12, 32},
        {&infoBankFont, 13, 96, 26},       {&infoWinPlanFont, 12, 96, 14},    {&infoTimerPicture, 18, 2, 110},
    };
    for (const Filled& f : infos) {
        SCOPED_TRACE(f.lIndex);
        EXPECT_EQ(f.pInfo->lIndex, f.lIndex);
        EXPECT_EQ(f.pInfo->lFrames, f.lFrames);
        EXPECT_EQ(f.pInfo->lFrameHeight, f.lFrameHeight);
    }
}

TEST_F(StartUpListTest, AMissingImageLeavesOnlyItsHandleNull)
{
    WriteStartUpSet();
    std::remove("Graphic_resource/Main/Cloud2.tga");
    LoadAllImages();
    EXPECT_EQ(imgCloud2, nullptr);
    EXPECT_NE(imgCloud3, nullptr);
    EXPECT_NE(imgFinalWinFrame, nullptr);
    EXPECT_EQ(GetImageWidth("Graphic_resource//Main//Cloud2.tga"), -1);
    EXPECT_TRUE(IsDisplayRunning());
}

}  // namespace
