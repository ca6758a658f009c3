// The machine started without a display for the tools that record its
// screens: its pictures and fonts loaded, a virtual clock, and the hooks the
// machine hands in at start-up.
#pragma once
#include <string>

// Works in the runtime tree szRuntimeDir; szOut, a folder named relative to
// where the tool was started, comes back as an absolute path in *pOutDir.
// False, with a message naming szTool on stderr, when it cannot start.
bool StartHeadlessMachine(const char* szTool, const char* szRuntimeDir, const char* szOut, std::string* pOutDir);
// Lets go of the display and the pictures.
void StopHeadlessMachine();
