// The immediate exit ends the process.
#include "platform/machine_room.h"

void NoteImmediateExit(int) {}
