// The drawing layers' small pieces as a run sets them: observers of the
// drawing calls, the general compositing operator, refused font families,
// SDL_ttf's own line pictures and an image cache emptied between runs.
#include <algorithm>
#include <string>

#include "platform/font_face.h"
#include "platform/room_pieces.h"
#include "presentation/drawing_notes.h"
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

void NoteSpriteDraw(const ImageSurface* pImage, const Rect* pFrame, int32_t x, int32_t y, float fScaleX, float fScaleY,
                    float fAngle, bool bAlpha, float fAlpha)
{
    if (fnSpriteObserver)
        fnSpriteObserver(
            {pImage, pFrame == nullptr, pFrame ? *pFrame : Rect{}, x, y, fScaleX, fScaleY, fAngle, bAlpha, fAlpha});
}

void SetBackBufferBlitObserver(std::function<void(const ClipWindow*)> fnObserver)
{
    fnBlitObserver = std::move(fnObserver);
}

void NoteBackBufferBlit(const ClipWindow* pClip)
{
    if (fnBlitObserver)
        fnBlitObserver(pClip);
}

void UseReferenceCompositing(bool bReference)
{
    bReferenceCompositing = bReference;
}

bool IsGeneralCompositingChosen()
{
    return bReferenceCompositing;
}

void RefuseFontFamily(const char* szFamily)
{
    szRefusedFontFamily = szFamily ? szFamily : "";
}

bool IsFontFamilyRefused(const char* szFamily)
{
    return !szRefusedFontFamily.empty() && szRefusedFontFamily == szFamily;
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
