// How a text box is laid out and drawn: its rectangle, the format bits and
// the background modes that the text layer and its layout share.
#pragma once
#include <cstdint>

#include "core/rect.h"

using TextRect = Rect;

// Format bits of DrawTextBox.
const uint32_t DT_CENTER = 0x1;
const uint32_t DT_VCENTER = 0x4;
const uint32_t DT_WORDBREAK = 0x10;
const uint32_t DT_CALCRECT = 0x400;
const uint32_t DT_NOPREFIX = 0x800;

// Background modes of DrawTextBox: transparent leaves what is behind the
// text, opaque fills each line's cell with the background colour first.
const int32_t BACK_TRANSPARENT = 1;
const int32_t BACK_OPAQUE = 2;
