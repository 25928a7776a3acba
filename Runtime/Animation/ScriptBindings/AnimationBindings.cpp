// Native bindings of the script-facing animation classes: the legacy animation component and its states,
// float curves built from script keys, and script-made or delivered animation event records.
#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Carries out the internal calls of script curves, the legacy Animation component, its states and
// animation events. Each function reaches the native object through the script handle, does its
// work there and converts the result to a script string, a wrapper object or a plain number.
// Curves and events created here live in kMemAnimation with their address kept in the handle, and
// the matching Cleanup or Destroy frees them and clears that address. Event properties go through
// EventOf, which raises a script exception when the handle has no record.
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<AnimationCurveTpl<float>>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Animation>>);
// SetKeys reads the elements of the script array directly as native keys with this stride, so a
// difference in size would misread every key after the first.
static_assert(sizeof(KeyframeTpl<float>) == 16, "script keys are laid out like native float keys");

namespace
{
using AnimationSelf = ReadOnlyScriptingObjectOfType<Animation>;
using StateSelf = ScriptingObjectWithIntPtrField<AnimationState>;
using CurveSelf = ScriptingObjectWithIntPtrField<AnimationCurveTpl<float>>;
using EventSelf = ScriptingObjectWithIntPtrField<AnimationEvent>;

// ---- AnimationCurve ----

void AnimationCurve_CUSTOM_SetKeys(AnimationCurveTpl<float>& curve, ScriptingArrayPtr keys)
{
    // A null array counts as no keys, which empties the curve instead of leaving the old keys in
    // place.
    const size_t count = keys ? static_cast<size_t>(scripting_array_length(keys)) : 0;
    std::vector<KeyframeTpl<float>>& stored = curve.GetKeysForWriting();
    stored.resize(count);
    for (size_t i = 0; i < count; ++i)
        stored[i] = *static_cast<const KeyframeTpl<float>*>(
            scripting_array_element_ptr(keys, static_cast<int>(i), sizeof(KeyframeTpl<float>)));
    // The sort is stable, so keys with equal times keep the order the script gave them: time and
    // value pairs (2, 10), (1, 20), (1, 30) become (1, 20), (1, 30), (2, 10).
    std::stable_sort(stored.begin(), stored.end(),
                     [](const KeyframeTpl<float>& a, const KeyframeTpl<float>& b) { return a.time < b.time; });
    // The keys were changed through a direct reference, so the curve has to be told. This must
    // come after the last write and the sort, or a later Evaluate could use what was cached for
    // the old keys.
    curve.InvalidateCache();
}

void AnimationCurve_CUSTOM_Init(CurveSelf self, ScriptingArrayPtr keys)
{
    AnimationCurveTpl<float>* curve = VELTO_NEW(AnimationCurveTpl<float>, kMemAnimation)();
    curve->SetPreInfinity(kCurveWrapClamp);
    curve->SetPostInfinity(kCurveWrapClamp);
    // Ownership passes to the handle here. Whatever pointer it held is overwritten and not freed,
    // so Init must run on a handle that has no curve.
    self.SetPtr(curve);
    if (keys)
        AnimationCurve_CUSTOM_SetKeys(*curve, keys);
}

float AnimationCurve_CUSTOM_Evaluate(CurveSelf self, float time)
{
    return self.GetReference().Evaluate(time);
}

void AnimationCurve_CUSTOM_Cleanup(CurveSelf self)
{
    // An empty handle is a normal case: the script finalizer also calls Cleanup, possibly after a
    // script has already done so.
    AnimationCurveTpl<float>* curve = self.GetPtr();
    if (!curve)
        return;
    VELTO_DELETE(curve, kMemAnimation);
    // Without this a second Cleanup would delete the same curve again.
    self.SetPtr(nullptr);
}

// ---- Animation ----

ScriptingBool Animation_CUSTOM_Play(AnimationSelf self, ICallString animation, int32_t mode)
{
    // The native result is turned into exactly 1 or 0 for the script side; the mode is passed on
    // as the integer it arrived as.
    return self->Play(animation.AsUTF8(), mode) ? 1 : 0;
}

ScriptingBool Animation_CUSTOM_PlayDefaultAnimation(AnimationSelf self, int32_t mode)
{
    // Uses the overload without a name, which leaves the choice of clip to the component.
    return self->Play(mode) ? 1 : 0;
}

ScriptingBool Animation_CUSTOM_IsPlaying(AnimationSelf self, ICallString name)
{
    return self->IsPlaying(name.AsUTF8()) ? 1 : 0;
}

ScriptingBool Animation_Get_Custom_PropIsPlaying(AnimationSelf self)
{
    return self->IsPlaying() ? 1 : 0;
}

void Animation_CUSTOM_INTERNAL_CALL_Sample(AnimationSelf self)
{
    self->Sample();
}

int32_t Animation_CUSTOM_GetStateCount(AnimationSelf self)
{
    return self->GetStateCount();
}

ScriptingObjectPtr Animation_CUSTOM_GetStateAtIndex(AnimationSelf self, int32_t index)
{
    Animation& animation = *self;
    // Valid indices run from 0 to the count less one: with three states, 2 is the last one
    // accepted, while 3 and -1 raise. The lines below rely on the raise not returning, since they
    // index without a further check and the cast would turn -1 into a huge position.
    if (index < 0 || index >= animation.GetStateCount())
        Scripting::RaiseMonoException("Animation State out of bounds!");
    AnimationState* state = animation.GetStates()[static_cast<size_t>(index)];
    return Scripting::TrackedReferenceBaseToScriptingObjectImpl(state, GetMonoManager().GetCommonClasses().animationState);
}

// ---- AnimationState ----

float AnimationState_Get_Custom_PropTime(StateSelf self) { return static_cast<float>(self.GetReference().GetTime()); }
// Takes the float as it is. The getter above narrows the native time to float, so a script may
// read a less precise value than the state holds.
void AnimationState_Set_Custom_PropTime(StateSelf self, float value) { self.GetReference().SetTime(value); }
float AnimationState_Get_Custom_PropSpeed(StateSelf self) { return self.GetReference().GetSpeed(); }
void AnimationState_Set_Custom_PropSpeed(StateSelf self, float value) { self.GetReference().SetSpeed(value); }
float AnimationState_Get_Custom_PropLength(StateSelf self) { return self.GetReference().GetLength(); }
ScriptingStringPtr AnimationState_Get_Custom_PropName(StateSelf self)
{
    return scripting_string_new(self.GetReference().GetName());
}

// ---- AnimationEvent ----

AnimationEvent& EventOf(EventSelf self)
{
    // The pointer is null once Destroy has cleared it, and the script then gets an exception in
    // place of a read through null. Every property below relies on this check and makes none of
    // its own.
    AnimationEvent* event = self.GetPtr();
    if (!event)
        Scripting::RaiseNullException("Animation Event is out of scope");
    return *event;
}

void AnimationEvent_CUSTOM_Create(EventSelf self)
{
    // Replaces the handle's pointer without freeing an earlier record, so the handle must not own
    // one yet.
    self.SetPtr(VELTO_NEW(AnimationEvent, kMemAnimation)());
}

void AnimationEvent_CUSTOM_Destroy(EventSelf self)
{
    // Frees whatever record the handle points at without asking who owns it. The caller has to
    // make sure that the handle owns its record, because one delivered by a clip belongs to the
    // clip.
    AnimationEvent* event = self.GetPtr();
    if (!event)
        return;
    VELTO_DELETE(event, kMemAnimation);
    // Later property calls now raise through EventOf instead of touching freed memory, and a
    // second Destroy returns early.
    self.SetPtr(nullptr);
}

ScriptingStringPtr AnimationEvent_Get_Custom_PropData(EventSelf self) { return scripting_string_new(EventOf(self).data); }
void AnimationEvent_Set_Custom_PropData(EventSelf self, ICallString value) { EventOf(self).data = value.AsUTF8(); }
ScriptingStringPtr AnimationEvent_Get_Custom_PropStringParameter(EventSelf self)
{
    // Reads the same native field as the data property, so a string set through either name is
    // returned by both.
    return scripting_string_new(EventOf(self).data);
}
void AnimationEvent_Set_Custom_PropStringParameter(EventSelf self, ICallString value)
{
    EventOf(self).data = value.AsUTF8();
}
float AnimationEvent_Get_Custom_PropFloatParameter(EventSelf self) { return EventOf(self).floatParameter; }
void AnimationEvent_Set_Custom_PropFloatParameter(EventSelf self, float value) { EventOf(self).floatParameter = value; }
int32_t AnimationEvent_Get_Custom_PropIntParameter(EventSelf self) { return EventOf(self).intParameter; }
void AnimationEvent_Set_Custom_PropIntParameter(EventSelf self, int32_t value) { EventOf(self).intParameter = value; }

ScriptingObjectPtr AnimationEvent_Get_Custom_PropObjectReferenceParameter(EventSelf self)
{
    // The record keeps a reference that is resolved on every read, not a fixed address.
    return Scripting::ScriptingWrapperFor(EventOf(self).objectReferenceParameter.Resolve());
}

void AnimationEvent_Set_Custom_PropObjectReferenceParameter(EventSelf self, ScriptingObjectOfType<Object> value)
{
    AnimationEvent& event = EventOf(self);
    // Only the instance identifier is taken from the script object, so the record holds no pointer
    // to the script object itself.
    event.objectReferenceParameter = PPtr<Object>::FromInstanceID(value.GetInstanceID());
}

ScriptingStringPtr AnimationEvent_Get_Custom_PropFunctionName(EventSelf self)
{
    return scripting_string_new(EventOf(self).functionName);
}
void AnimationEvent_Set_Custom_PropFunctionName(EventSelf self, ICallString value)
{
    EventOf(self).functionName = value.AsUTF8();
}
float AnimationEvent_Get_Custom_PropTime(EventSelf self) { return EventOf(self).time; }
void AnimationEvent_Set_Custom_PropTime(EventSelf self, float value) { EventOf(self).time = value; }
// The options cross the boundary as a plain integer, though the script property has an enumeration
// type; neither accessor checks the range.
int32_t AnimationEvent_Get_Custom_PropMessageOptions(EventSelf self) { return EventOf(self).messageOptions; }
void AnimationEvent_Set_Custom_PropMessageOptions(EventSelf self, int32_t value) { EventOf(self).messageOptions = value; }

ScriptingObjectPtr AnimationEvent_Get_Custom_PropAnimationState(EventSelf self)
{
    AnimationState* state = EventOf(self).stateSender;
    if (state == nullptr)
        return nullptr;
    // Wrapped with the same class as in GetStateAtIndex, so scripts get the same type of object
    // from both routes.
    return Scripting::TrackedReferenceBaseToScriptingObjectImpl(state, GetMonoManager().GetCommonClasses().animationState);
}
} // namespace

// Expands the list of calls into registrations. It has to stand after the functions and in this
// source file, because they sit in an unnamed namespace and cannot be named from elsewhere.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Animation/ScriptBindings/AnimationInternalCalls.inc"
#undef INTERNAL_CALL
