// The program's spine: start-up, the menu-and-game loop and the shutdown.
#pragma once
#include <cstdint>

// Exit codes to the host.
enum MachineExitCode
{
    EXIT_NORMAL = 0,
    EXIT_WINDOW_FAILED = -1,
    EXIT_SOCKET_FAILED = 1,
    EXIT_CONNECT_FAILED = 2,
    EXIT_DISPLAY_FAILED = -6,
    EXIT_SOUND_FAILED = -8,
};

// One game whose stake has been taken, as the main loop plays it: counted
// by payout band, played, timed and settled; with bKeepRecords the record
// file is written before and after it (the payout simulator keeps none).
void PlayPaidGame(bool bKeepRecords);
// Books the game under way, if one is, as far as it was played.
void SettleGameUnderWay();

// Runs the whole machine and returns its exit code. The command line and the
// environment are not read.
int RunMachine();
