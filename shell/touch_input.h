// Discarding stale input.
#pragma once

// Takes every pending window event without acting on it, then marks no
// touch as pending.
void FlushInput();
