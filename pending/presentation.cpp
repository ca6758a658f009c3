// Minimal display, table pictures, images and sprites until the display layer lands.
#include "platform/clock.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "presentation/table_pictures.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"

int nDisplayBpp = 32;
uint32_t dwColourKey = 0xFF00FF;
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
ImageSurface* imgWinplanback = nullptr;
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
SurfaceInfo infoMenuBackground{};
SurfaceInfo infoPlayBackground{};
SurfaceInfo infoCreditBlank{};
SurfaceInfo infoBankBlank{};
SurfaceInfo infoRulesPage{};

static uint32_t tNextFrame = 0;

bool InitDisplay() { return true; }
void ReleaseDisplay() {}
bool IsDisplayRunning() { return true; }
Surface* GetBackBuffer() { return nullptr; }
Surface* GetFrontSurface() { return nullptr; }
Surface* GetWorkSurface(int) { return nullptr; }
void SaveRect(int, int32_t, int32_t, int32_t, int32_t) {}
void RestoreRect(int, bool, int32_t, int32_t, int32_t, int32_t) {}
void FlipFrame()
{
    do {
        PumpMessages();
    } while (!DeadlinePassed(tNextFrame));
    SetDeadline(&tNextFrame, 15);
}
void PresentFrame() { FlipFrame(); }
void ClearBackBuffer() {}
void FillRect(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void DrawLine(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void DrawBox(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void SnapshotSave(int, const ClipWindow*) {}
void CrossFade(int32_t, const ClipWindow*, bool) {}
void SetDisplayFailureHandler(void (*)(const char*)) {}

void RegisterSurface(SurfaceInfo*, int32_t, uint16_t) {}
void LoadSurface(SurfaceInfo*, int32_t, uint16_t) {}
void ReleaseSurfaces() {}
void BlitSurface(const SurfaceInfo*, int32_t, int32_t, int32_t, const ClipWindow*, bool) {}
void BlitSurfaceToSave(int, const SurfaceInfo*, int32_t, int32_t, int32_t, const ClipWindow*, bool) {}

ImageSurface* GetImage(const char*, int32_t) { return nullptr; }
const FrameRect* GetFrameRect(const char*, int32_t) { return nullptr; }
int32_t GetImageWidth(const char*) { return -1; }
int32_t GetImageHeight(const char*) { return -1; }
void LoadAllImages() {}
bool DrawSprite(ImageSurface*, const FrameRect*, int32_t, int32_t, float, float, float, bool, float) { return false; }
