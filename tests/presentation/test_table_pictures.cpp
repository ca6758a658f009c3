#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "presentation/table_picture_files.h"
#include "presentation/table_pictures.h"
#include "room/virtual/machine_room.h"
#include "tests/support/headless_display.h"
#include "tests/support/temp_directory.h"

namespace {

const char* const MAIN_BMP = "Graphic_resource\\Main\\Main.BMP";            // id 15
const char* const TRANSPARENCY_PCX = "Graphic_resource\\transparency.PCX";  // id 3
const char* const BANK_FONT_BMP = "Graphic_resource\\Menu\\BankFont.BMP";   // ids 10 and 14

std::vector<std::string> failures;

void NoteFailure(const char* szFile)
{
    failures.push_back(szFile ? szFile : "(none)");
}

class TablePictureTest : public HeadlessDisplayAtDepth
{
protected:
    void SetUp() override
    {
        HeadlessDisplayAtDepth::SetUp();
        failures.clear();
        SetDisplayFailureHandler(NoteFailure);
    }
    void TearDown() override
    {
        SetDisplayFailureHandler(nullptr);
        HeadlessDisplayAtDepth::TearDown();
    }
    uint32_t PackColour(uint8_t r, uint8_t g, uint8_t b) const { return PackPixel(nDisplayBpp, r, g, b); }
    uint32_t ReadBackPixel(int x, int y) const
    {
        return ReadRawPixel(GetSurfacePixelAddress(GetBackBuffer(), x, y), nDisplayBpp);
    }
    TempDirectory scratch;
};

// A picture whose every pixel tells where it came from.
Rgb MakeCodedColour(int x, int y)
{
    return {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x + y)};
}

TEST_P(TablePictureTest, BmpAndPcxConvertToTheDisplayDepth)
{
    // Widths 3 and 5 leave row padding in the BMP; the PCX runs and
    // literals cover all three planes.
    for (int32_t lWidth : {3, 5}) {
        SCOPED_TRACE(lWidth);
        WriteTestFile(MAIN_BMP, MakeBmp24(lWidth, 4, MakeCodedColour));
        WriteTestFile(TRANSPARENCY_PCX, MakePcx24(lWidth, 4, MakeCodedColour));
        SurfaceInfo bmp{}, pcx{};
        LoadSurface(&bmp, 15, 1);
        LoadSurface(&pcx, 3, 2);
        ASSERT_TRUE(failures.empty());
        EXPECT_EQ(bmp.lWidth, lWidth);
        EXPECT_EQ(bmp.lFrameHeight, 4);
        EXPECT_EQ(bmp.lIndex, 14);
        EXPECT_EQ(bmp.lFrames, 1);
        EXPECT_EQ(pcx.lFrameHeight, 2);
        EXPECT_EQ(pcx.lIndex, 2);
        ClearBackBuffer();
        BlitSurface(&bmp, 0, 0, 0, nullptr, false);
        BlitSurface(&pcx, 0, 100, 0, nullptr, false);
        BlitSurface(&pcx, 1, 100, 2, nullptr, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < lWidth; ++x) {
                Rgb c = MakeCodedColour(x, y);
                EXPECT_EQ(ReadBackPixel(x, y), PackColour(c.r, c.g, c.b)) << x << "," << y;
                EXPECT_EQ(ReadBackPixel(100 + x, y), PackColour(c.r, c.g, c.b)) << x << "," << y;
            }
        ReleaseSurfaces();
    }
}

TEST_P(TablePictureTest, SixteenBitConversionIsRgb565)
{
    WriteTestFile(MAIN_BMP, MakeBmp24(1, 1, Plain({0xFF, 0x84, 0x10})));
    SurfaceInfo info{};
    LoadSurface(&info, 15, 1);
    BlitSurface(&info, 0, 0, 0, nullptr, false);
    uint32_t dwWant = nDisplayBpp == 16 ? ((0xFFu >> 3) << 11) | ((0x84u >> 2) << 5) | (0x10u >> 3) : 0xFF8410u;
    EXPECT_EQ(ReadBackPixel(0, 0), dwWant);
}

struct BlitCase
{
    int32_t x, y;
    ClipWindow clip;
    // Expected: where the frame's pixel (0, 0) of the visible part lands and
    // which pixel of the frame that is, and the visible size.
    int32_t lAtX, lAtY, lFromX, lFromY, lWidth, lHeight;
};

TEST_P(TablePictureTest, BlitsAreCutToTheWindow)
{
    // Two frames of 20 x 10.
    WriteTestFile(MAIN_BMP, MakeBmp24(20, 20, MakeCodedColour));
    SurfaceInfo info{};
    RegisterSurface(&info, 15, 2);
    const BlitCase cases[] = {
        {50, 60, {0, 800, 0, 600}, 50, 60, 0, 0, 20, 10},
        {-5, 60, {0, 800, 0, 600}, 0, 60, 5, 0, 15, 10},           // left of the screen
        {50, -3, {0, 800, 0, 600}, 50, 0, 0, 3, 20, 7},            // above it
        {95, 100, {100, 200, 105, 300}, 100, 105, 5, 5, 15, 5},    // left of and above a window
        {180, 290, {100, 200, 105, 300}, 180, 290, 0, 0, 20, 10},  // ending exactly on its edges
        {185, 295, {100, 200, 105, 300}, 185, 295, 0, 0, 15, 5},
        {790, 595, {0, 800, 0, 600}, 790, 595, 0, 0, 10, 5},
        {300, 300, {100, 200, 105, 300}, 0, 0, 0, 0, 0, 0},  // wholly outside
        {-30, 0, {0, 800, 0, 600}, 0, 0, 0, 0, 0, 0},
    };
    const uint32_t BACKGROUND = PackColour(1, 2, 3);
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                WriteRawPixel(GetSurfacePixelAddress(GetBackBuffer(), x, y), nDisplayBpp, BACKGROUND);
        BlitSurface(&info, 1, c.x, c.y, &c.clip, false);
        int nDrawn = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                bool bIn = x >= c.lAtX && x < c.lAtX + c.lWidth && y >= c.lAtY && y < c.lAtY + c.lHeight;
                if (!bIn) {
                    ASSERT_EQ(ReadBackPixel(x, y), BACKGROUND) << x << "," << y;
                    continue;
                }
                Rgb want = MakeCodedColour(c.lFromX + x - c.lAtX, 10 + c.lFromY + y - c.lAtY);
                ASSERT_EQ(ReadBackPixel(x, y), PackColour(want.r, want.g, want.b)) << x << "," << y;
                ++nDrawn;
            }
        EXPECT_EQ(nDrawn, c.lWidth * c.lHeight);
    }
}

TEST_P(TablePictureTest, KeyedBlitsLeaveTheKeyOut)
{
    WriteTestFile(MAIN_BMP, MakeBmp24(2, 1, [](int x, int) { return x == 0 ? Rgb{255, 0, 255} : Rgb{9, 8, 7}; }));
    SurfaceInfo info{};
    LoadSurface(&info, 15, 1);
    ClearBackBuffer();
    BlitSurface(&info, 0, 0, 0, nullptr, true);
    EXPECT_EQ(ReadBackPixel(0, 0), 0u);
    EXPECT_EQ(ReadBackPixel(1, 0), PackColour(9, 8, 7));
    BlitSurface(&info, 0, 0, 1, nullptr, false);
    EXPECT_EQ(ReadBackPixel(0, 1), dwColourKey);
}

TEST_P(TablePictureTest, RegisteringReadsOnlyTheHeaderUntilTheFirstBlit)
{
    WriteTestFile(MAIN_BMP, MakeBmp24(8, 6, Plain({10, 10, 10})));
    SurfaceInfo info{};
    RegisterSurface(&info, 15, 2);
    EXPECT_EQ(info.lWidth, 8);
    EXPECT_EQ(info.lFrameHeight, 3);
    // The pixels are read at the first blit, not before.
    WriteTestFile(MAIN_BMP, MakeBmp24(8, 6, Plain({20, 30, 40})));
    BlitSurface(&info, 0, 0, 0, nullptr, false);
    EXPECT_EQ(ReadBackPixel(0, 0), PackColour(20, 30, 40));
    EXPECT_TRUE(failures.empty());
}

TEST_P(TablePictureTest, ReadingAheadTakesThePixelsAtOnceAndLeavesAFailureToTheFirstBlit)
{
    WriteTestFile(MAIN_BMP, MakeBmp24(8, 6, Plain({10, 10, 10})));
    SurfaceInfo info{};
    RegisterSurface(&info, 15, 1);
    ReadSurfaceAhead(15);
    WriteTestFile(MAIN_BMP, MakeBmp24(8, 6, Plain({20, 30, 40})));
    BlitSurface(&info, 0, 0, 0, nullptr, false);
    EXPECT_EQ(ReadBackPixel(0, 0), PackColour(10, 10, 10));
    EXPECT_TRUE(failures.empty());

    // The header reads, the pixels do not: quiet until the picture is drawn.
    ReleaseSurfaces();
    Bytes cut = MakeBmp24(8, 6, Plain({10, 10, 10}));
    cut.resize(cut.size() - 10);
    WriteTestFile(MAIN_BMP, cut);
    RegisterSurface(&info, 15, 1);
    ReadSurfaceAhead(15);
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(IsDisplayRunning());
    BlitSurface(&info, 0, 0, 0, nullptr, false);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], MAIN_BMP);
}

TEST_P(TablePictureTest, UnfilledInfoDrawsNothing)
{
    ClearBackBuffer();
    SurfaceInfo info{};
    BlitSurface(&info, 0, 0, 0, nullptr, false);
    BlitSurfaceToSave(0, &info, 0, 0, 0, nullptr, false);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(ReadBackPixel(0, 0), 0u);
}

TEST_P(TablePictureTest, TwoEntriesOfOneFileLoadSeparately)
{
    WriteTestFile(BANK_FONT_BMP, MakeBmp24(4, 4, Plain({50, 60, 70})));
    SurfaceInfo font14{}, font10{};
    LoadSurface(&font14, 14, 1);
    WriteTestFile(BANK_FONT_BMP, MakeBmp24(4, 4, Plain({80, 90, 100})));
    LoadSurface(&font10, 10, 1);
    BlitSurface(&font14, 0, 0, 0, nullptr, false);
    BlitSurface(&font10, 0, 10, 0, nullptr, false);
    EXPECT_EQ(ReadBackPixel(0, 0), PackColour(50, 60, 70));
    EXPECT_EQ(ReadBackPixel(10, 0), PackColour(80, 90, 100));
}

TEST_P(TablePictureTest, SaveBlitsGoToTheWorkSurfaceCutAtTheScreenEdge)
{
    WriteTestFile(MAIN_BMP, MakeBmp24(30, 2, Plain({1, 1, 1})));
    SurfaceInfo info{};
    LoadSurface(&info, 15, 1);
    const ClipWindow wide = {0, 900, 0, 600};
    BlitSurfaceToSave(1, &info, 0, 780, 0, &wide, false);
    const Surface* pWork = GetWorkSurface(1);
    EXPECT_EQ(ReadRawPixel(GetSurfacePixelAddress(pWork, 799, 1), nDisplayBpp), PackColour(1, 1, 1));
    EXPECT_EQ(ReadRawPixel(GetSurfacePixelAddress(pWork, 779, 1), nDisplayBpp), 0u);
}

INSTANTIATE_TEST_SUITE_P(Depths, TablePictureTest, DISPLAY_DEPTHS, NameDepth);

class TablePictureFailureTest : public TablePictureTest
{
};

TEST_P(TablePictureFailureTest, AFileThatCannotBeReadReleasesTheDisplayAndNamesIt)
{
    Bytes good = MakeBmp24(4, 4, Plain({1, 2, 3}));
    Bytes badSignature = good;
    badSignature[0] = 'X';
    Bytes truncated(good.begin(), good.end() - 3);
    Bytes pcxGood = MakePcx24(4, 4, Plain({1, 2, 3}));
    Bytes pcxBadVersion = pcxGood;
    pcxBadVersion[1] = 3;
    Bytes pcxTruncated(pcxGood.begin(), pcxGood.end() - 2);
    struct Case
    {
        const char* szName;
        const Bytes* pBmp;  // null: no file at all
        const Bytes* pPcx;
        bool bRegister;
    };
    const Case cases[] = {
        {"missing", nullptr, nullptr, false},
        {"missing, registered", nullptr, nullptr, true},
        {"BMP signature", &badSignature, &pcxGood, false},
        {"BMP signature, registered", &badSignature, &pcxGood, true},
        {"BMP cut short", &truncated, &pcxGood, false},
        {"PCX header", &good, &pcxBadVersion, false},
        {"PCX header, registered", &good, &pcxBadVersion, true},
        {"PCX cut short", &good, &pcxTruncated, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ReleaseSurfaces();
        ASSERT_TRUE(InitDisplay());
        failures.clear();
        std::remove("Graphic_resource/Main/Main.BMP");
        std::remove("Graphic_resource/transparency.PCX");
        if (c.pBmp)
            WriteTestFile(MAIN_BMP, *c.pBmp);
        if (c.pPcx)
            WriteTestFile(TRANSPARENCY_PCX, *c.pPcx);
        SurfaceInfo info{};
        bool bPcxBroken = c.pPcx && c.pPcx != &pcxGood;
        int32_t lId = bPcxBroken ? 3 : 15;
        if (c.bRegister)
            RegisterSurface(&info, lId, 1);
        else
            LoadSurface(&info, lId, 1);
        EXPECT_FALSE(IsDisplayRunning());
        EXPECT_EQ(GetBackBuffer(), nullptr);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], bPcxBroken ? TRANSPARENCY_PCX : MAIN_BMP);
        EXPECT_EQ(info.lFrames, 0);
    }
    // An id the table does not know names no file.
    ASSERT_TRUE(InitDisplay());
    failures.clear();
    SurfaceInfo info{};
    LoadSurface(&info, 21, 1);
    EXPECT_FALSE(IsDisplayRunning());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "(none)");
}

INSTANTIATE_TEST_SUITE_P(Depths, TablePictureFailureTest, ::testing::Values(32), NameDepth);

TEST(TablePictureFiles, RunsCarryOverLineEndsAndAreCutAtThePictureEnd)
{
    // A 2 x 2 picture: 12 values in one run of 63, then nothing more.
    Bytes pcx = MakePcx24(2, 2, Plain({0, 0, 0}));
    pcx.resize(128);
    pcx.push_back(0xC0 | 63);
    pcx.push_back(0x42);
    Surface* s = CreateSurface(2, 2, 32);
    ASSERT_TRUE(DecodeTablePicture(TABLE_FORMAT_PCX, pcx.data(), pcx.size(), s));
    EXPECT_EQ(ReadRawPixel(GetSurfacePixelAddress(s, 1, 1), 32), 0x424242u);
    // One run of 11 values is a value short.
    pcx.resize(128);
    pcx.push_back(0xC0 | 11);
    pcx.push_back(0x42);
    EXPECT_FALSE(DecodeTablePicture(TABLE_FORMAT_PCX, pcx.data(), pcx.size(), s));
    DestroySurface(s);
}

TEST(TablePictureFiles, HeadersThatAreNoPictureAreRefused)
{
    Bytes bmp = MakeBmp24(2, 2, Plain({0, 0, 0}));
    int32_t w, h;
    ASSERT_TRUE(ReadTablePictureSize(TABLE_FORMAT_BMP, bmp.data(), bmp.size(), &w, &h));
    Bytes negative = bmp;
    negative[25] = 0xFF;  // height < 0: a top-down file
    EXPECT_FALSE(ReadTablePictureSize(TABLE_FORMAT_BMP, negative.data(), negative.size(), &w, &h));
    EXPECT_FALSE(ReadTablePictureSize(TABLE_FORMAT_BMP, bmp.data(), 53, &w, &h));
    Bytes pcx = MakePcx24(2, 2, Plain({0, 0, 0}));
    Bytes upsideDown = pcx;
    upsideDown[6] = 5;  // Ymin beyond Ymax
    EXPECT_FALSE(ReadTablePictureSize(TABLE_FORMAT_PCX, upsideDown.data(), upsideDown.size(), &w, &h));
    Bytes noWidth = pcx;
    noWidth[66] = 0;
    EXPECT_FALSE(ReadTablePictureSize(TABLE_FORMAT_PCX, noWidth.data(), noWidth.size(), &w, &h));
}

}  // namespace
