// The immediate exit, told to a run that catches it first.
#include "platform/process.h"
#include "platform/system_process.h"
#include "room/virtual/machine_room.h"

namespace {

std::function<void(int)> fnExitHook;

}  // namespace

void SetImmediateExitHook(std::function<void(int)> fnHook)
{
    fnExitHook = std::move(fnHook);
}

void EndProcessNow(int nCode)
{
    if (fnExitHook)
        fnExitHook(nCode);
    EndSystemProcessNow(nCode);
}
