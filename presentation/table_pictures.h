// Table pictures: whole-screen backgrounds and boxes read from 24-bit BMP
// and RLE PCX files into table surfaces at the display's depth.
#pragma once
#include <cstdint>

#include "presentation/display.h"
#include "presentation/picture_table.h"

struct SurfaceInfo
{
    int32_t lWidth;
    int32_t lFrameHeight;
    int32_t lIndex;
    int32_t lFrames;
};

// lId: a number of the picture table (TABLE_...).
void RegisterSurface(SurfaceInfo* pInfo, int32_t lId, uint16_t wFrames);
void LoadSurface(SurfaceInfo* pInfo, int32_t lId, uint16_t wFrames);
// Reads a registered picture ahead of its first blit, so that the frame
// that first draws it need not decode it. Quiet when it cannot be read: the
// first blit then reads it again and reports the failure as it always did.
void ReadSurfaceAhead(int32_t lId);
void ReleaseSurfaces();
// Copies the frame onto the back buffer; the machine room's (room/real,
// room/virtual).
void BlitSurface(const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y, const ClipWindow* pClip, bool bKeyed);
void BlitSurfaceToSave(int nSlot, const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y,
                       const ClipWindow* pClip, bool bKeyed);

// The table pictures that screens draw, filled by LoadAllImages (or, for the
// loading screen, by the start-up).
extern SurfaceInfo infoMenuBackground;  // TABLE_MENU_BACKGROUND
extern SurfaceInfo infoPlayBackground;  // TABLE_PLAY_BACKGROUND
extern SurfaceInfo infoCreditBlank;     // TABLE_CREDIT_BLANK
extern SurfaceInfo infoBankBlank;       // TABLE_BANK_BLANK
extern SurfaceInfo infoRulesPage;       // TABLE_RULES_PAGE
// Made ready at start although no screen draws them.
extern SurfaceInfo infoInsertPicture;  // TABLE_INSERT_PICTURE
extern SurfaceInfo infoCreditNumbers;  // TABLE_CREDIT_NUMBERS
extern SurfaceInfo infoTransparency;   // TABLE_TRANSPARENCY
extern SurfaceInfo infoFont1;          // TABLE_FONT1
extern SurfaceInfo infoFont2;          // TABLE_FONT2
extern SurfaceInfo infoPointsBoxFont;  // TABLE_POINTS_BOX_FONT
extern SurfaceInfo infoWinPlanFont;    // TABLE_WIN_PLAN_FONT
extern SurfaceInfo infoBankFont;       // TABLE_BANK_FONT
extern SurfaceInfo infoTimerPicture;   // TABLE_TIMER_PICTURE
