// The game's layout tables (game/layout.h) as JSON, for the Python picture
// generator and screen composer, so that they keep no copy of their own.
#pragma once

// Writes every table to szPath; false when the file cannot be written.
bool WriteLayoutJson(const char* szPath);
