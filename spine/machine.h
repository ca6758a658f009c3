// The program's spine: start-up, the menu-and-game loop and the shutdown.
#pragma once

#include "spine/exit_codes.h"

// Runs the whole machine and returns its exit code. The command line and the
// environment are not read.
int RunMachine();
