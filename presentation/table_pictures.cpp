// The table of whole-screen backgrounds and boxes, their loading and the
// blits onto the back buffer and the work surfaces.
#include "presentation/table_pictures.h"

#include <cstdio>
#include <vector>

#include "core/screen.h"
#include "platform/files.h"
#include "presentation/back_buffer_drawing.h"
#include "presentation/picture_table.h"
#include "presentation/surface.h"
#include "presentation/surface_copy.h"
#include "presentation/table_picture_files.h"

SurfaceInfo infoMenuBackground{};
SurfaceInfo infoPlayBackground{};
SurfaceInfo infoCreditBlank{};
SurfaceInfo infoBankBlank{};
SurfaceInfo infoRulesPage{};
SurfaceInfo infoInsertPicture{};
SurfaceInfo infoCreditNumbers{};
SurfaceInfo infoTransparency{};
SurfaceInfo infoFont1{};
SurfaceInfo infoFont2{};
SurfaceInfo infoPointsBoxFont{};
SurfaceInfo infoWinPlanFont{};
SurfaceInfo infoBankFont{};
SurfaceInfo infoTimerPicture{};

namespace {

// The table surface of each entry of the picture table; null until loaded.
Surface* pTableSurfaces[TABLE_PICTURE_COUNT] = {};

int32_t FindEntry(int32_t lId)
{
    for (int32_t i = 0; i < TABLE_PICTURE_COUNT; ++i) {
        if (TablePictures[i].lId == lId)
            return i;
    }
    return -1;
}

// The file memory, kept from one read to the next: the start-up list reads
// six files and the screens a few more on first use, each as large as the
// screen, and fresh memory for each costs more than reading it.
std::vector<uint8_t> tableFileData;

void FillInfo(SurfaceInfo* pInfo, int32_t lWidth, int32_t lHeight, int32_t lIndex, uint16_t wFrames)
{
    pInfo->lWidth = lWidth;
    // A frame count of 0 leaves the record unusable (the blits skip it).
    pInfo->lFrameHeight = wFrames ? lHeight / wFrames : 0;
    pInfo->lIndex = lIndex;
    pInfo->lFrames = wFrames;
}

// Reads and converts an entry's file; null when it cannot be read.
Surface* ReadTableFile(const TablePicture& entry)
{
    std::vector<uint8_t>& data = tableFileData;
    if (!ReadWholeFile(entry.szPath, &data))
        return nullptr;
    int32_t lWidth, lHeight;
    if (!ReadTablePictureSize(entry.nFormat, data.data(), data.size(), &lWidth, &lHeight))
        return nullptr;
    if (data.size() < CountMinimumTablePictureBytes(entry.nFormat, lWidth, lHeight))
        return nullptr;
    Surface* pSurface = CreateSurface(lWidth, lHeight, nDisplayBpp);
    if (!pSurface)
        return nullptr;
    if (!DecodeTablePicture(entry.nFormat, data.data(), data.size(), pSurface)) {
        DestroySurface(pSurface);
        return nullptr;
    }
    return pSurface;
}

void BlitTo(Surface* pTarget, const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y, const ClipWindow* pClip,
            bool bKeyed)
{
    if (!pInfo || pInfo->lFrames == 0)
        return;
    if (pInfo->lIndex < 0 || pInfo->lIndex >= TABLE_PICTURE_COUNT)
        return;
    if (!pTableSurfaces[pInfo->lIndex]) {
        SurfaceInfo loaded{};
        LoadSurface(&loaded, TablePictures[pInfo->lIndex].lId, static_cast<uint16_t>(pInfo->lFrames));
        if (!pTableSurfaces[pInfo->lIndex])
            return;
    }
    const Surface* pSource = pTableSurfaces[pInfo->lIndex];
    // Read all the same: a picture that cannot be read stops the machine
    // whether or not it is drawn.
    if (!pTarget)
        return;
    ClipWindow window = pClip ? *pClip : SCREEN_WINDOW;
    // 64-bit: frame numbers and positions come from the callers unchecked.
    int64_t sl = 0, sr = pInfo->lWidth;
    int64_t st = static_cast<int64_t>(pInfo->lFrameHeight) * lFrame, sb = st + pInfo->lFrameHeight;
    int64_t tx = x, ty = y;
    if (tx < window.lLeft) {
        sl += window.lLeft - tx;
        tx = window.lLeft;
    }
    if (ty < window.lTop) {
        st += window.lTop - ty;
        ty = window.lTop;
    }
    if (tx + (sr - sl) >= window.lRight)
        sr = sl + (window.lRight - tx);
    if (ty + (sb - st) >= window.lBottom)
        sb = st + (window.lBottom - ty);
    if (sl >= sr || st >= sb)
        return;
    // The copy itself is cut to both surfaces as well. Surfaces in memory
    // are never lost or busy, so a copy needs no restore and no retry.
    auto Narrow = [](int64_t v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    };
    Rect source = {Narrow(sl), Narrow(st), Narrow(sr), Narrow(sb)};
    if (bKeyed)
        CopySurfaceRectKeyed(pSource, source, pTarget, Narrow(tx), Narrow(ty), dwColourKey);
    else
        CopySurfaceRect(pSource, source, pTarget, Narrow(tx), Narrow(ty));
}

}  // namespace

void RegisterSurface(SurfaceInfo* pInfo, int32_t lId, uint16_t wFrames)
{
    int32_t lIndex = FindEntry(lId);
    if (lIndex < 0) {
        ReportDisplayFailure(nullptr);
        return;
    }
    const TablePicture& entry = TablePictures[lIndex];
    FILE* f = OpenGameFile(entry.szPath, "rb");
    if (!f) {
        ReportDisplayFailure(entry.szPath);
        return;
    }
    uint8_t header[PCX_HEADER_BYTES];
    size_t nWant = entry.nFormat == TABLE_FORMAT_PCX ? PCX_HEADER_BYTES : BMP_HEADER_BYTES;
    size_t nGot = fread(header, 1, nWant, f);
    fclose(f);
    int32_t lWidth, lHeight;
    if (!ReadTablePictureSize(entry.nFormat, header, nGot, &lWidth, &lHeight)) {
        ReportDisplayFailure(entry.szPath);
        return;
    }
    FillInfo(pInfo, lWidth, lHeight, lIndex, wFrames);
}

void LoadSurface(SurfaceInfo* pInfo, int32_t lId, uint16_t wFrames)
{
    int32_t lIndex = FindEntry(lId);
    if (lIndex < 0) {
        ReportDisplayFailure(nullptr);
        return;
    }
    if (!pTableSurfaces[lIndex]) {
        pTableSurfaces[lIndex] = ReadTableFile(TablePictures[lIndex]);
        if (!pTableSurfaces[lIndex]) {
            ReportDisplayFailure(TablePictures[lIndex].szPath);
            return;
        }
    }
    const Surface* pSurface = pTableSurfaces[lIndex];
    FillInfo(pInfo, pSurface->lWidth, pSurface->lHeight, lIndex, wFrames);
}

void ReadSurfaceAhead(int32_t lId)
{
    int32_t lIndex = FindEntry(lId);
    if (lIndex >= 0 && !pTableSurfaces[lIndex])
        pTableSurfaces[lIndex] = ReadTableFile(TablePictures[lIndex]);
}

void ReleaseSurfaces()
{
    for (int32_t i = 0; i < TABLE_PICTURE_COUNT; ++i) {
        DestroySurface(pTableSurfaces[i]);
        pTableSurfaces[i] = nullptr;
    }
}

void CopySurfaceToBackBuffer(const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y, const ClipWindow* pClip,
                             bool bKeyed)
{
    BlitTo(GetBackBuffer(), pInfo, lFrame, x, y, pClip, bKeyed);
}

void BlitSurfaceToSave(int nSlot, const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y,
                       const ClipWindow* pClip, bool bKeyed)
{
    ClipWindow window = pClip ? *pClip : SCREEN_WINDOW;
    if (window.lRight > SCREEN_WIDTH)
        window.lRight = SCREEN_WIDTH;
    BlitTo(GetWorkSurface(nSlot), pInfo, lFrame, x, y, &window, bKeyed);
}
