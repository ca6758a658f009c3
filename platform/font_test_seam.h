// Hooks of the font layer for tests only. The game itself never calls these.
#pragma once

// Makes every later OpenFontFace of that family fail, as on a machine
// without any usable face; null lets every family open again.
void RefuseFontFamilyForTests(const char* szFamily);
