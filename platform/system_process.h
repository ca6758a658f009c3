// The operating system's end of a process, as EndProcessNow
// (platform/process.h) ends the machine's. Only the machine room's process
// alternatives call it: the layers above call platform/process.h.
#pragma once

// Flushes the standard streams and ends the process with the code.
[[noreturn]] void EndSystemProcessNow(int nCode);
