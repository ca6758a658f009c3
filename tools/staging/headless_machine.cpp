#include "tools/staging/headless_machine.h"

#include <unistd.h>

#include <cstdio>

#include "game/animating_redraw.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/table_pictures.h"
#include "presentation/text.h"
#include "room/virtual/machine_room.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "spine/machine.h"
#include "spine/start_up.h"

namespace {

// Each read of the virtual clock moves it 1 ms on: the waits and the frame
// pace run as they would, without taking real time.
const uint32_t CLOCK_START_MS = 1000;
const uint32_t CLOCK_STEP_MS = 1;

// The screens alone: their pictures and fonts; no credit service, no files
// of the machine's, no sound, the random draws left to the staging.
const StartOptions SCREENS_ONLY = {.bFonts = true};

}  // namespace

bool StartHeadlessMachine(const char* szTool, const char* szRuntimeDir, const char* szOut, std::string* pOutDir)
{
    char szCwd[4096];
    if (!getcwd(szCwd, sizeof szCwd))
        return false;
    *pOutDir = szOut[0] == '/' ? szOut : std::string(szCwd) + "/" + szOut;
    if (chdir(szRuntimeDir) != 0) {
        fprintf(stderr, "%s: no runtime tree at %s\n", szTool, szRuntimeDir);
        return false;
    }
    RunWithoutDisplay(true);
    UseVirtualClock(CLOCK_START_MS, CLOCK_STEP_MS);
    if (StartMachine(SCREENS_ONLY) != EXIT_NORMAL) {
        fprintf(stderr, "%s: the display cannot be set up\n", szTool);
        return false;
    }
    return true;
}

void StopHeadlessMachine()
{
    StopMachine(SCREENS_ONLY);
}
