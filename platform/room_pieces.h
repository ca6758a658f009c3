// What the platform layer asks of the machine room besides the plain
// interfaces' own calls (platform/clock.h, net.h, files.h, window.h): each
// is one small piece that the real room (room/real) answers as the machine
// needs, and the virtual room (room/virtual) as a run has set it.
#pragma once

// Whether the screen offers the display depth (16, 24 or 32 bits).
bool IsDisplayDepthOffered(int nBpp);

// Whether every sprite goes through the drawing layer's general operator
// instead of the compositor's faster paths.
bool IsGeneralCompositingChosen();

// Whether faces of the family are refused, as on a machine without any
// usable face of it.
bool IsFontFamilyRefused(const char* szFamily);

// Told that the sound device has opened.
void NoteSoundDeviceOpened();
// Told of the channel of every buffer started, as it starts (on the game's
// thread).
void NoteChannelStarted(int nChannel);

// Told of the immediate exit with its code, before the process ends.
void NoteImmediateExit(int nCode);
