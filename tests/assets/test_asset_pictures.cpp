// The generated pictures of the runtime tree (build/run, made by ./machine
// build), read with the machine's own readers: the start-up loads every
// file of the picture manifest, with the size and frame count the asset
// sheet gives, and the pictures drawn as the screens draw them leave what
// those screens need. What the files hold on their own (formats, alpha,
// the key colour, the masks' pixels) the generator checks as it writes them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "game/layout.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "presentation/image_surface.h"
#include "presentation/surface.h"
#include "presentation/table_pictures.h"
#include "room/virtual/machine_room.h"
#include "tests/presentation/start_up_set.h"
#include "tests/support/headless_display.h"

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

class RuntimePictures : public HeadlessDisplay
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(QUIZ_RUNTIME_DIR), 0) << "no runtime tree: ./machine build makes it";
        HeadlessDisplay::SetUp();
        ForgetImageEntries();
        failures.clear();
        SetDisplayFailureHandler(NoteFailure);
    }
    void TearDown() override
    {
        for (ImageSurface* p : loaded)
            DestroyImageSurface(p);
        DestroyStartUpImages();
        ForgetImageEntries();
        SetDisplayFailureHandler(nullptr);
        HeadlessDisplay::TearDown();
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
    // The back buffer's pixels within a box.
    static std::vector<uint32_t> BackArea(const LayoutBox& box)
    {
        std::vector<uint32_t> px;
        for (int y = box.lTop; y < box.lBottom; ++y)
            for (int x = box.lLeft; x < box.lRight; ++x)
                px.push_back(BackRgb(x, y));
        return px;
    }
    std::vector<ImageSurface*> loaded;
};

uint8_t ImageAlpha(const ImageSurface* p, int x, int y)
{
    return GetSurfacePixelAddress(&p->surface, x, y)[3];
}

// The machine's own start-up list against the manifest: every image it
// loads is there, in the manifest's size, split into the manifest's frames.
TEST_F(RuntimePictures, TheStartUpLoadsEveryImageInItsSizeAndFrames)
{
    LoadAllImages();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(IsDisplayRunning());
    for (const ImagePicture& image : ImagePictures)
        EXPECT_NE(*image.ppHandle, nullptr) << image.szPath;
    for (const PictureEntry& e : Manifest()) {
        if (!e.bImage)
            continue;
        SCOPED_TRACE(e.szName);
        const char* szName = e.szName.c_str();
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

// The countdown dial over the win plan, drawn again and again and second
// after second without its area above the question screen's redraw being
// restored, leaves above the question box exactly what one draw of the last
// frame leaves.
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
        DrawSprite(pStrip, nullptr, WIN_PLAN_BACK_POS.x, WIN_PLAN_BACK_POS.y, 1.0f, 1.0f, 0.0f, true, 1.0f);
        DrawSprite(pTimer, GetFrameRect(szTimer, nFrame), TIMER_POS.x, TIMER_POS.y, 1.0f, 1.0f, 0.0f, true, 1.0f);
    };
    const LayoutBox DIAL_TOP = {TIMER_POS.x - 12, 0, TIMER_POS.x + 128, QUESTION_BOX_POS.y};
    for (int nLast : {0, 9, 14}) {
        SCOPED_TRACE(nLast);
        once(nLast);
        std::vector<uint32_t> single = BackArea(DIAL_TOP);
        once(15);
        for (int f = 15; f >= nLast; --f)
            for (int k = 0; k < 5; ++k)
                DrawSprite(pTimer, GetFrameRect(szTimer, f), TIMER_POS.x, TIMER_POS.y, 1.0f, 1.0f, 0.0f, true, 1.0f);
        EXPECT_EQ(BackArea(DIAL_TOP), single);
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
    const int32_t x = QUESTION_BOX_POS.x, y = QUESTION_BOX_POS.y;
    const LayoutBox AROUND = {x - 10, y - 8, x + pBox->surface.lWidth + 10, y + pBox->surface.lHeight + 10};
    ShowTable(15, 1, &info);
    DrawSprite(pOut, nullptr, x, y, 1.0f, 1.0f, 0.0f, true, 1.0f);
    std::vector<uint32_t> single = BackArea(AROUND);
    ShowTable(15, 1, &info);
    for (int k = 1; k <= 11; ++k)
        DrawSprite(k % 2 ? pBox : pOut, nullptr, x, y, 1.0f, 1.0f, 0.0f, true, 1.0f);
    DrawSprite(pOut, nullptr, x, y, 1.0f, 1.0f, 0.0f, true, 1.0f);
    EXPECT_EQ(BackArea(AROUND), single);
}

// The fall mask, drawn keyed over the play background and the win plan
// strip, leaves both as they were: it hides only what falls behind them.
TEST_F(RuntimePictures, FallMaskDrawnOverTheBackgroundAndStripChangesNothing)
{
    ImageSurface* pMask = Load("Graphic_resource//Main//FallMask.bmp");
    ImageSurface* pStrip = Load("Graphic_resource//Main//winplanback.tga");
    ASSERT_TRUE(pMask && pStrip);
    SurfaceInfo info{};
    ShowTable(15, 1, &info);
    ASSERT_TRUE(failures.empty());
    DrawSprite(pStrip, nullptr, WIN_PLAN_BACK_POS.x, WIN_PLAN_BACK_POS.y, 1.0f, 1.0f, 0.0f, true, 1.0f);
    const LayoutBox MASK = {FALL_MASK_POS.x, FALL_MASK_POS.y, FALL_MASK_POS.x + pMask->surface.lWidth,
                            FALL_MASK_POS.y + pMask->surface.lHeight};
    std::vector<uint32_t> before = BackArea(MASK);
    DrawSprite(pMask, nullptr, FALL_MASK_POS.x, FALL_MASK_POS.y, 1.0f, 1.0f, 0.0f, false, 1.0f);
    EXPECT_EQ(BackArea(MASK), before);
}

// The foreground cliff lip, drawn over the play background, leaves it as it
// was wherever the lip is solid, and leaves the chasm open for the men who
// fall into it.
TEST_F(RuntimePictures, CliffLipDrawnOverTheBackgroundChangesNothing)
{
    ImageSurface* pLip = Load("Graphic_resource//Main//Cliffs.tga");
    ASSERT_NE(pLip, nullptr);
    SurfaceInfo info{};
    ShowTable(15, 1, &info);
    const LayoutBox LIP = {CLIFFS_POS.x, CLIFFS_POS.y, CLIFFS_POS.x + pLip->surface.lWidth,
                           CLIFFS_POS.y + pLip->surface.lHeight};
    std::vector<uint32_t> before = BackArea(LIP);
    DrawSprite(pLip, nullptr, CLIFFS_POS.x, CLIFFS_POS.y, 1.0f, 1.0f, 0.0f, true, 1.0f);
    std::vector<uint32_t> after = BackArea(LIP);
    int nSolid = 0;
    for (int y = 0; y < pLip->surface.lHeight; ++y)
        for (int x = 0; x < pLip->surface.lWidth; ++x)
            if (ImageAlpha(pLip, x, y) == 255) {
                size_t i = static_cast<size_t>(y) * pLip->surface.lWidth + x;
                ASSERT_EQ(after[i], before[i]) << x << "," << y;
                ++nSolid;
            }
    EXPECT_GT(nSolid, pLip->surface.lWidth * pLip->surface.lHeight / 2);
    EXPECT_EQ(ImageAlpha(pLip, 390, 30), 0) << "the chasm must stay open";
}

// The opaque table pictures (some also restored keyed, or cross-faded keyed)
// never hold the key colour, at any display depth: at 16 bits a colour close
// to magenta would become the key.
class OpaqueTablePictures : public HeadlessDisplayAtDepth
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(QUIZ_RUNTIME_DIR), 0);
        HeadlessDisplayAtDepth::SetUp();
    }
    void TearDown() override
    {
        HeadlessDisplayAtDepth::TearDown();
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

INSTANTIATE_TEST_SUITE_P(Depths, OpaqueTablePictures, DISPLAY_DEPTHS, NameDepth);

}  // namespace
