// Nobody is told of the sound device's doings.
#include "platform/machine_room.h"

void NoteSoundDeviceOpened() {}

void NoteChannelStarted(int) {}
