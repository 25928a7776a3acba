// Shared by the audio module tests: an audio manager started on the kit's capture output (mixed by
// hand, no thread), sounds made from generated PCM, and reads of unit parameters.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Support/ScopedEnvironment.h"

namespace audiotest
{
// Sets VELTO_AUDIO_OUTPUT for its lifetime; the kit reads it when a system is created.
class ScopedAudioOutput : testsupport::ScopedEnvironmentVariable
{
public:
    explicit ScopedAudioOutput(const char* output) : ScopedEnvironmentVariable("VELTO_AUDIO_OUTPUT", output) {}
};

inline float Parameter(FMOD::DSP* dsp, int index)
{
    float value = -1.0f;
    dsp->getParameter(index, &value, nullptr, 0);
    return value;
}

inline bool Bypassed(FMOD::DSP* dsp)
{
    bool bypass = false;
    dsp->getBypass(&bypass);
    return bypass;
}

// A 2D sound over interleaved float PCM at 44.1 kHz.
inline FMOD::Sound* MakePcmSound(FMOD::System* system, const std::vector<float>& pcm, int channels)
{
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(pcm.size() * sizeof(float));
    info.numchannels = channels;
    info.defaultfrequency = audiokit_test::kRate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_OK, system->createSound(reinterpret_cast<const char*>(pcm.data()),
                                           FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_2D, &info, &sound));
    return sound;
}

inline std::vector<float> RenderCapture(FMOD::System* system, unsigned frames)
{
    std::vector<float> out(size_t(frames) * 2);
    EXPECT_EQ(FMOD_OK, system->renderCapture(out.data(), frames));
    return out;
}

// Puts an audio manager in slot 3 (emptying the other slots when asked) and starts it on the capture
// output.
inline AudioManager* StartCaptureManager(AudioManager* manager, bool clearOtherSlots = true)
{
    for (int slot = 0; clearOtherSlots && slot < kManagerCount; ++slot)
        SetManagerPtrInContext(slot, nullptr);
    manager->Reset();
    SetManagerPtrInContext(kAudioManager, manager);
    ScopedAudioOutput capture("capture");
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return manager;
}
} // namespace audiotest
