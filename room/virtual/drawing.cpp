// The drawing as a run sets it: the sprite and table-picture calls told to
// their observers, sprites by the general compositing operator, font
// families refused, SDL_ttf's own line pictures and an image cache emptied
// between runs.
#include <algorithm>
#include <string>

#include "platform/compositing_operators.h"
#include "platform/compositor.h"
#include "platform/font_face.h"
#include "platform/font_renderer.h"
#include "presentation/back_buffer_drawing.h"
#include "presentation/table_pictures.h"
#include "presentation/image_cache_store.h"
#include "room/virtual/machine_room.h"

namespace {

std::function<void(const SpriteDrawCall&)> fnSpriteObserver;
std::function<void(const ClipWindow*)> fnBlitObserver;
bool bReferenceCompositing = false;
std::string szRefusedFontFamily;

}  // namespace

void SetSpriteObserver(std::function<void(const SpriteDrawCall&)> fnObserver)
{
    fnSpriteObserver = std::move(fnObserver);
}

bool DrawSpriteOnBackBuffer(ImageSurface* pImage, const FrameRect* pFrame, int32_t x, int32_t y, float fScaleX,
                            float fScaleY, float fAngle, bool bAlpha, float fAlpha)
{
    if (fnSpriteObserver)
        fnSpriteObserver(
            {pImage, pFrame == nullptr, pFrame ? *pFrame : Rect{}, x, y, fScaleX, fScaleY, fAngle, bAlpha, fAlpha});
    return CompositeSpriteOnBackBuffer(pImage, pFrame, x, y, fScaleX, fScaleY, fAngle, bAlpha, fAlpha);
}

void SetBackBufferBlitObserver(std::function<void(const ClipWindow*)> fnObserver)
{
    fnBlitObserver = std::move(fnObserver);
}

void BlitSurface(const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y, const ClipWindow* pClip, bool bKeyed)
{
    if (fnBlitObserver)
        fnBlitObserver(pClip);
    CopySurfaceToBackBuffer(pInfo, lFrame, x, y, pClip, bKeyed);
}

void UseReferenceCompositing(bool bReference)
{
    bReferenceCompositing = bReference;
}

bool CompositeSprite(const SpritePixels* pSprite, const SpritePlacement& place, const TargetPixels& target,
                     int32_t* pTop, int32_t* pBottom)
{
    // Runs compare the faster paths with the general operator.
    if (bReferenceCompositing)
        return CompositeSpriteByGeneralOperator(pSprite, place, target, pTop, pBottom);
    return CompositeSpriteByFastPaths(pSprite, place, target, pTop, pBottom);
}

void RefuseFontFamily(const char* szFamily)
{
    szRefusedFontFamily = szFamily ? szFamily : "";
}

FontFace* OpenFontFace(const char* szFamily, int nPixels)
{
    // As on a machine without any usable face of the family.
    if (szFamily && !szRefusedFontFamily.empty() && szRefusedFontFamily == szFamily)
        return nullptr;
    return OpenSystemFontFace(szFamily, nPixels);
}

bool RenderReferenceLine(FontFace* pFace, const char* szUtf8, std::vector<uint8_t>* pCoverage, int* pWidth,
                         int* pHeight)
{
    SDL_Color white = {255, 255, 255, 255};
    std::vector<uint8_t> rendered;
    int nRenderedHeight = 0;
    if (!TakeCoverage(TTF_RenderUTF8_Blended(pFace->pFont, szUtf8, white), &rendered, pWidth, &nRenderedHeight))
        return false;
    // Moved onto the line's own baseline and cut to its height.
    *pHeight = pFace->nLineHeight;
    pCoverage->assign(static_cast<size_t>(*pWidth) * *pHeight, 0);
    for (int y = 0; y < *pHeight; ++y) {
        int ySource = y - pFace->nShift;
        if (ySource < 0 || ySource >= nRenderedHeight)
            continue;
        std::copy_n(&rendered[static_cast<size_t>(ySource) * *pWidth], *pWidth,
                    &(*pCoverage)[static_cast<size_t>(y) * *pWidth]);
    }
    return true;
}

void ForgetImageEntries()
{
    imageCache.Forget();
}
