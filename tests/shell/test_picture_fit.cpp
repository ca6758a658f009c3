// The picture scaled onto screens of other sizes, and touches mapped back.
#include <gtest/gtest.h>

#include "platform/picture_fit.h"

TEST(PictureFit, ScalesWithItsAspectKeptAndMapsTouchesBack)
{
    struct Case
    {
        int screenW, screenH;
        int x, y, w, h;          // where the picture lands
        int touchX, touchY;      // a screen touch...
        int pictureX, pictureY;  // ...and where it lands in the picture
    } cases[] = {
        {800, 600, 0, 0, 800, 600, 26, 461, 26, 461},           {1600, 1200, 0, 0, 1600, 1200, 283, 1153, 141, 576},
        {1280, 1024, 0, 32, 1280, 960, 189, 687, 118, 409},   // bars above and below
        {1920, 1080, 240, 0, 1440, 1080, 240, 0, 0, 0},       // bars left and right
        {1920, 1080, 240, 0, 1440, 1080, 239, 540, -1, 300},  // in the bar: outside the picture
        {1920, 1080, 240, 0, 1440, 1080, 1680, 1079, 800, 599},
    };
    for (const Case& c : cases) {
        PictureFit fit = FitPicture(c.screenW, c.screenH);
        EXPECT_EQ(c.x, fit.nX) << c.screenW << "x" << c.screenH;
        EXPECT_EQ(c.y, fit.nY);
        EXPECT_EQ(c.w, fit.nWidth);
        EXPECT_EQ(c.h, fit.nHeight);
        int px, py;
        MapScreenToPicture(fit, c.touchX, c.touchY, &px, &py);
        EXPECT_EQ(c.pictureX, px) << c.touchX << "," << c.touchY;
        EXPECT_EQ(c.pictureY, py);
    }
}
