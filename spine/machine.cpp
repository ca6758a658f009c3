#include "spine/machine.h"

#include "menus/main_menu.h"
#include "shell/clock_routines.h"
#include "spine/paid_game.h"
#include "spine/start_up.h"

namespace {

const uint32_t AFTER_GAME_FLUSH_MS = 200;

void RunMainLoop()
{
    while (MainMenu()) {
        PlayPaidGame(true);
        WaitFlushing(AFTER_GAME_FLUSH_MS);
    }
}

}  // namespace

int RunMachine()
{
    int nExitCode = StartMachine(WHOLE_MACHINE);
    if (nExitCode != EXIT_NORMAL)
        return nExitCode;
    RunMainLoop();
    StopMachine(WHOLE_MACHINE);
    return EXIT_NORMAL;
}
