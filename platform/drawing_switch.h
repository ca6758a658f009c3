// Whether drawing is switched off: every drawing call returns at once, no
// frame is shown and no clip frame is decoded, while the rules, the waits
// and the clock run as ever. Only the test seam switches it (for the payout
// simulator and long runs); in the game itself it is always on. Read on
// every drawing call, so it is a plain flag.
#pragma once

extern bool bDrawingSwitchedOff;

inline bool IsDrawingSwitchedOff()
{
    return bDrawingSwitchedOff;
}
