// The machine's start-up and shutdown, one sequence for every program that
// starts it: the game takes all of it; the simulator, the screen recorders,
// the benchmarks and the tests leave out what they run without.
#pragma once

#include "spine/exit_codes.h"

// What a start takes up besides the window, the display, the pictures and
// the hooks the machine hands in, which every start takes. What is left out
// is neither started nor, at the end, let go of; the order of what is taken
// stays the machine's.
struct StartOptions
{
    // The credit service: the socket and its connection (exit codes 1 and
    // 2), money requests that wait with the screen alive, TERM at the end.
    bool bCreditService = false;
    // The machine's own files: the log folders and the event log, the
    // record file, the owed payments and the question deals; and the stop
    // that keeps a paid game's meters when a table picture cannot be read.
    bool bMachineFiles = false;
    // The loading screen and the fade to the menu; the screen cleared at
    // the end.
    bool bMachineScreens = false;
    bool bQuestionBank = false;
    // The sound effects (exit code -8 when they cannot be set up).
    bool bSound = false;
    // The random generator seeded from the clock.
    bool bSeedFromClock = false;
    // The fonts: one that cannot be made ends the run at once.
    bool bFonts = false;
    // The clips of the end scenes opened.
    bool bEndScenes = false;
};

// The game's own start: every option taken.
inline constexpr StartOptions WHOLE_MACHINE = {true, true, true, true, true, true, true, true};

// Starts what the options ask for, in the machine's order, with the hooks
// the machine hands in; EXIT_NORMAL when the machine is ready, else its exit
// code with what had been made let go of. A log folder or a font that
// cannot be made ends the process at once.
int StartMachine(const StartOptions& options);

// The shutdown of what StartMachine took up with the same options.
void StopMachine(const StartOptions& options);
