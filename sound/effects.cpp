#include "sound/effects.h"

#include <cstdio>
#include <new>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/files.h"
#include "platform/window.h"
#include "sound/wave_file.h"

namespace {

const int EFFECT_COUNT = 53;
// One mixer channel per sound, so that a sound restarts rather than
// doubling; the clip sound track has the channel after them.
const int MIX_CHANNELS = EFFECT_COUNT + 1;
static_assert(CLIP_SOUND_CHANNEL == EFFECT_COUNT);

const char* const SoundTable[EFFECT_COUNT] = {
    "sounds\\teletype.wav",      "sounds\\InCorrect.wav",
    "sounds\\InCorrect2.wav",    "sounds\\InCorrect3.wav",
    "sounds\\InCorrect4.wav",    "sounds\\Button.wav",
    "sounds\\AnimationSpin.wav", "sounds\\ExtraLifeAnim.wav",
    "sounds\\Timer.wav",         "sounds\\TimerUp.wav",
    "sounds\\AddPoints.wav",     "sounds\\Correct.wav",
    "sounds\\Correct2.wav",      "sounds\\Correct3.wav",
    "sounds\\Correct4.wav",      "sounds\\SmallPoints.wav",
    "sounds\\BigPoints.wav",     "sounds\\CashWinplan.wav",
    "sounds\\DoubleOrQuits.wav", "sounds\\ExtraReveal.wav",
    "sounds\\TrueOrFalse.wav",   "sounds\\LosePoints.wav",
    "sounds\\Bell.wav",          "sounds\\YourOut.wav",
    "sounds\\Whistle.wav",       "sounds\\LeftUn.wav",
    "sounds\\RightUn.wav",       "sounds\\Bloop.wav",
    "sounds\\GridStop.wav",      "sounds\\QuestionPop.wav",
    "sounds\\glass.wav",         "sounds\\GlassDown.wav",
    "sounds\\burp.wav",          "sounds\\ah.wav",
    "sounds\\smacky.wav",        "sounds\\Gulp.wav",
    "sounds\\hohohoho.wav",      "sounds\\shhhh.wav",
    "sounds\\Toilet1.wav",       "sounds\\Toilet2.wav",
    "sounds\\Toilet3.wav",       "sounds\\Toilet4.wav",
    "sounds\\Toilet5.wav",       "sounds\\GameOverChalkWrite.wav",
    "sounds\\WinChalkWrite.wav", "sounds\\Strain.wav",
    "sounds\\Heave.wav",         "sounds\\Fall.wav",
    "sounds\\Fall2.wav",         "sounds\\Fall3.wav",
    "sounds\\Press.wav",         "sounds\\Thump.wav",
    "sounds\\Bike.wav",
};

class SoundSystem
{
public:
    SoundSystem();

    void LoadEffect(const char* szPath, int nIndex);
    void Play(int nIndex);
    void StopAll();

    static uint16_t wInstances;
    static SoundDevice* pDevice;
    static uint8_t bEffectLoaded[EFFECT_COUNT];

private:
    SoundBuffer* pBuffers[EFFECT_COUNT];
};

uint16_t SoundSystem::wInstances = 0;
SoundDevice* SoundSystem::pDevice = nullptr;
uint8_t SoundSystem::bEffectLoaded[EFFECT_COUNT] = {};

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
    for (int i = 0; i < EFFECT_COUNT; ++i) {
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
    for (int i = 0; i < EFFECT_COUNT; ++i) {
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
    if (bId < 1 || bId > EFFECT_COUNT || !pSoundSystem)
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
