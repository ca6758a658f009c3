// picture-screens: lays out the game's screens from the runtime tree's
// pictures with the machine's own drawing (table pictures, sprites, text),
// at the positions the screens use, and writes each back buffer as a BMP.
// It needs no display: the screens that the game cannot yet be steered to
// from outside can be looked at all the same.
//
// usage: picture-screens RUNTIME_DIR OUT_DIR
//        picture-screens --layout FILE   (the layout tables as JSON)
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/layout.h"
#include "game/question_text.h"
#include "game/win_plan.h"
#include "platform/test_seam.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "presentation/surface.h"
#include "presentation/table_pictures.h"
#include "presentation/text.h"
#include "questions/question_bank.h"
#include "tools/picture_screens/layout_json.h"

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

const int LADDER[7] = {-1, -2, -3, 100, 200, 300, 400};

// The ladder row of a prize step, or -1 for a plain step.
int FindPrizeRow(int k)
{
    for (int r = 0; r < 7; ++r)
        if (PrizeSteps[r] == k)
            return r;
    return -1;
}

// How far the strip has scrolled once the first nTaken steps are taken.
int PlanScroll(int nTaken)
{
    int nShift = 0;
    for (int k = 0; k < nTaken; ++k)
        nShift += FindPrizeRow(k) >= 0 ? PLAN_SCROLL_PRIZE : PLAN_SCROLL_PLAIN;
    return nShift;
}

void Restore(const LayoutBox& box, bool bKeyed = false)
{
    ClipWindow clip = ToClipWindow(box);
    BlitSurface(&infoPlayBackground, 0, 0, 0, &clip, bKeyed);
}

void Team(bool bGood, int n, const LayoutPoint* pos, int nMax, int nPose, float fAngle = 0.0f)
{
    for (int i = 0; i < n && i < nMax; ++i) {
        int x = pos[i].x, y = pos[i].y;
        if (bGood) {
            if (i < n - 1)
                Sprite(imgRopeBits, ROPE_BITS, 0, x + PLAYER_ROPE_PIECE_OFFSET.x, y + PLAYER_ROPE_PIECE_OFFSET.y);
            else
                Sprite(imgRope, ROPE, 0, x + PLAYER_ROPE_END_DX, ROPE_END_Y);
            Sprite(imgGoodGeezer, GOOD, nPose, x, y, fAngle);
        } else {
            if (i < n - 1)
                Sprite(imgRopeBits, ROPE_BITS, 1, x + OPPONENT_ROPE_PIECE_OFFSET.x, y + OPPONENT_ROPE_PIECE_OFFSET.y);
            else
                Sprite(imgRope, ROPE, 0, x + OPPONENT_ROPE_END_DX, ROPE_END_Y);
            Sprite(imgBadGeezer, BAD, nPose, x, y, fAngle);
        }
    }
}

// The clouds, the rope, both teams and the cliff lip, over what is there.
void TugBand(int xCloud1, int xCloud3, int nLives, int nOpponents, int nRope = 0, int nPose = 0, int nShown = 3,
             float fAngle = 0.0f)
{
    Whole(imgCloud1, xCloud1, CLOUD1_START.y);
    Whole(imgCloud3, xCloud3, CLOUD3_START.y);
    Sprite(imgRope, ROPE, nRope, ROPE_POS.x, ROPE_POS.y);
    Team(true, nLives, PlayerPos, 3, nPose);
    Team(false, nOpponents, OpponentPos, nShown, nPose, fAngle);
    Whole(imgCliffs, CLIFFS_POS.x, CLIFFS_POS.y);
}

void Contest(int nLives, int nOpponents, int nRope, int nPose = 0, int nShown = 3, float fAngle = 0.0f)
{
    Restore(CONTEST_BAND);
    TugBand(CLOUD1_START.x, CLOUD3_START.x, nLives, nOpponents, nRope, nPose, nShown, fAngle);
}

void PlanStep(int k, int x, int y)
{
    int nRow = FindPrizeRow(k);
    if (nRow < 0) {
        Sprite(imgWinMan, WIN_MAN, 0, x, y);
        return;
    }
    Sprite(imgWinMan, WIN_MAN, 0, x + PRIZE_MARKER_OFFSET.x, y + PRIZE_MARKER_OFFSET.y);
    int f = ValueFrame(LADDER[nRow]);
    if (f != -1) {
        Whole(imgWinplanBlank, x, y);
        Sprite(imgValues, VALUES, f, x + PRIZE_VALUE_OFFSET.x, y + PRIZE_VALUE_OFFSET.y, 0.0f, 1.0f, false);
    }
}

void WinPlan(int nFallen, int nShift)
{
    Restore(WIN_PLAN_AREA);
    Whole(imgwinplanback, WIN_PLAN_BACK_POS.x, WIN_PLAN_BACK_POS.y);
    for (int k = nFallen; k < 30; ++k)
        PlanStep(k, PlanPos[k].x - nShift, PlanPos[k].y);
}

void Money(const char* szAmount)
{
    Whole(imgPrizeBox, PRIZE_BOX_POS.x, PRIZE_BOX_POS.y);
    TextRect box = MONEY_TEXT_BOX;
    DrawTextBox(fontMenu, szAmount, -1, &box, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER | DT_VCENTER, 0xFFFFFF, 0, 1, -1);
}

void QuestionScreen(int nSeconds, const int (&states)[4], int nPasses)
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    Contest(2, 30, 0);
    WinPlan(4, PlanScroll(4));
    Whole(imgQBox, QUESTION_BOX_POS.x, QUESTION_BOX_POS.y);
    Sprite(imgTimer, TIMER, nSeconds, TIMER_POS.x, TIMER_POS.y);
    strcpy(szQuestion, "Which river flows through the city of Gloucester on its way to the Bristol Channel?");
    const char* answers[4] = {"The Severn", "The Thames", "The Trent", "The Wye"};
    for (int p = 0; p < 4; ++p)
        strcpy(szAnswer[p], answers[p]);
    lNumAnswers = 4;
    DrawQuestionText();
    Sprite(imgPassBox, PASS_BOX, nPasses, PASS_BOX_POS.x, PASS_BOX_POS.y);
    Money("0.00");
    const int OUTCOME_FRAME[5] = {-1, 0, 1, 3, 2};
    for (int p = 0; p < 4; ++p) {
        Sprite(imgAnswerboxes, ANSWER_BOXES, p, AnswerBoxPos[p].x, AnswerBoxPos[p].y);
        if (states[p] == 0)
            DrawAnswerText(p);
        else
            Sprite(imgOutcomes, OUTCOMES, OUTCOME_FRAME[states[p]], OutcomePos[p].x, OutcomePos[p].y, 0.0f, 1.0f,
                   false);
    }
}

// A frame of the fall after a right answer, in the order the animation draws it.
void FallFrame(int nStep)
{
    const int k = 4, nShift = PlanScroll(k + 1);
    int mx = PlanPos[k].x - nShift, my = PlanPos[k].y + (8 * nStep < 56 ? 8 * nStep : 56);
    auto band = [&]() {
        Sprite(imgWinMan, WIN_MAN, 0, mx, my);
        DrawSprite(imgFallMask, nullptr, FALL_MASK_POS.x, FALL_MASK_POS.y, 1.0f, 1.0f, 0.0f, false, 1.0f);
        TugBand(620, 151, 3, 3);
    };
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    band();
    WinPlan(k + 1, nShift);
    band();
    Money("0.00");
    float fx = OpponentFall.start.x - 0.6f * nStep, fy = OpponentFall.start.y + 24.0f * nStep;
    Whole(imgBadGeezerFall, static_cast<int>(fx), static_cast<int>(fy), -10.0f * nStep);
    Sprite(imgRocks, ROCKS, 0, 528, 302 + 28 * nStep);
    Sprite(imgRocks, ROCKS, 1, 528 - 21, 312 + 28 * nStep);
}

void LostFrame(int nStep)
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    Whole(imgCloud1, 600, 83);
    Whole(imgCloud3, 140, 180);
    Sprite(imgRope, ROPE, 0, ROPE_POS.x, ROPE_POS.y);
    Sprite(imgRope, ROPE, 0, LOOSE_PLAYER_ROPE_END.x, LOOSE_PLAYER_ROPE_END.y);
    Team(true, 1, PlayerPos, 3, 0);
    Team(false, 3, OpponentPos, 3, 3);
    Whole(imgCliffs, CLIFFS_POS.x, CLIFFS_POS.y);
    WinPlan(6, PlanScroll(6));
    Money("0.00");
    const LayoutLine& fall = PlayerFall;
    double t = std::atan2(fall.end.y - fall.start.y, fall.end.x - fall.start.x);
    Whole(imgGoodGeezerFall, static_cast<int>(fall.start.x + 24 * nStep * std::cos(t)),
          static_cast<int>(fall.start.y + 24 * nStep * std::sin(t)), 10.0f * nStep);
}

void DustFrame()
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
    TugBand(600, 140, 3, 3);
    WinPlan(5, PlanScroll(5));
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
    Whole(pBanner, BANNER_POS.x, BANNER_POS.y);
}

void WinFrame(int nPence)
{
    DrawSprite(imgFinalWinFrame, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, false, 1.0f);
    Sprite(imgWinValues, WIN_VALUES, ValueFrame(nPence), WIN_VALUE_END_X, WIN_VALUE_Y);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: picture-screens RUNTIME_DIR OUT_DIR | --layout FILE\n");
        return 2;
    }
    if (strcmp(argv[1], "--layout") == 0) {
        if (WriteLayoutJson(argv[2]))
            return 0;
        fprintf(stderr, "picture-screens: cannot write %s\n", argv[2]);
        return 1;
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
