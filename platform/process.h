// Ending the process.
#pragma once

// Ends the process at once with the code, releasing nothing.
[[noreturn]] void EndProcessNow(int nCode);

// Writes a message to the developer's diagnostic output (standard error).
void WriteDiagnostic(const char* szText);
