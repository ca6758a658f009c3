#include "platform/picture_fit.h"

#include "core/screen.h"

namespace {

// Division rounding towards minus infinity.
long long FloorDivide(long long a, long long b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

PictureFit FitPicture(int nScreenW, int nScreenH)
{
    PictureFit fit;
    if (static_cast<long long>(nScreenW) * SCREEN_HEIGHT <= static_cast<long long>(nScreenH) * SCREEN_WIDTH) {
        fit.nWidth = nScreenW;
        fit.nHeight = static_cast<int>(static_cast<long long>(nScreenW) * SCREEN_HEIGHT / SCREEN_WIDTH);
    } else {
        fit.nHeight = nScreenH;
        fit.nWidth = static_cast<int>(static_cast<long long>(nScreenH) * SCREEN_WIDTH / SCREEN_HEIGHT);
    }
    fit.nX = (nScreenW - fit.nWidth) / 2;
    fit.nY = (nScreenH - fit.nHeight) / 2;
    return fit;
}

void MapScreenToPicture(const PictureFit& fit, int nScreenX, int nScreenY, int* pX, int* pY)
{
    if (fit.nWidth <= 0 || fit.nHeight <= 0) {
        *pX = nScreenX;
        *pY = nScreenY;
        return;
    }
    *pX = static_cast<int>(FloorDivide(static_cast<long long>(nScreenX - fit.nX) * SCREEN_WIDTH, fit.nWidth));
    *pY = static_cast<int>(FloorDivide(static_cast<long long>(nScreenY - fit.nY) * SCREEN_HEIGHT, fit.nHeight));
}
