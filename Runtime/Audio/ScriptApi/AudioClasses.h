// The script-facing audio classes: `VeltoEngine.AudioClip` with its two callbacks for script-fed clips,
// `VeltoEngine.AudioSource`, `VeltoEngine.AudioListener` and `VeltoEngine.AudioLowPassFilter`. Every
// member forwards to its internal call.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/Component.h"

namespace api
{
// Fills the samples of a script-fed clip.
using PCMReaderCallback = zx::Callback<void(zx::Ref<zx::Array<float>>)>;
// Told the new sample position of a script-fed clip.
using PCMSetPositionCallback = zx::Callback<void(int32_t)>;

class AudioClip : public Object
{
public:
    static void Describe(zx::ClassBuilder<AudioClip>& b);
    void Ctor()
    {
        m_PCMReaderCallback = nullptr;
        m_PCMSetPositionCallback = nullptr;
    }
    float get_length();
    // Entry points of the native script-fed clip: each invokes its callback when one is set.
    void InvokePCMReaderCallback_Internal(zx::Ref<zx::Array<float>> data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    zx::Ref<PCMReaderCallback> m_PCMReaderCallback;
    zx::Ref<PCMSetPositionCallback> m_PCMSetPositionCallback;
};

class AudioSource : public Behaviour
{
public:
    static void Describe(zx::ClassBuilder<AudioSource>& b);
    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    zx::Ref<AudioClip> get_clip();
    void set_clip(zx::Ref<AudioClip> value);
    // The delay counts samples at 44100 Hz; any delay but 0 is deprecated.
    void Play(uint64_t delay);
    void Play() { Play(0); }
    void Stop();
    void PlayOneShot(zx::Ref<AudioClip> clip, float volumeScale);
    void PlayOneShot(zx::Ref<AudioClip> clip) { PlayOneShot(clip, 1.0f); }
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    void set_priority(int32_t value);
};

// The ear of the scene; scripts find, add and switch it as a component.
class AudioListener : public Behaviour
{
public:
    static void Describe(zx::ClassBuilder<AudioListener>&) {}
};

class AudioLowPassFilter : public Behaviour
{
public:
    static void Describe(zx::ClassBuilder<AudioLowPassFilter>& b);
    void set_cutoffFrequency(float value);
    // The script member keeps this spelling.
    void set_lowpassResonaceQ(float value);
};

void RegisterScriptClasses_Audio();
} // namespace api
