#include "start_up_set.h"

#include <cstring>

#include "picture_fixtures.h"
#include "presentation/image_list.h"
#include "presentation/image_surface.h"

// Sizes of whole sheets (all frames), in start-up order.
const StartUpFile START_UP_IMAGE_FILES[51] = {
    {"Graphic_resource//Menu//Bank.tga", 160, 90},
    {"Graphic_resource//Menu//Credit.tga", 160, 90},
    {"Graphic_resource//Menu//Menu-Button.tga", 116, 232},
    {"Graphic_resource//Menu//Menu-Button-Press.tga", 116, 116},
    {"Graphic_resource//Menu//Rules-Button.tga", 82, 164},
    {"Graphic_resource//Menu//Rules-Button-Press.tga", 82, 82},
    {"Graphic_resource//Menu//ExitRulesButton.tga", 116, 116},
    {"Graphic_resource//Menu//ExitRules-Button_Pressed.tga", 116, 116},
    {"Graphic_resource//Menu//Play-Button.tga", 116, 232},
    {"Graphic_resource//Menu//InsertCoins.tga", 116, 232},
    {"Graphic_resource//Main//Timer.tga", 116, 1760},
    {"Graphic_resource//Questions//Outcomes.bmp", 438, 328},
    {"Graphic_resource//Main//Hilite.tga", 438, 82},
    {"Graphic_resource//Questions//QCounter.tga", 60, 360},
    {"Graphic_resource//Questions//Answerbox.tga", 438, 82},
    {"Graphic_resource//Questions//Answerboxes.tga", 438, 328},
    {"Graphic_resource//Questions//QBox.tga", 500, 162},
    {"Graphic_resource//Main//TryAgainBox.tga", 115, 690},
    {"Graphic_resource//Main//PassBox.tga", 115, 690},
    {"Graphic_resource//Questions//PassText.tga", 200, 60},
    {"Graphic_resource//Questions//TryAgainText.tga", 300, 60},
    {"Graphic_resource//Questions//TimeOutText.tga", 500, 162},
    {"Graphic_resource//Questions//QuestionsRemaining.tga", 260, 40},
    {"Graphic_resource//Questions//Answerbuttons.tga", 56, 448},
    {"Graphic_resource//Main//winplanback.tga", 785, 69},
    {"Graphic_resource//Main//Border.tga", 800, 600},
    {"Graphic_resource//Main//Values.bmp", 21, 352},
    {"Graphic_resource//Main//ValuesGrey.bmp", 21, 352},
    {"Graphic_resource//Main//RoundsGreen.bmp", 40, 280},
    {"Graphic_resource//Main//GoodGeezer.tga", 85, 392},
    {"Graphic_resource//Main//BadGeezer.tga", 85, 392},
    {"Graphic_resource//Main//BadGeezer2.tga", 85, 392},
    {"Graphic_resource//Main//GoodGeezerFall.tga", 90, 90},
    {"Graphic_resource//Main//BadGeezerFall.tga", 90, 90},
    {"Graphic_resource//Main//Takethestrain.tga", 501, 159},
    {"Graphic_resource//Main//TugOff.tga", 501, 159},
    {"Graphic_resource//Main//Tugger.tga", 501, 159},
    {"Graphic_resource//Main//PrizeBox.tga", 150, 100},
    {"Graphic_resource//Main//Cliffs.tga", 800, 59},
    {"Graphic_resource//Main//Cloud1.tga", 138, 72},
    {"Graphic_resource//Main//Cloud2.tga", 190, 74},
    {"Graphic_resource//Main//Cloud3.tga", 248, 77},
    {"Graphic_resource//Main//WinplanBlank.tga", 25, 36},
    {"Graphic_resource//Main//Rope.tga", 330, 24},
    {"Graphic_resource//Main//RopeBits.tga", 85, 24},
    {"Graphic_resource//Main//Rocks.tga", 32, 56},
    {"Graphic_resource//Main//DustCloud.tga", 140, 100},
    {"Graphic_resource//Main//WinMan.tga", 21, 136},
    {"Graphic_resource//Main//FallMask.bmp", 800, 80},
    {"Graphic_resource//Main//WinValues.tga", 114, 1254},
    {"Graphic_resource//Main//FinalWinFrame.bmp", 800, 600},
};

const StartUpFile START_UP_TABLE_FILES[17] = {
    {"Graphic_resource\\Loading\\LoadingScreen.BMP", 800, 600},
    {"Graphic_resource\\Loading\\LoadingAnim.BMP", 64, 480},
    {"Graphic_resource\\Menu\\Insert.BMP", 116, 232},
    {"Graphic_resource\\transparency.PCX", 64, 64},
    {"Graphic_resource\\Menu\\CreditNos.BMP", 20, 384},
    {"Graphic_resource\\Menu\\InfoScreen.BMP", 800, 600},
    {"Graphic_resource\\Menu\\CreditBlank.BMP", 160, 90},
    {"Graphic_resource\\Menu\\BankBlank.BMP", 160, 90},
    {"Graphic_resource\\Font1.BMP", 16, 2304},
    {"Graphic_resource\\Font2.BMP", 12, 1728},
    {"Graphic_resource\\Menu\\BankFont.BMP", 18, 2496},
    {"Graphic_resource\\Main\\pointsboxfont.BMP", 14, 1920},
    {"Graphic_resource\\Main\\winplanfont.BMP", 10, 1344},
    {"Graphic_resource\\Main\\Main.BMP", 800, 600},
    {"Graphic_resource\\Menu\\OptionBackgroundBLank.BMP", 800, 600},
    {"Graphic_resource\\Main\\Timer.BMP", 116, 220},
    {"Graphic_resource\\Question\\courierfontblueans.PCX", 14, 2112},
};

ImageSurface** const START_UP_IMAGE_HANDLES[51] = {
    &imgBank,
    &imgCredit,
    &imgMenuButton,
    &imgMenuButtonPress,
    &imgRulesButton,
    &imgRulesButtonPress,
    &imgExitRulesButton,
    &imgExitRulesButtonPressed,
    &imgPlayButton,
    &imgInsertCoins,
    &imgTimer,
    &imgOutcomes,
    &imgHilite,
    &imgQCounter,
    &imgAnswerbox,
    &imgAnswerboxes,
    &imgQBox,
    &imgTryAgainBox,
    &imgPassBox,
    &imgPassText,
    &imgTryAgainText,
    &imgTimeOutText,
    &imgQuestionsRemaining,
    &imgAnswerbuttons,
    &imgwinplanback,
    &imgBorder,
    &imgValues,
    &imgValuesGrey,
    &imgRoundsGreen,
    &imgGoodGeezer,
    &imgBadGeezer,
    &imgBadGeezer2,
    &imgGoodGeezerFall,
    &imgBadGeezerFall,
    &imgTakethestrain,
    &imgTugOff,
    &imgTugger,
    &imgPrizeBox,
    &imgCliffs,
    &imgCloud1,
    &imgCloud2,
    &imgCloud3,
    &imgWinplanBlank,
    &imgRope,
    &imgRopeBits,
    &imgRocks,
    &imgDustCloud,
    &imgWinMan,
    &imgFallMask,
    &imgWinValues,
    &imgFinalWinFrame,
};

namespace {

// A figure on a transparent ground with a soft rim: runs of equal pixels
// as real art has them, and some partial alpha.
Bgra MakeSpritePixel(int x, int y, int w, int h)
{
    int nEdge = x < y ? x : y;
    int nEdgeFar = (w - 1 - x) < (h - 1 - y) ? (w - 1 - x) : (h - 1 - y);
    if (nEdgeFar < nEdge)
        nEdge = nEdgeFar;
    if (nEdge < 3)
        return {0, 0, 0, 0};
    uint8_t a = nEdge < 5 ? 128 : 255;
    return {static_cast<uint8_t>(40 + (y / 8) * 3), static_cast<uint8_t>(90 + (x / 16)), 160, a};
}

Rgb MakeKeyedPixel(int x, int y)
{
    if ((x / 6 + y / 6) % 3 == 0)
        return {255, 0, 255};
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90};
}

Rgb MakeBackgroundPixel(int x, int y)
{
    return {static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 3), 120};
}

bool EndsWith(const char* sz, const char* szEnd)
{
    size_t n = strlen(sz), m = strlen(szEnd);
    return n >= m && strcmp(sz + n - m, szEnd) == 0;
}

}  // namespace

void WriteStartUpSet()
{
    int nIndex = 0;
    for (const StartUpFile& f : START_UP_IMAGE_FILES) {
        int w = f.lWidth, h = f.lHeight;
        if (EndsWith(f.szPath, ".bmp"))
            WriteTestFile(f.szPath, MakeBmp24(w, h, MakeKeyedPixel));
        else
            WriteTestFile(f.szPath,
                          MakeTga32(
                              w, h, [w, h](int x, int y) { return MakeSpritePixel(x, y, w, h); }, nIndex % 2 == 0));
        ++nIndex;
    }
    for (const StartUpFile& f : START_UP_TABLE_FILES) {
        if (EndsWith(f.szPath, ".PCX"))
            WriteTestFile(f.szPath, MakePcx24(f.lWidth, f.lHeight, MakeBackgroundPixel));
        else
            WriteTestFile(f.szPath, MakeBmp24(f.lWidth, f.lHeight, MakeBackgroundPixel));
    }
}

void DestroyStartUpImages()
{
    for (ImageSurface** pp : START_UP_IMAGE_HANDLES) {
        DestroyImageSurface(*pp);
        *pp = nullptr;
    }
}
