// Table pictures: whole-screen backgrounds and boxes read from 24-bit BMP
// and RLE PCX files into table surfaces at the display's depth.
#pragma once
#include <cstdint>

#include "presentation/display.h"

struct SurfaceInfo
{
    int32_t lWidth;
    int32_t lFrameHeight;
    int32_t lIndex;
    int32_t lFrames;
};

void RegisterSurface(SurfaceInfo* pInfo, int32_t lId, uint16_t wFrames);
void LoadSurface(SurfaceInfo* pInfo, int32_t lId, uint16_t wFrames);
// Reads a registered picture ahead of its first blit, so that the frame
// that first draws it need not decode it. Quiet when it cannot be read: the
// first blit then reads it again and reports the failure as it always did.
void ReadSurfaceAhead(int32_t lId);
void ReleaseSurfaces();
void BlitSurface(const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y, const ClipWindow* pClip, bool bKeyed);
void BlitSurfaceToSave(int nSlot, const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y,
                       const ClipWindow* pClip, bool bKeyed);

// The table pictures that screens draw, filled by LoadAllImages (or, for the
// loading screen, by the start-up).
extern SurfaceInfo infoMenuBackground;  // id 18
extern SurfaceInfo infoPlayBackground;  // id 15
extern SurfaceInfo infoCreditBlank;     // id 6
extern SurfaceInfo infoBankBlank;       // id 7
extern SurfaceInfo infoRulesPage;       // id 5
// Made ready at start although no screen draws them.
extern SurfaceInfo infoInsertPicture;  // id 2
extern SurfaceInfo infoCreditNumbers;  // id 4
extern SurfaceInfo infoTransparency;   // id 3
extern SurfaceInfo infoFont1;          // id 8
extern SurfaceInfo infoFont2;          // id 9
extern SurfaceInfo infoPointsBoxFont;  // id 12
extern SurfaceInfo infoWinPlanFont;    // id 13
extern SurfaceInfo infoBankFont;       // id 14
extern SurfaceInfo infoTimerPicture;   // id 19
