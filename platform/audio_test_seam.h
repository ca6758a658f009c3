// Hooks of the sound device for tests only. The game itself never calls
// these.
#pragma once
#include <cstdint>
#include <functional>

// Chooses SDL's audio driver ("dummy", or "disk" writing raw samples to
// szDiskFile) for the device opened afterwards. Both run at the pace of a
// real card without one.
void UseAudioDriverForTests(const char* szDriver, const char* szDiskFile);

// Called on the audio thread with every finished mix (device format).
void SetMixedAudioObserver(std::function<void(const uint8_t* pStream, int nBytes)> fnObserver);

// Called with the channel of every buffer started, as it starts (on the
// thread that plays it).
void SetChannelStartObserver(std::function<void(int nChannel)> fnObserver);

// Closes the device so that a test can open it again.
void CloseSoundDeviceForTests();
