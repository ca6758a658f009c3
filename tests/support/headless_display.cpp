#include "tests/support/headless_display.h"

#include "presentation/display.h"
#include "presentation/table_pictures.h"
#include "room/virtual/machine_room.h"

bool StartHeadlessDisplay(int nBpp)
{
    RunWithoutDisplay(true);
    RefuseDisplayDepthsAbove(nBpp);
    return InitDisplay() && nDisplayBpp == nBpp;
}

void StopHeadlessDisplay()
{
    ReleaseSurfaces();
    ReleaseDisplay();
    RefuseDisplayDepthsAbove(32);
}

std::string NameDepth(const ::testing::TestParamInfo<int>& info)
{
    return "Bits" + std::to_string(info.param);
}
