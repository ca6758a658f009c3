// Hooks for tests of the presentation layer only; the game never calls them.
#pragma once

// Empties the image cache's list of entries (the surfaces stay with whoever
// holds them), so that each test starts with an empty cache.
void ForgetImageEntries();
