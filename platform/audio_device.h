// The sound device's state, for the machine room's sound alternatives (the
// layers above see only platform/audio_mixer.h).
#pragma once

// Whether the device is open; the mixer's calls do nothing while it is not.
extern bool bDeviceOpen;
