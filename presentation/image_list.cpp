// The start-up list: every image of the picture table in its order, then the
// table pictures the screens use, and a word in the log for every picture
// the runtime tree lacks.
#include "presentation/image_list.h"

#include <cstring>

#include "log/event_log.h"
#include "platform/files.h"
#include "presentation/table_pictures.h"

namespace {

struct StartUpPicture
{
    bool bLoad;  // read whole now, or only registered
    TablePictureId lId;
    SurfaceInfo* pInfo;
};

const StartUpPicture START_UP_PICTURES[] = {
    {false, TABLE_INSERT_PICTURE, &infoInsertPicture},
    {false, TABLE_CREDIT_NUMBERS, &infoCreditNumbers},
    {false, TABLE_CREDIT_BLANK, &infoCreditBlank},
    {false, TABLE_BANK_BLANK, &infoBankBlank},
    {false, TABLE_MENU_BACKGROUND, &infoMenuBackground},
    {false, TABLE_RULES_PAGE, &infoRulesPage},
    {false, TABLE_PLAY_BACKGROUND, &infoPlayBackground},
    {true, TABLE_TRANSPARENCY, &infoTransparency},
    {true, TABLE_FONT1, &infoFont1},
    {true, TABLE_BANK_FONT, &infoBankFont},
    {true, TABLE_FONT2, &infoFont2},
    {true, TABLE_POINTS_BOX_FONT, &infoPointsBoxFont},
    {true, TABLE_WIN_PLAN_FONT, &infoWinPlanFont},
    {false, TABLE_TIMER_PICTURE, &infoTimerPicture},
};

// A missing image only draws nothing, so the log is the one place that
// tells the operator. A file of two table numbers is named once.
void ReportMissingPicture(const char* szPath)
{
    if (!FileExists(szPath))
        LogLine("error - picture %s is missing\n", szPath);
}

void ReportMissingPictures()
{
    for (const ImagePicture& image : ImagePictures)
        ReportMissingPicture(image.szPath);
    for (int32_t i = 0; i < TABLE_PICTURE_COUNT; ++i) {
        bool bNamed = false;
        for (int32_t k = 0; k < i && !bNamed; ++k)
            bNamed = strcmp(TablePictures[k].szPath, TablePictures[i].szPath) == 0;
        if (!bNamed)
            ReportMissingPicture(TablePictures[i].szPath);
    }
}

}  // namespace

void LoadAllImages()
{
    ReportMissingPictures();
    for (const ImagePicture& image : ImagePictures)
        *image.ppHandle = GetImage(image.szPath, image.lFrames);
    ReleaseImageLoadBuffers();
    for (const StartUpPicture& picture : START_UP_PICTURES) {
        uint16_t wFrames = static_cast<uint16_t>(TablePictures[picture.lId - 1].lFrames);
        if (picture.bLoad)
            LoadSurface(picture.pInfo, picture.lId, wFrames);
        else
            RegisterSurface(picture.pInfo, picture.lId, wFrames);
    }
    // The game's background is decoded while the loading screen shows, not
    // in the first frame of the first game.
    ReadSurfaceAhead(TABLE_PLAY_BACKGROUND);
}
