// The drawing is the machine's own: the compositor's fast paths, the
// system's fonts, the sprites and table pictures straight onto the back
// buffer.
#include "platform/compositing_operators.h"
#include "platform/compositor.h"
#include "platform/font_face.h"
#include "platform/font_renderer.h"
#include "presentation/back_buffer_drawing.h"
#include "presentation/table_pictures.h"

bool CompositeSprite(const SpritePixels* pSprite, const SpritePlacement& place, const TargetPixels& target,
                     int32_t* pTop, int32_t* pBottom)
{
    return CompositeSpriteByFastPaths(pSprite, place, target, pTop, pBottom);
}

FontFace* OpenFontFace(const char* szFamily, int nPixels)
{
    return OpenSystemFontFace(szFamily, nPixels);
}

bool DrawSpriteOnBackBuffer(ImageSurface* pImage, const FrameRect* pFrame, int32_t x, int32_t y, float fScaleX,
                            float fScaleY, float fAngle, bool bAlpha, float fAlpha)
{
    return CompositeSpriteOnBackBuffer(pImage, pFrame, x, y, fScaleX, fScaleY, fAngle, bAlpha, fAlpha);
}

void BlitSurface(const SurfaceInfo* pInfo, int32_t lFrame, int32_t x, int32_t y, const ClipWindow* pClip, bool bKeyed)
{
    CopySurfaceToBackBuffer(pInfo, lFrame, x, y, pClip, bKeyed);
}
