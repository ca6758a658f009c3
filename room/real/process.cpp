// The immediate exit ends the process.
#include "platform/room_pieces.h"

void NoteImmediateExit(int) {}
