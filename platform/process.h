// Ending the process.
#pragma once

// Ends the process at once with the code, releasing nothing (the machine
// room's: room/real, room/virtual).
[[noreturn]] void EndProcessNow(int nCode);

// Writes a message to the developer's diagnostic output (standard error).
void WriteDiagnostic(const char* szText);

// The machine's host name, for reports that name the machine; "unknown" when
// the system gives none.
void ReadMachineName(char* szName, int nSize);
