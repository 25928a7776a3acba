// Native bindings of the script-facing audio classes. A clip argument resolves with GetPtr, so null and a
// destroyed clip both mean "no clip".
#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

// Receives the calls scripts make on audio components and clips and passes them to the native
// objects. `self` arrives in a single-pointer wrapper, a property asserted here for one type, and
// dereferencing it yields the native object. Plain properties go straight through, while pitch is
// screened, a play delay is converted from samples to seconds and a clip argument may be empty.
// The include at the end expands the internal-call list with the registration macro, after the
// functions are defined.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<AudioSource>>);

namespace
{
using ClipArg = ReadOnlyScriptingObjectOfType<AudioClip>;
using SourceSelf = ReadOnlyScriptingObjectOfType<AudioSource>;
using LowPassSelf = ReadOnlyScriptingObjectOfType<AudioLowPassFilter>;

float AudioClip_Get_Custom_PropLength(ClipArg self)
{
    return self->GetLengthSec();
}

float AudioSource_Get_Custom_PropVolume(SourceSelf self)
{
    return self->GetVolume();
}

void AudioSource_Set_Custom_PropVolume(SourceSelf self, float value)
{
    self->SetVolume(value);
}

float AudioSource_Get_Custom_PropPitch(SourceSelf self)
{
    return self->GetPitch();
}

void AudioSource_Set_Custom_PropPitch(SourceSelf self, float value)
{
    AudioSource& source = *self;
    // Both checks must come before SetPitch, so an infinite or NaN value leaves the current pitch
    // as it was and only logs a warning.
    if (std::isinf(value))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", &source);
        return;
    }
    if (std::isnan(value))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", &source);
        return;
    }
    source.SetPitch(value);
}

ScriptingObjectPtr AudioSource_Get_Custom_PropClip(SourceSelf self)
{
    return Scripting::ScriptingWrapperFor(self->GetAudioClip());
}

void AudioSource_Set_Custom_PropClip(SourceSelf self, ClipArg clip)
{
    // A null pointer is passed on to SetAudioClip, whereas PlayOneShot drops the call.
    self->SetAudioClip(clip.GetPtr());
}

void AudioSource_CUSTOM_Play(SourceSelf self, uint64_t delay)
{
    AudioSource& source = *self;
    // The delay is converted to double before it is negated, because negating the unsigned value
    // would wrap. A delay of 22050 becomes -0.5. Play is called in either case; the warning does
    // not stop it.
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                            &source);
    // The delay counts samples at 44100 Hz; a negative time is a delay from now.
    source.Play(-double(delay) / 44100.0);
}

void AudioSource_CUSTOM_Stop(SourceSelf self)
{
    self->Stop(true);
}

void AudioSource_CUSTOM_PlayOneShot(SourceSelf self, ClipArg clip, float volumeScale)
{
    AudioSource& source = *self;
    if (AudioClip* native = clip.GetPtr())
        source.PlayOneShot(*native, volumeScale);
}

void AudioSource_Set_Custom_PropLoop(SourceSelf self, ScriptingBool value)
{
    self->SetLoop(value != 0);
}

void AudioSource_Set_Custom_PropPlayOnAwake(SourceSelf self, ScriptingBool value)
{
    self->SetPlayOnAwake(value != 0);
}

void AudioSource_Set_Custom_PropPriority(SourceSelf self, int value)
{
    self->SetPriority(value);
}

void AudioLowPassFilter_Set_Custom_PropCutoffFrequency(LowPassSelf self, float value)
{
    self->SetCutoffFrequency(value);
}

void AudioLowPassFilter_Set_Custom_PropLowpassResonaceQ(LowPassSelf self, float value)
{
    self->SetLowpassResonanceQ(value);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Audio/ScriptBindings/AudioInternalCalls.inc"
#undef INTERNAL_CALL
