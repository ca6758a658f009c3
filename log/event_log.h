// The event log "~system/logs/Ledgewyn.txt", recreated at every start.
#pragma once

// Makes "~system", "~system/logs" and "~system/upload": 0 when all exist
// afterwards, -1 when making any of them failed.
int CreateLogDirs();
// 0 when the log was opened (and its header written), -1 when not.
int OpenLog();
// Writes one stamped line, printf-style; always 0.
int LogLine(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// 0 after closing, -1 when no log was open.
int CloseLog();
