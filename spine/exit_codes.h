// The machine's exit codes to the host.
#pragma once

enum MachineExitCode
{
    EXIT_NORMAL = 0,
    EXIT_WINDOW_FAILED = -1,
    EXIT_SOCKET_FAILED = 1,
    EXIT_CONNECT_FAILED = 2,
    EXIT_DISPLAY_FAILED = -6,
    EXIT_SOUND_FAILED = -8,
};
