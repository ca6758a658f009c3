#include "sound/effects.h"

#include <cstdio>
#include <new>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/sample_conversion.h"
#include "platform/files.h"
#include "platform/window.h"
#include "sound/sound_table.h"
#include "sound/wave_file.h"

namespace {

// One mixer channel per sound, so that a sound restarts rather than
// doubling; the clip sound track has the channel after them.
const int MIX_CHANNELS = SOUND_COUNT + 1;
static_assert(CLIP_SOUND_CHANNEL == SOUND_COUNT);

class SoundSystem
{
public:
    SoundSystem();

    void LoadEffect(const char* szPath, int nIndex);
    void Play(int nIndex);
    void StopAll();

    static uint16_t wInstances;
    static SoundDevice* pDevice;
    static uint8_t bEffectLoaded[SOUND_COUNT];

private:
    SoundBuffer* pBuffers[SOUND_COUNT];
};

uint16_t SoundSystem::wInstances = 0;
SoundDevice* SoundSystem::pDevice = nullptr;
uint8_t SoundSystem::bEffectLoaded[SOUND_COUNT] = {};

SoundSystem* pSoundSystem = nullptr;

SoundSystem::SoundSystem()
{
    ++wInstances;
    if (wInstances == 1) {
        // Opening is the only step that can fail: the mixer's device belongs
        // to no window, so there is no cooperation level to set and
        // "Couldn't init DirectSound Cooperative level!" never shows.
        pDevice = OpenSoundDevice(MIX_CHANNELS);
        if (!pDevice)
            ShowSoundError("Couldn't init DirectSound");
    }
    for (int i = 0; i < SOUND_COUNT; ++i) {
        pBuffers[i] = nullptr;
        bEffectLoaded[i] = 0;
    }
}

void SoundSystem::LoadEffect(const char* szPath, int nIndex)
{
    std::vector<uint8_t> data;
    if (!ReadWholeFile(szPath, &data)) {
        char szTitle[256];
        snprintf(szTitle, sizeof szTitle, "Couldn't open WAV file %s!", szPath);
        ShowSoundError(szTitle);
        return;
    }
    if (!pDevice)
        return;
    WaveFile wave;
    PcmFormat pcm;
    if (!ParseWaveFile(data.data(), data.size(), &wave) || !DescribeWaveSamples(wave.format, &pcm))
        return;
    std::vector<uint8_t> samples;
    if (!ConvertSamplesForDevice(pDevice, pcm, wave.pSamples, wave.nSampleBytes, &samples))
        return;
    pBuffers[nIndex] = CreateSoundBuffer(std::move(samples));
}

void SoundSystem::Play(int nIndex)
{
    if (!bEffectLoaded[nIndex]) {
        LoadEffect(SoundTable[nIndex], nIndex);
        bEffectLoaded[nIndex] = 1;
    }
    if (pBuffers[nIndex])
        PlaySoundBuffer(pBuffers[nIndex], nIndex);
}

void SoundSystem::StopAll()
{
    for (int i = 0; i < SOUND_COUNT; ++i) {
        if (bEffectLoaded[i] && pBuffers[i])
            StopSoundChannel(i);
    }
}

}  // namespace

bool InitSound()
{
    SoundSystem* pSystem = new (std::nothrow) SoundSystem;
    if (!pSystem)
        return false;
    pSoundSystem = pSystem;
    return true;
}

void PlayEffect(uint8_t bId)
{
    if (bId < 1 || bId > SOUND_COUNT || !pSoundSystem)
        return;
    pSoundSystem->Play(bId - 1);
}

void StopEffects()
{
    if (pSoundSystem)
        pSoundSystem->StopAll();
}

SoundDevice* GetSoundDevice()
{
    return SoundSystem::pDevice;
}

void ShowSoundError(const char* szTitle)
{
    ShowModalMessage(szTitle, "Game Failed.");
}
