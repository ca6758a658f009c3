// Nobody is told of the sound device's doings.
#include "platform/room_pieces.h"

void NoteSoundDeviceOpened() {}

void NoteChannelStarted(int) {}
