// The script-facing audio classes: stubs of their internal calls and their registration.
#include "Runtime/Audio/ScriptApi/AudioClasses.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Bridges the script-side audio classes and the engine: wrapper methods forward to engine
// functions, and the Describe methods publish the members under their script names. Each wrapper
// takes a ScriptCall built from a full signature, casts it to a function pointer type and calls it
// with `this` as the first argument. The compiler can't compare the signature text with the cast,
// so a change to one must be made in the other by hand. RegisterScriptClasses_Audio then registers
// the classes by name.
ScriptCall s_ClipLength("VeltoEngine.AudioClip::get_length()");
ScriptCall s_GetVolume("VeltoEngine.AudioSource::get_volume()");
ScriptCall s_SetVolume("VeltoEngine.AudioSource::set_volume(System.Single)");
ScriptCall s_GetPitch("VeltoEngine.AudioSource::get_pitch()");
ScriptCall s_SetPitch("VeltoEngine.AudioSource::set_pitch(System.Single)");
ScriptCall s_GetClip("VeltoEngine.AudioSource::get_clip()");
ScriptCall s_SetClip("VeltoEngine.AudioSource::set_clip(VeltoEngine.AudioClip)");
ScriptCall s_Play("VeltoEngine.AudioSource::Play(System.UInt64)");
ScriptCall s_Stop("VeltoEngine.AudioSource::Stop()");
ScriptCall s_PlayOneShot("VeltoEngine.AudioSource::PlayOneShot(VeltoEngine.AudioClip,System.Single)");
ScriptCall s_SetLoop("VeltoEngine.AudioSource::set_loop(System.Boolean)");
ScriptCall s_SetPlayOnAwake("VeltoEngine.AudioSource::set_playOnAwake(System.Boolean)");
ScriptCall s_SetPriority("VeltoEngine.AudioSource::set_priority(System.Int32)");
ScriptCall s_SetCutoff("VeltoEngine.AudioLowPassFilter::set_cutoffFrequency(System.Single)");
ScriptCall s_SetResonance("VeltoEngine.AudioLowPassFilter::set_lowpassResonaceQ(System.Single)");
} // namespace

float AudioClip::get_length()
{
    // System.Single is a 32-bit float, hence the float in the cast. Another return type would
    // still compile but would misread the result.
    return s_ClipLength.Get<float (*)(zx::Object*)>()(this);
}

void AudioClip::InvokePCMReaderCallback_Internal(zx::Ref<zx::Array<float>> data)
{
    // The callback is optional; without one the call returns and leaves `data` as the caller
    // passed it.
    if (m_PCMReaderCallback)
        m_PCMReaderCallback->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (m_PCMSetPositionCallback)
        m_PCMSetPositionCallback->Invoke(position);
}

void AudioClip::Describe(zx::ClassBuilder<AudioClip>& b)
{
    b.Field("m_PCMReaderCallback", &AudioClip::m_PCMReaderCallback);
    b.Field("m_PCMSetPositionCallback", &AudioClip::m_PCMSetPositionCallback);
    // Instance constructors go by the name ".ctor" in .NET metadata, so the constructor is bound
    // under that name rather than the class name.
    b.Method<&AudioClip::Ctor>(".ctor");
    b.Method<&AudioClip::get_length>("get_length");
    b.Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal");
    b.Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal");
}

float AudioSource::get_volume()
{
    return s_GetVolume.Get<float (*)(zx::Object*)>()(this);
}

void AudioSource::set_volume(float value)
{
    s_SetVolume.Get<void (*)(zx::Object*, float)>()(this, value);
}

float AudioSource::get_pitch()
{
    return s_GetPitch.Get<float (*)(zx::Object*)>()(this);
}

void AudioSource::set_pitch(float value)
{
    s_SetPitch.Get<void (*)(zx::Object*, float)>()(this, value);
}

zx::Ref<AudioClip> AudioSource::get_clip()
{
    // The engine call yields an untyped object pointer; RefFrom turns it into the typed reference
    // that callers expect.
    return RefFrom<AudioClip>(s_GetClip.Get<zx::Object* (*)(zx::Object*)>()(this));
}

void AudioSource::set_clip(zx::Ref<AudioClip> value)
{
    // Engine functions take plain object pointers, so the reference is unwrapped here instead of
    // being passed as a zx::Ref.
    s_SetClip.Get<void (*)(zx::Object*, zx::Object*)>()(this, value.GetObject());
}

void AudioSource::Play(uint64_t delay)
{
    // Unlike the engine component's Play, which takes a double and gives negative values a
    // meaning, this delay is unsigned to match System.UInt64. A negative argument would wrap: -1
    // arrives as 18446744073709551615.
    s_Play.Get<void (*)(zx::Object*, uint64_t)>()(this, delay);
}

void AudioSource::Stop()
{
    s_Stop.Get<void (*)(zx::Object*)>()(this);
}

void AudioSource::PlayOneShot(zx::Ref<AudioClip> clip, float volumeScale)
{
    // The argument order follows the signature after the leading object: clip first, then scale.
    s_PlayOneShot.Get<void (*)(zx::Object*, zx::Object*, float)>()(this, clip.GetObject(), volumeScale);
}

void AudioSource::set_loop(bool value)
{
    s_SetLoop.Get<void (*)(zx::Object*, bool)>()(this, value);
}

void AudioSource::set_playOnAwake(bool value)
{
    s_SetPlayOnAwake.Get<void (*)(zx::Object*, bool)>()(this, value);
}

void AudioSource::set_priority(int32_t value)
{
    s_SetPriority.Get<void (*)(zx::Object*, int32_t)>()(this, value);
}

void AudioSource::Describe(zx::ClassBuilder<AudioSource>& b)
{
    using C = zx::Ref<AudioClip>;
    b.Method<&AudioSource::get_volume>("get_volume");
    b.Method<&AudioSource::set_volume>("set_volume");
    b.Method<&AudioSource::get_pitch>("get_pitch");
    b.Method<&AudioSource::set_pitch>("set_pitch");
    b.Method<&AudioSource::get_clip>("get_clip");
    b.Method<&AudioSource::set_clip>("set_clip");
    // Play is overloaded, so its bare address is ambiguous as a template argument; the cast
    // selects one overload. Both are bound under the same script name and differ only in their
    // parameters.
    b.Method<static_cast<void (AudioSource::*)(uint64_t)>(&AudioSource::Play)>("Play");
    b.Method<static_cast<void (AudioSource::*)()>(&AudioSource::Play)>("Play");
    b.Method<&AudioSource::Stop>("Stop");
    // The same cast is needed for the two PlayOneShot overloads, with and without a volume scale.
    b.Method<static_cast<void (AudioSource::*)(C, float)>(&AudioSource::PlayOneShot)>("PlayOneShot");
    b.Method<static_cast<void (AudioSource::*)(C)>(&AudioSource::PlayOneShot)>("PlayOneShot");
    b.Method<&AudioSource::set_loop>("set_loop");
    b.Method<&AudioSource::set_playOnAwake>("set_playOnAwake");
    b.Method<&AudioSource::set_priority>("set_priority");
}

void AudioLowPassFilter::set_cutoffFrequency(float value)
{
    s_SetCutoff.Get<void (*)(zx::Object*, float)>()(this, value);
}

void AudioLowPassFilter::set_lowpassResonaceQ(float value)
{
    s_SetResonance.Get<void (*)(zx::Object*, float)>()(this, value);
}

void AudioLowPassFilter::Describe(zx::ClassBuilder<AudioLowPassFilter>& b)
{
    b.Method<&AudioLowPassFilter::set_cutoffFrequency>("set_cutoffFrequency");
    // The bound name uses the same spelling as the setter in the signature above; keep them
    // identical when editing either.
    b.Method<&AudioLowPassFilter::set_lowpassResonaceQ>("set_lowpassResonaceQ");
}

void RegisterScriptClasses_Audio()
{
    // AudioClip is registered with Object, while the other three, which are components, are
    // registered with Behaviour.
    zx::RegisterClass<AudioClip, Object>(zx::kEngineImageName, kEngineNamespace, "AudioClip");
    zx::RegisterClass<AudioSource, Behaviour>(zx::kEngineImageName, kEngineNamespace, "AudioSource");
    // The listener is registered too, although none of the calls above belong to it.
    zx::RegisterClass<AudioListener, Behaviour>(zx::kEngineImageName, kEngineNamespace, "AudioListener");
    zx::RegisterClass<AudioLowPassFilter, Behaviour>(zx::kEngineImageName, kEngineNamespace, "AudioLowPassFilter");
}
} // namespace api
