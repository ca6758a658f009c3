// The start-up list: every image, then every table picture, in load order.
#include "presentation/image_list.h"

#include "presentation/table_pictures.h"

ImageSurface* imgBank = nullptr;
ImageSurface* imgCredit = nullptr;
ImageSurface* imgMenuButton = nullptr;
ImageSurface* imgMenuButtonPress = nullptr;
ImageSurface* imgRulesButton = nullptr;
ImageSurface* imgRulesButtonPress = nullptr;
ImageSurface* imgExitRulesButton = nullptr;
ImageSurface* imgExitRulesButtonPressed = nullptr;
ImageSurface* imgPlayButton = nullptr;
ImageSurface* imgInsertCoins = nullptr;
ImageSurface* imgTimer = nullptr;
ImageSurface* imgOutcomes = nullptr;
ImageSurface* imgHilite = nullptr;
ImageSurface* imgQCounter = nullptr;
ImageSurface* imgAnswerbox = nullptr;
ImageSurface* imgAnswerboxes = nullptr;
ImageSurface* imgQBox = nullptr;
ImageSurface* imgTryAgainBox = nullptr;
ImageSurface* imgPassBox = nullptr;
ImageSurface* imgPassText = nullptr;
ImageSurface* imgTryAgainText = nullptr;
ImageSurface* imgTimeOutText = nullptr;
ImageSurface* imgQuestionsRemaining = nullptr;
ImageSurface* imgAnswerbuttons = nullptr;
ImageSurface* imgwinplanback = nullptr;
ImageSurface* imgBorder = nullptr;
ImageSurface* imgValues = nullptr;
ImageSurface* imgValuesGrey = nullptr;
ImageSurface* imgRoundsGreen = nullptr;
ImageSurface* imgGoodGeezer = nullptr;
ImageSurface* imgBadGeezer = nullptr;
ImageSurface* imgBadGeezer2 = nullptr;
ImageSurface* imgGoodGeezerFall = nullptr;
ImageSurface* imgBadGeezerFall = nullptr;
ImageSurface* imgTakethestrain = nullptr;
ImageSurface* imgTugOff = nullptr;
ImageSurface* imgTugger = nullptr;
ImageSurface* imgPrizeBox = nullptr;
ImageSurface* imgCliffs = nullptr;
ImageSurface* imgCloud1 = nullptr;
ImageSurface* imgCloud2 = nullptr;
ImageSurface* imgCloud3 = nullptr;
ImageSurface* imgWinplanBlank = nullptr;
ImageSurface* imgRope = nullptr;
ImageSurface* imgRopeBits = nullptr;
ImageSurface* imgRocks = nullptr;
ImageSurface* imgDustCloud = nullptr;
ImageSurface* imgWinMan = nullptr;
ImageSurface* imgFallMask = nullptr;
ImageSurface* imgWinValues = nullptr;
ImageSurface* imgFinalWinFrame = nullptr;

namespace {

struct StartUpImage
{
    const char* szPath;
    int32_t lFrames;
    ImageSurface** ppHandle;
};

const StartUpImage START_UP_IMAGES[] = {
    {"Graphic_resource//Menu//Bank.tga", 1, &imgBank},
    {"Graphic_resource//Menu//Credit.tga", 1, &imgCredit},
    {"Graphic_resource//Menu//Menu-Button.tga", 2, &imgMenuButton},
    {"Graphic_resource//Menu//Menu-Button-Press.tga", 1, &imgMenuButtonPress},
    {"Graphic_resource//Menu//Rules-Button.tga", 2, &imgRulesButton},
    {"Graphic_resource//Menu//Rules-Button-Press.tga", 1, &imgRulesButtonPress},
    {"Graphic_resource//Menu//ExitRulesButton.tga", 1, &imgExitRulesButton},
    {"Graphic_resource//Menu//ExitRules-Button_Pressed.tga", 1, &imgExitRulesButtonPressed},
    {"Graphic_resource//Menu//Play-Button.tga", 2, &imgPlayButton},
    {"Graphic_resource//Menu//InsertCoins.tga", 2, &imgInsertCoins},
    {"Graphic_resource//Main//Timer.tga", 16, &imgTimer},
    {"Graphic_resource//Questions//Outcomes.bmp", 4, &imgOutcomes},
    {"Graphic_resource//Main//Hilite.tga", 1, &imgHilite},
    {"Graphic_resource//Questions//QCounter.tga", 6, &imgQCounter},
    {"Graphic_resource//Questions//Answerbox.tga", 1, &imgAnswerbox},
    {"Graphic_resource//Questions//Answerboxes.tga", 4, &imgAnswerboxes},
    {"Graphic_resource//Questions//QBox.tga", 1, &imgQBox},
    {"Graphic_resource//Main//TryAgainBox.tga", 6, &imgTryAgainBox},
    {"Graphic_resource//Main//PassBox.tga", 6, &imgPassBox},
    {"Graphic_resource//Questions//PassText.tga", 1, &imgPassText},
    {"Graphic_resource//Questions//TryAgainText.tga", 1, &imgTryAgainText},
    {"Graphic_resource//Questions//TimeOutText.tga", 1, &imgTimeOutText},
    {"Graphic_resource//Questions//QuestionsRemaining.tga", 1, &imgQuestionsRemaining},
    {"Graphic_resource//Questions//Answerbuttons.tga", 8, &imgAnswerbuttons},
    {"Graphic_resource//Main//winplanback.tga", 1, &imgwinplanback},
    {"Graphic_resource//Main//Border.tga", 1, &imgBorder},
    {"Graphic_resource//Main//Values.bmp", 16, &imgValues},
    {"Graphic_resource//Main//ValuesGrey.bmp", 16, &imgValuesGrey},
    {"Graphic_resource//Main//RoundsGreen.bmp", 7, &imgRoundsGreen},
    {"Graphic_resource//Main//GoodGeezer.tga", 4, &imgGoodGeezer},
    {"Graphic_resource//Main//BadGeezer.tga", 4, &imgBadGeezer},
    {"Graphic_resource//Main//BadGeezer2.tga", 4, &imgBadGeezer2},
    {"Graphic_resource//Main//GoodGeezerFall.tga", 1, &imgGoodGeezerFall},
    {"Graphic_resource//Main//BadGeezerFall.tga", 1, &imgBadGeezerFall},
    {"Graphic_resource//Main//Takethestrain.tga", 1, &imgTakethestrain},
    {"Graphic_resource//Main//TugOff.tga", 1, &imgTugOff},
    {"Graphic_resource//Main//Tugger.tga", 1, &imgTugger},
    {"Graphic_resource//Main//PrizeBox.tga", 1, &imgPrizeBox},
    {"Graphic_resource//Main//Cliffs.tga", 1, &imgCliffs},
    {"Graphic_resource//Main//Cloud1.tga", 1, &imgCloud1},
    {"Graphic_resource//Main//Cloud2.tga", 1, &imgCloud2},
    {"Graphic_resource//Main//Cloud3.tga", 1, &imgCloud3},
    {"Graphic_resource//Main//WinplanBlank.tga", 1, &imgWinplanBlank},
    {"Graphic_resource//Main//Rope.tga", 2, &imgRope},
    {"Graphic_resource//Main//RopeBits.tga", 2, &imgRopeBits},
    {"Graphic_resource//Main//Rocks.tga", 2, &imgRocks},
    {"Graphic_resource//Main//DustCloud.tga", 1, &imgDustCloud},
    {"Graphic_resource//Main//WinMan.tga", 4, &imgWinMan},
    {"Graphic_resource//Main//FallMask.bmp", 1, &imgFallMask},
    {"Graphic_resource//Main//WinValues.tga", 11, &imgWinValues},
    {"Graphic_resource//Main//FinalWinFrame.bmp", 1, &imgFinalWinFrame},
};

struct StartUpPicture
{
    bool bLoad;  // read whole now, or only registered
    int32_t lId;
    uint16_t wFrames;
    SurfaceInfo* pInfo;
};

const int32_t PLAY_BACKGROUND_ID = 15;

const StartUpPicture START_UP_PICTURES[] = {
    {false, 2, 2, &infoInsertPicture},
    {false, 4, 12, &infoCreditNumbers},
    {false, 6, 1, &infoCreditBlank},
    {false, 7, 1, &infoBankBlank},
    {false, 18, 1, &infoMenuBackground},
    {false, 5, 1, &infoRulesPage},
    {false, PLAY_BACKGROUND_ID, 1, &infoPlayBackground},
    {true, 3, 1, &infoTransparency},
    {true, 8, 96, &infoFont1},
    {true, 14, 96, &infoBankFont},
    {true, 9, 96, &infoFont2},
    {true, 12, 96, &infoPointsBoxFont},
    {true, 13, 96, &infoWinPlanFont},
    {false, 19, 2, &infoTimerPicture},
};

}  // namespace

void LoadAllImages()
{
    for (const StartUpImage& image : START_UP_IMAGES)
        *image.ppHandle = GetImage(image.szPath, image.lFrames);
    for (const StartUpPicture& picture : START_UP_PICTURES) {
        if (picture.bLoad)
            LoadSurface(picture.pInfo, picture.lId, picture.wFrames);
        else
            RegisterSurface(picture.pInfo, picture.lId, picture.wFrames);
    }
    // The game's background is decoded while the loading screen shows, not
    // in the first frame of the first game.
    ReadSurfaceAhead(PLAY_BACKGROUND_ID);
}
