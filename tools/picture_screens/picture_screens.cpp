// picture-screens: lays out the game's screens from the runtime tree's
// pictures with the machine's own drawing (table pictures, sprites, text),
// at the positions the screens use, and writes each back buffer as a BMP.
// It needs no display: the screens that the game cannot yet be steered to
// from outside can be looked at all the same.
//
// usage: picture-screens RUNTIME_DIR OUT_DIR
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/question_text.h"
#include "platform/test_seam.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "presentation/surface.h"
#include "presentation/table_pictures.h"
#include "presentation/text.h"
#include "questions/question_bank.h"

namespace {

std::string szOut;

bool SaveBackBuffer(const char* szName)
{
    const Surface* pBack = GetBackBuffer();
    std::string path = szOut + "/" + szName + ".bmp";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const int32_t w = pBack->lWidth, h = pBack->lHeight, nStride = (w * 3 + 3) & ~3;
    const uint32_t nSize = static_cast<uint32_t>(nStride * h);
    uint8_t header[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(2, 54 + nSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    header[26] = 1;
    header[28] = 24;
    put32(34, nSize);
    fwrite(header, 1, sizeof header, f);
    std::vector<uint8_t> row(static_cast<size_t>(nStride), 0);
    for (int32_t y = h - 1; y >= 0; --y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t v = ReadRawPixel(GetSurfacePixelAddress(pBack, x, y), pBack->nBpp);
            row[x * 3] = static_cast<uint8_t>(v);
            row[x * 3 + 1] = static_cast<uint8_t>(v >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(v >> 16);
        }
        fwrite(row.data(), 1, row.size(), f);
    }
    return fclose(f) == 0;
}

void Sprite(ImageSurface* p, const char* szName, int32_t lFrame, int32_t x, int32_t y, float fAngle = 0.0f,
            float fScale = 1.0f, bool bAlpha = true, float fAlpha = 1.0f)
{
    DrawSprite(p, GetFrameRect(szName, lFrame), x, y, fScale, fScale, fAngle, bAlpha, fAlpha);
}

void Whole(ImageSurface* p, int32_t x, int32_t y, float fAngle = 0.0f, float fScale = 1.0f, float fAlpha = 1.0f)
{
    DrawSprite(p, nullptr, x, y, fScale, fScale, fAngle, true, fAlpha);
}

const char* const ROPE = "Graphic_resource//Main//Rope.tga";
const char* const ROPE_BITS = "Graphic_resource//Main//RopeBits.tga";
const char* const GOOD = "Graphic_resource//Main//GoodGeezer.tga";
const char* const BAD = "Graphic_resource//Main//BadGeezer.tga";
const char* const WIN_MAN = "Graphic_resource//Main//WinMan.tga";
const char* const VALUES = "Graphic_resource//Main//Values.bmp";
const char* const TIMER = "Graphic_resource//Main//Timer.tga";
const char* const PASS_BOX = "Graphic_resource//Main//PassBox.tga";
const char* const ANSWER_BOXES = "Graphic_resource//Questions//Answerboxes.tga";
const char* const OUTCOMES = "Graphic_resource//Questions//Outcomes.bmp";
const char* const ROCKS = "Graphic_resource//Main//Rocks.tga";
const char* const WIN_VALUES = "Graphic_resource//Main//WinValues.tga";

const int PLAYER[3][2] = {{150, 115}, {65, 110}, {-20, 105}};
const int OPPONENT[4][2] = {{554, 114}, {639, 109}, {724, 104}, {809, 99}};
const int PLAN[30][2] = {{35, 15},  {58, 15},  {84, 25},  {111, 15}, {134, 15}, {160, 25}, {187, 15}, {210, 15},
                         {233, 15}, {259, 25}, {286, 15}, {309, 15}, {332, 15}, {355, 15}, {381, 25}, {408, 15},
                         {431, 15}, {454, 15}, {477, 15}, {503, 25}, {530, 15}, {553, 15}, {576, 15}, {599, 15},
                         {625, 25}, {652, 15}, {675, 15}, {698, 15}, {721, 15}, {747, 25}};
const int LADDER[7] = {-1, -2, -3, 100, 200, 300, 400};

bool IsPrizeStep(int k)
{
    return k == 2 || k == 5 || k == 9 || k == 14 || k == 19 || k == 24 || k == 29;
}

int ValueFrame(int v)
{
    if (v >= 100 && v <= 1000 && v % 100 == 0)
        return v / 100;
    if (v >= -6 && v <= -4)
        return -1;
    return 0;
}

void Restore(int l, int t, int r, int b, bool bKeyed = false)
{
    ClipWindow clip = {l, r, t, b};
    BlitSurface(&infoPlayBackground, 0, 0, 0, &clip, bKeyed);
}

void Team(bool bGood, int n, const int (*pos)[2], int nMax, int nPose, float fAngle = 0.0f)
{
    for (int i = 0; i < n && i < nMax; ++i) {
        int x = pos[i][0], y = pos[i][1];
        if (bGood) {
            if (i < n - 1)
                Sprite(imgRopeBits, ROPE_BITS, 0, x + 7, y + 78);
            else
                Sprite(imgRope, ROPE, 0, x - 320, 194);
            Sprite(imgGoodGeezer, GOOD, nPose, x, y, fAngle);
        } else {
            if (i < n - 1)
                Sprite(imgRopeBits, ROPE_BITS, 1, x + 86, y + 78);
            else
                Sprite(imgRope, ROPE, 0, x + 80, 194);
            Sprite(imgBadGeezer, BAD, nPose, x, y, fAngle);
        }
    }
}

// The clouds, the rope, both teams and the cliff lip, over what is there.
void TugBand(int xCloud1, int xCloud3, int nLives, int nOpponents, int nRope = 0, int nPose = 0, int nShown = 3,
             float fAngle = 0.0f)
{
    Whole(imgCloud1, xCloud1, 83);
    Whole(imgCloud3, xCloud3, 180);
    Sprite(imgRope, ROPE, nRope, 233, 194);
    Team(true, nLives, PLAYER, 3, nPose);
    Team(false, nOpponents, OPPONENT, nShown, nPose, fAngle);
    Whole(imgCliffs, 0, 213);
}

void Contest(int nLives, int nOpponents, int nRope, int nPose = 0, int nShown = 3, float fAngle = 0.0f)
{
    Restore(0, 83, 800, 272);
    TugBand(630, 161, nLives, nOpponents, nRope, nPose, nShown, fAngle);
}

void PlanStep(int k, int x, int y)
{
    if (!IsPrizeStep(k)) {
        Sprite(imgWinMan, WIN_MAN, 0, x, y);
        return;
    }
    Sprite(imgWinMan, WIN_MAN, 0, x + 1, y - 10);
    int f = ValueFrame(LADDER[(k == 2)    ? 0
                              : (k == 5)  ? 1
                              : (k == 9)  ? 2
                              : (k == 14) ? 3
                              : (k == 19) ? 4
                              : (k == 24) ? 5
                                          : 6]);
    if (f != -1) {
        Whole(imgWinplanBlank, x, y);
        Sprite(imgValues, VALUES, f, x + 2, y + 7, 0.0f, 1.0f, false);
    }
}

void WinPlan(int nFallen, int nShift)
{
    Restore(8, 8, 793, 77);
    Whole(imgwinplanback, 8, 8);
    for (int k = nFallen; k < 30; ++k)
        PlanStep(k, PLAN[k][0] - nShift, PLAN[k][1]);
}

void Money(const char* szAmount)
{
    Whole(imgPrizeBox, 11, 461);
    TextRect box = {32, 502, 139, 530};
    DrawTextBox(fontMenu, szAmount, -1, &box, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER | DT_VCENTER, 0xFFFFFF, 0, 1, -1);
}

void QuestionScreen(int nSeconds, const int (&states)[4], int nPasses)
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    Contest(2, 30, 0);
    WinPlan(4, 23 * 3 + 30);
    Whole(imgQBox, 150, 88);
    Sprite(imgTimer, TIMER, nSeconds, 342, 1);
    strcpy(szQuestion, "Which river flows through the city of Gloucester on its way to the Bristol Channel?");
    const char* answers[4] = {"The Severn", "The Thames", "The Trent", "The Wye"};
    for (int p = 0; p < 4; ++p)
        strcpy(szAnswer[p], answers[p]);
    lNumAnswers = 4;
    DrawQuestionText();
    Sprite(imgPassBox, PASS_BOX, nPasses, 660, 449);
    Money("0.00");
    const int OUTCOME_FRAME[5] = {-1, 0, 1, 3, 2};
    for (int p = 0; p < 4; ++p) {
        Sprite(imgAnswerboxes, ANSWER_BOXES, p, 181, 254 + 88 * p);
        if (states[p] == 0)
            DrawAnswerText(p);
        else
            Sprite(imgOutcomes, OUTCOMES, OUTCOME_FRAME[states[p]], 181, 254 + 88 * p + (p == 3 ? 2 : 0), 0.0f, 1.0f,
                   false);
    }
}

// A frame of the fall after a right answer, in the order the animation draws it.
void FallFrame(int nStep)
{
    const int k = 4, nShift = 23 * 4 + 30;  // steps 0 to 4 taken, one of them a prize step
    int mx = PLAN[k][0] - nShift, my = PLAN[k][1] + (8 * nStep < 56 ? 8 * nStep : 56);
    auto band = [&]() {
        Sprite(imgWinMan, WIN_MAN, 0, mx, my);
        DrawSprite(imgFallMask, nullptr, 0, 55, 1.0f, 1.0f, 0.0f, false, 1.0f);
        TugBand(620, 151, 3, 3);
    };
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    band();
    WinPlan(k + 1, nShift);
    band();
    Money("0.00");
    float fx = 385.0f - 0.6f * nStep, fy = 162.0f + 24.0f * nStep;
    Whole(imgBadGeezerFall, static_cast<int>(fx), static_cast<int>(fy), -10.0f * nStep);
    Sprite(imgRocks, ROCKS, 0, 528, 302 + 28 * nStep);
    Sprite(imgRocks, ROCKS, 1, 528 - 21, 312 + 28 * nStep);
}

void LostFrame(int nStep)
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    Whole(imgCloud1, 600, 83);
    Whole(imgCloud3, 140, 180);
    Sprite(imgRope, ROPE, 0, 233, 194);
    Sprite(imgRope, ROPE, 0, -111, 194);
    Team(true, 1, PLAYER, 3, 0);
    Team(false, 3, OPPONENT, 3, 3);
    Whole(imgCliffs, 0, 213);
    WinPlan(6, 23 * 4 + 30 * 2);
    Money("0.00");
    double t = std::atan2(600.0 - 162.0, 437.0 - 239.0);
    Whole(imgGoodGeezerFall, static_cast<int>(239 + 24 * nStep * std::cos(t)),
          static_cast<int>(162 + 24 * nStep * std::sin(t)), 10.0f * nStep);
}

void DustFrame()
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    TugBand(600, 140, 3, 3);
    WinPlan(5, 23 * 4 + 30);
    Money("0.00");
    Whole(imgDustCloud, 320, 420, 60.0f, 1.0f, 0.65f);
    DrawSprite(imgDustCloud, nullptr, 310, 420, 0.4f, 0.4f, 0.0f, true, 0.65f);
}

void HeaveFrame(int nPose, float fAngle)
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    Contest(3, 30, 0, nPose, 4, fAngle);
    WinPlan(0, 0);
    Money("0.00");
}

void BannerFrame(ImageSurface* pBanner)
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    Contest(3, 30, 1, 3);
    WinPlan(0, 0);
    Money("2.00");
    Whole(pBanner, 151, 366);
}

void WinFrame(int nPence)
{
    DrawSprite(imgFinalWinFrame, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, false, 1.0f);
    Sprite(imgWinValues, WIN_VALUES, ValueFrame(nPence), 343, 412);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: picture-screens RUNTIME_DIR OUT_DIR\n");
        return 2;
    }
    char szCwd[4096];
    if (!getcwd(szCwd, sizeof szCwd))
        return 1;
    szOut = argv[2][0] == '/' ? argv[2] : std::string(szCwd) + "/" + argv[2];
    if (chdir(argv[1]) != 0) {
        fprintf(stderr, "picture-screens: no runtime tree at %s\n", argv[1]);
        return 1;
    }
    RunWithoutDisplay(true);
    if (!InitDisplay())
        return 1;
    LoadAllImages();
    LoadFonts();
    struct Shot
    {
        const char* szName;
        void (*fnDraw)();
    };
    const Shot shots[] = {
        {"machine_01_question",
         [] {
             QuestionScreen(12, {0, 0, 0, 0}, 3);
         }},
        {"machine_02_question_marks",
         [] {
             QuestionScreen(5, {3, 2, 1, 0}, 0);
         }},
        {"machine_03_heave", [] { HeaveFrame(2, 0.0f); }},
        {"machine_04_lean", [] { HeaveFrame(3, 10.0f); }},
        {"machine_05_fall", [] { FallFrame(5); }},
        {"machine_06_player_falls", [] { LostFrame(8); }},
        {"machine_07_dust", [] { DustFrame(); }},
        {"machine_08_take_the_strain", [] { BannerFrame(imgTakethestrain); }},
        {"machine_09_win", [] { WinFrame(300); }},
    };
    int nFailed = 0;
    for (const Shot& s : shots) {
        ClearBackBuffer();
        s.fnDraw();
        if (!SaveBackBuffer(s.szName)) {
            fprintf(stderr, "picture-screens: cannot write %s\n", s.szName);
            ++nFailed;
        }
    }
    ReleaseSurfaces();
    ReleaseDisplay();
    printf("picture-screens: %d screens in %s\n", static_cast<int>(sizeof shots / sizeof shots[0]) - nFailed,
           szOut.c_str());
    return nFailed ? 1 : 0;
}
