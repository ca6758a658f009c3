// The immediate exit, told to a run that catches it first.
#include "platform/room_pieces.h"
#include "room/virtual/machine_room.h"

namespace {

std::function<void(int)> fnExitHook;

}  // namespace

void SetImmediateExitHook(std::function<void(int)> fnHook)
{
    fnExitHook = std::move(fnHook);
}

void NoteImmediateExit(int nCode)
{
    if (fnExitHook)
        fnExitHook(nCode);
}
