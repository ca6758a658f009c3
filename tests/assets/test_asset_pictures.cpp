// The generated pictures of the runtime tree (build/run, made by ./machine
// build), read with the machine's own readers: every file of the picture
// manifest loads, with the size and frame count the asset sheet gives, and
// the pictures that must agree with each other or with the way a screen
// draws them do.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/test_seam.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_surface.h"
#include "presentation/presentation_seam.h"
#include "presentation/surface.h"
#include "presentation/table_pictures.h"

namespace {

struct PictureEntry
{
    bool bImage;           // the start-up list's images; else a table picture
    std::string szName;    // as the program names it
    std::string szFormat;  // tga, tga-rle, bmp, pcx
    int32_t lWidth, lHeight, lFrames, lFrameHeight;
    std::vector<int32_t> ids;  // table ids (two for the shared bank font)
};

std::string Field(const std::string& line, const char* szKey)
{
    std::smatch m;
    std::regex re(std::string("\"") + szKey + "\": (\"((?:[^\"\\\\]|\\\\.)*)\"|\\[([^\\]]*)\\]|(-?[0-9]+))");
    if (!std::regex_search(line, m, re))
        return "";
    if (m[2].matched) {
        std::string s = m[2].str(), out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size())
                ++i;
            out += s[i];
        }
        return out;
    }
    return m[3].matched ? m[3].str() : m[4].str();
}

// The manifest keeps one entry a line, so a line-wise reading is enough.
std::vector<PictureEntry> ReadManifest()
{
    std::vector<PictureEntry> entries;
    std::ifstream in(std::string(QUIZ_SOURCE_DIR) + "/assets/pictures/manifest.json");
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("\"kind\"") == std::string::npos)
            continue;
        PictureEntry e;
        e.bImage = Field(line, "kind") == "image";
        e.szName = Field(line, "name");
        e.szFormat = Field(line, "format");
        e.lWidth = std::stoi(Field(line, "width"));
        e.lHeight = std::stoi(Field(line, "height"));
        e.lFrames = std::stoi(Field(line, "frames"));
        e.lFrameHeight = std::stoi(Field(line, "frame_height"));
        if (!e.bImage) {
            std::string ids = Field(line, "ids");
            for (size_t p = 0; p < ids.size();) {
                size_t q = ids.find(',', p);
                e.ids.push_back(std::stoi(ids.substr(p, q - p)));
                p = q == std::string::npos ? ids.size() : q + 1;
            }
        }
        entries.push_back(e);
    }
    return entries;
}

const std::vector<PictureEntry>& Manifest()
{
    static const std::vector<PictureEntry> entries = ReadManifest();
    return entries;
}

std::vector<std::string> failures;
void NoteFailure(const char* szFile)
{
    failures.push_back(szFile ? szFile : "(none)");
}

class RuntimePictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(QUIZ_RUNTIME_DIR), 0) << "no runtime tree: ./machine build makes it";
        RunWithoutDisplay(true);
        ASSERT_TRUE(InitDisplay());
        ASSERT_EQ(nDisplayBpp, 32);
        ForgetImageEntries();
        failures.clear();
        SetDisplayFailureHandler(NoteFailure);
    }
    void TearDown() override
    {
        for (ImageSurface* p : loaded)
            DestroyImageSurface(p);
        ForgetImageEntries();
        SetDisplayFailureHandler(nullptr);
        ReleaseSurfaces();
        ReleaseDisplay();
        chdir(QUIZ_SOURCE_DIR);
    }
    ImageSurface* Load(const char* szPath, int32_t lFrames = 1)
    {
        ImageSurface* p = GetImage(szPath, lFrames);
        if (p)
            loaded.push_back(p);
        return p;
    }
    // A table picture copied opaque onto the cleared back buffer at (0, 0).
    void ShowTable(int32_t lId, uint16_t wFrames, SurfaceInfo* pInfo)
    {
        LoadSurface(pInfo, lId, wFrames);
        ClearBackBuffer();
        BlitSurface(pInfo, 0, 0, 0, nullptr, false);
    }
    static uint32_t BackRgb(int x, int y)
    {
        return ReadRawPixel(GetSurfacePixelAddress(GetBackBuffer(), x, y), 32) & 0xFFFFFF;
    }
    std::vector<ImageSurface*> loaded;
};

uint32_t ImageRgb(const ImageSurface* p, int x, int y)
{
    const uint8_t* q = GetSurfacePixelAddress(&p->surface, x, y);
    return static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[1]) << 8 | q[0];
}

uint8_t ImageAlpha(const ImageSurface* p, int x, int y)
{
    return GetSurfacePixelAddress(&p->surface, x, y)[3];
}

const uint32_t MAGENTA = 0xFF00FF;

TEST(PictureManifest, ListsTheWholeStartUpSet)
{
    int nImages = 0, nTables = 0;
    bool bRaw = false, bRunLength = false;
    for (const PictureEntry& e : Manifest()) {
        (e.bImage ? nImages : nTables)++;
        bRaw |= e.szFormat == "tga";
        bRunLength |= e.szFormat == "tga-rle";
        EXPECT_EQ(e.lFrames * e.lFrameHeight, e.lHeight) << e.szName;
    }
    EXPECT_EQ(nImages, 51);
    EXPECT_EQ(nTables, 19);  // table ids 1 to 20, two of them one file
    EXPECT_TRUE(bRaw && bRunLength) << "both TGA reader paths must be used";
}

TEST_F(RuntimePictures, EveryImageLoadsWithItsSizeAndFrames)
{
    for (const PictureEntry& e : Manifest()) {
        if (!e.bImage)
            continue;
        SCOPED_TRACE(e.szName);
        const char* szName = e.szName.c_str();
        ASSERT_NE(Load(szName, e.lFrames), nullptr);
        EXPECT_EQ(GetImageWidth(szName), e.lWidth);
        EXPECT_EQ(GetImageHeight(szName), e.lHeight);
        const FrameRect* pLast = GetFrameRect(szName, e.lFrames - 1);
        ASSERT_NE(pLast, nullptr);
        EXPECT_EQ(pLast->lTop, (e.lFrames - 1) * e.lFrameHeight);
        EXPECT_EQ(pLast->lBottom, e.lHeight);
        EXPECT_EQ(pLast->lRight, e.lWidth);
        EXPECT_EQ(GetFrameRect(szName, e.lFrames), nullptr);
    }
}

TEST_F(RuntimePictures, TgaFilesUseTheTypeTheSheetGives)
{
    for (const PictureEntry& e : Manifest()) {
        if (e.szFormat != "tga" && e.szFormat != "tga-rle")
            continue;
        std::vector<uint8_t> data;
        ASSERT_TRUE(ReadWholeFile(e.szName.c_str(), &data)) << e.szName;
        ASSERT_GE(data.size(), 18u);
        EXPECT_EQ(data[2], e.szFormat == "tga" ? 2 : 10) << e.szName;
    }
}

TEST_F(RuntimePictures, EveryTablePictureRegistersAndLoads)
{
    for (const PictureEntry& e : Manifest()) {
        if (e.bImage)
            continue;
        for (int32_t lId : e.ids) {
            SCOPED_TRACE(e.szName + " id " + std::to_string(lId));
            SurfaceInfo registered{}, info{};
            RegisterSurface(&registered, lId, static_cast<uint16_t>(e.lFrames));
            LoadSurface(&info, lId, static_cast<uint16_t>(e.lFrames));
            ASSERT_TRUE(failures.empty()) << failures.front();
            for (const SurfaceInfo* p : {&registered, &info}) {
                EXPECT_EQ(p->lWidth, e.lWidth);
                EXPECT_EQ(p->lFrameHeight, e.lFrameHeight);
                EXPECT_EQ(p->lFrames, e.lFrames);
                EXPECT_EQ(p->lIndex, lId - 1);
            }
        }
    }
}

// The countdown dial is drawn at (342, 1) over itself without its area above
// screen row 78 being restored: there every frame must cover the same pixels
// wholly or not at all.
TEST_F(RuntimePictures, CountdownDialRedrawsCleanlyAboveTheRestoredArea)
{
    const char* szTimer = "Graphic_resource//Main//Timer.tga";
    ImageSurface* p = Load(szTimer, 16);
    ASSERT_NE(p, nullptr);
    const int nFrame = p->surface.lHeight / 16;
    for (int f = 0; f < 16; ++f) {
        int nBad = 0, nDiffer = 0;
        for (int y = 0; y < 78 - 1; ++y)
            for (int x = 0; x < p->surface.lWidth; ++x) {
                uint8_t a = ImageAlpha(p, x, f * nFrame + y);
                nBad += a != 0 && a != 255;
                nDiffer += (a != 0) != (ImageAlpha(p, x, y) != 0);
            }
        EXPECT_EQ(nBad, 0) << "frame " << f;
        EXPECT_EQ(nDiffer, 0) << "frame " << f;
    }
}

// The same drawn by the machine: the dial over the win plan, again and again
// and second after second, leaves above the question box (y 88) exactly what
// one draw of the last frame leaves.
TEST_F(RuntimePictures, CountdownDialDrawnAgainAndAgainLeavesOneDraw)
{
    const char* szTimer = "Graphic_resource//Main//Timer.tga";
    const char* szStrip = "Graphic_resource//Main//winplanback.tga";
    ImageSurface* pTimer = Load(szTimer, 16);
    ImageSurface* pStrip = Load(szStrip);
    ASSERT_TRUE(pTimer && pStrip);
    SurfaceInfo info{};
    auto once = [&](int nFrame) {
        ShowTable(15, 1, &info);
        DrawSprite(pStrip, nullptr, 8, 8, 1.0f, 1.0f, 0.0f, true, 1.0f);
        DrawSprite(pTimer, GetFrameRect(szTimer, nFrame), 342, 1, 1.0f, 1.0f, 0.0f, true, 1.0f);
    };
    auto area = [] {
        std::vector<uint32_t> px;
        for (int y = 0; y < 88; ++y)
            for (int x = 330; x < 470; ++x)
                px.push_back(BackRgb(x, y));
        return px;
    };
    for (int nLast : {0, 9, 14}) {
        SCOPED_TRACE(nLast);
        once(nLast);
        std::vector<uint32_t> single = area();
        once(15);
        for (int f = 15; f >= nLast; --f)
            for (int k = 0; k < 5; ++k)
                DrawSprite(pTimer, GetFrameRect(szTimer, f), 342, 1, 1.0f, 1.0f, 0.0f, true, 1.0f);
        EXPECT_EQ(area(), single);
    }
}

// The time-out flash: question box and time-out text in turn, eleven times,
// with nothing restored around them, ends as one draw of the time-out text.
TEST_F(RuntimePictures, TimeOutFlashLeavesOneDraw)
{
    const char* szBox = "Graphic_resource//Questions//QBox.tga";
    const char* szOut = "Graphic_resource//Questions//TimeOutText.tga";
    ImageSurface* pBox = Load(szBox);
    ImageSurface* pOut = Load(szOut);
    ASSERT_TRUE(pBox && pOut);
    SurfaceInfo info{};
    auto area = [] {
        std::vector<uint32_t> px;
        for (int y = 80; y < 260; ++y)
            for (int x = 140; x < 660; ++x)
                px.push_back(BackRgb(x, y));
        return px;
    };
    ShowTable(15, 1, &info);
    DrawSprite(pOut, nullptr, 150, 88, 1.0f, 1.0f, 0.0f, true, 1.0f);
    std::vector<uint32_t> single = area();
    ShowTable(15, 1, &info);
    for (int k = 1; k <= 11; ++k)
        DrawSprite(k % 2 ? pBox : pOut, nullptr, 150, 88, 1.0f, 1.0f, 0.0f, true, 1.0f);
    DrawSprite(pOut, nullptr, 150, 88, 1.0f, 1.0f, 0.0f, true, 1.0f);
    EXPECT_EQ(area(), single);
}

// Pictures drawn over themselves while the background under them is not
// restored (the time-out flash, the pass count) keep alpha 0 or 255, and the
// time-out text covers exactly the question box.
TEST_F(RuntimePictures, BoxesDrawnOverThemselvesHaveCrispEdges)
{
    ImageSurface* pBox = Load("Graphic_resource//Questions//QBox.tga");
    ImageSurface* pOut = Load("Graphic_resource//Questions//TimeOutText.tga");
    ImageSurface* pPass = Load("Graphic_resource//Main//PassBox.tga", 6);
    ASSERT_TRUE(pBox && pOut && pPass);
    for (ImageSurface* p : {pBox, pOut, pPass})
        for (int y = 0; y < p->surface.lHeight; ++y)
            for (int x = 0; x < p->surface.lWidth; ++x) {
                uint8_t a = ImageAlpha(p, x, y);
                ASSERT_TRUE(a == 0 || a == 255) << x << "," << y;
            }
    ASSERT_EQ(pBox->surface.lWidth, pOut->surface.lWidth);
    ASSERT_EQ(pBox->surface.lHeight, pOut->surface.lHeight);
    for (int y = 0; y < pBox->surface.lHeight; ++y)
        for (int x = 0; x < pBox->surface.lWidth; ++x)
            ASSERT_EQ(ImageAlpha(pBox, x, y), ImageAlpha(pOut, x, y)) << x << "," << y;
}

// The fall mask, drawn keyed at (0, 55), is the play background's own pixels
// with magenta exactly where the win plan strip (drawn at (8, 8)) stands.
TEST_F(RuntimePictures, FallMaskIsTheBackgroundAroundTheStrip)
{
    ImageSurface* pMask = Load("Graphic_resource//Main//FallMask.bmp");
    ImageSurface* pStrip = Load("Graphic_resource//Main//winplanback.tga");
    ASSERT_TRUE(pMask && pStrip);
    SurfaceInfo info{};
    ShowTable(15, 1, &info);
    ASSERT_TRUE(failures.empty());
    int nKeyed = 0;
    for (int y = 0; y < pMask->surface.lHeight; ++y)
        for (int x = 0; x < pMask->surface.lWidth; ++x) {
            int sx = x - 8, sy = y + 55 - 8;
            bool bStrip = sx >= 0 && sx < pStrip->surface.lWidth && sy < pStrip->surface.lHeight &&
                          ImageAlpha(pStrip, sx, sy) != 0;
            uint32_t c = ImageRgb(pMask, x, y);
            if (bStrip) {
                ASSERT_EQ(c, MAGENTA) << x << "," << y;
                ++nKeyed;
            } else {
                ASSERT_EQ(c, BackRgb(x, y + 55)) << x << "," << y;
            }
        }
    EXPECT_GT(nKeyed, 700 * 10);
}

// The foreground cliff lip, drawn at (0, 213), repeats the background where
// it is opaque and leaves the chasm open.
TEST_F(RuntimePictures, CliffLipMatchesTheBackground)
{
    ImageSurface* pLip = Load("Graphic_resource//Main//Cliffs.tga");
    ASSERT_NE(pLip, nullptr);
    SurfaceInfo info{};
    ShowTable(15, 1, &info);
    int nOpaque = 0;
    for (int y = 0; y < pLip->surface.lHeight; ++y)
        for (int x = 0; x < pLip->surface.lWidth; ++x)
            if (ImageAlpha(pLip, x, y) == 255) {
                ASSERT_EQ(ImageRgb(pLip, x, y), BackRgb(x, y + 213)) << x << "," << y;
                ++nOpaque;
            }
    EXPECT_GT(nOpaque, 800 * 59 / 2);
    EXPECT_EQ(ImageAlpha(pLip, 390, 30), 0) << "the chasm must stay open";
}

struct KeyCase
{
    const char* szName;
    int32_t lFrames;
    bool bHasKey;  // drawn keyed: magenta somewhere; drawn opaque: none at all
};

const KeyCase KEYED_IMAGES[] = {
    {"Graphic_resource//Questions//Outcomes.bmp", 4, true},
    {"Graphic_resource//Main//FallMask.bmp", 1, true},
    // drawn once with the image's own alpha, so it may hold no key colour
    {"Graphic_resource//Main//FinalWinFrame.bmp", 1, false},
};

TEST_F(RuntimePictures, KeyColourOnlyWhereItBelongs)
{
    for (const KeyCase& k : KEYED_IMAGES) {
        SCOPED_TRACE(k.szName);
        ImageSurface* p = Load(k.szName, k.lFrames);
        ASSERT_NE(p, nullptr);
        int nKey = 0;
        for (int y = 0; y < p->surface.lHeight; ++y)
            for (int x = 0; x < p->surface.lWidth; ++x)
                nKey += ImageRgb(p, x, y) == MAGENTA;
        if (k.bHasKey)
            EXPECT_GT(nKey, 0);
        else
            EXPECT_EQ(nKey, 0);
    }
}

// The opaque table pictures (some also restored keyed, or cross-faded keyed)
// never hold the key colour, at any display depth: at 16 bits a colour close
// to magenta would become the key.
class OpaqueTablePictures : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(QUIZ_RUNTIME_DIR), 0);
        RunWithoutDisplay(true);
        RefuseDisplayDepthsAbove(GetParam());
        ASSERT_TRUE(InitDisplay());
        ASSERT_EQ(nDisplayBpp, GetParam());
    }
    void TearDown() override
    {
        ReleaseSurfaces();
        ReleaseDisplay();
        RefuseDisplayDepthsAbove(32);
        chdir(QUIZ_SOURCE_DIR);
    }
};

TEST_P(OpaqueTablePictures, HoldNoKeyColour)
{
    for (int32_t lId : {1, 5, 6, 15, 18}) {
        SCOPED_TRACE(lId);
        SurfaceInfo info{};
        LoadSurface(&info, lId, 1);
        ClearBackBuffer();
        BlitSurface(&info, 0, 0, 0, nullptr, false);
        ASSERT_GT(info.lWidth, 0);
        int nKey = 0;
        for (int y = 0; y < info.lFrameHeight; ++y)
            for (int x = 0; x < info.lWidth; ++x)
                nKey += ReadRawPixel(GetSurfacePixelAddress(GetBackBuffer(), x, y), nDisplayBpp) == dwColourKey;
        EXPECT_EQ(nKey, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, OpaqueTablePictures, ::testing::Values(32, 24, 16));

}  // namespace
