// The immediate exit ends the process.
#include "platform/process.h"
#include "platform/system_process.h"

void EndProcessNow(int nCode)
{
    EndSystemProcessNow(nCode);
}
