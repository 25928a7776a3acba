// The script Keyframe, AnimationCurve and AnimationEvent: stubs of their internal calls and the
// registration of the animation module's script classes.
#include "Runtime/Animation/ScriptApi/AnimationCurve.h"

#include "Runtime/Animation/ScriptApi/Animation.h"
#include "Runtime/Animation/ScriptApi/AnimationEvent.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using EventStr = zx::String*;
using EventSelfRef = zx::Object*;

// The curve's internal calls, named by managed signature. The brackets after Keyframe mark an
// array parameter, which the stub passes as a plain object pointer.
ScriptCall s_CurveInit("VeltoEngine.AnimationCurve::Init(VeltoEngine.Keyframe[])");
ScriptCall s_CurveEvaluate("VeltoEngine.AnimationCurve::Evaluate(System.Single)");
ScriptCall s_CurveCleanup("VeltoEngine.AnimationCurve::Cleanup()");

// The event's calls come as getter and setter pairs, apart from Create, Destroy and the animation
// state, which has a getter only. Enums and object references appear under their managed types
// although the stubs pass them as integers and pointers.
ScriptCall s_EventCreate("VeltoEngine.AnimationEvent::Create()");
ScriptCall s_EventDestroy("VeltoEngine.AnimationEvent::Destroy()");
ScriptCall s_EventGetData("VeltoEngine.AnimationEvent::get_data()");
ScriptCall s_EventSetData("VeltoEngine.AnimationEvent::set_data(System.String)");
ScriptCall s_EventGetString("VeltoEngine.AnimationEvent::get_stringParameter()");
ScriptCall s_EventSetString("VeltoEngine.AnimationEvent::set_stringParameter(System.String)");
ScriptCall s_EventGetFloat("VeltoEngine.AnimationEvent::get_floatParameter()");
ScriptCall s_EventSetFloat("VeltoEngine.AnimationEvent::set_floatParameter(System.Single)");
ScriptCall s_EventGetInt("VeltoEngine.AnimationEvent::get_intParameter()");
ScriptCall s_EventSetInt("VeltoEngine.AnimationEvent::set_intParameter(System.Int32)");
ScriptCall s_EventGetObject("VeltoEngine.AnimationEvent::get_objectReferenceParameter()");
ScriptCall s_EventSetObject("VeltoEngine.AnimationEvent::set_objectReferenceParameter(VeltoEngine.Object)");
ScriptCall s_EventGetFunction("VeltoEngine.AnimationEvent::get_functionName()");
ScriptCall s_EventSetFunction("VeltoEngine.AnimationEvent::set_functionName(System.String)");
ScriptCall s_EventGetTime("VeltoEngine.AnimationEvent::get_time()");
ScriptCall s_EventSetTime("VeltoEngine.AnimationEvent::set_time(System.Single)");
ScriptCall s_EventGetOptions("VeltoEngine.AnimationEvent::get_messageOptions()");
ScriptCall s_EventSetOptions("VeltoEngine.AnimationEvent::set_messageOptions(VeltoEngine.SendMessageOptions)");
ScriptCall s_EventGetState("VeltoEngine.AnimationEvent::get_animationState()");

// Shared by the string getters: it makes the call for the given object and wraps the raw string
// pointer in a Ref. The call must have the signature of a string getter, since the cast is not
// checked.
zx::Ref<zx::String> EventStringOf(ScriptCall& call, zx::Object* self)
{
    return zx::Ref<zx::String>(call.Get<EventStr (*)(EventSelfRef)>()(self));
}
} // namespace

// ---- AnimationCurve ----

void AnimationCurve::Init(zx::Ref<zx::Array<Keyframe>> keys)
{
    // The key array is handed over whole and its contents are not looked at here, so neither the
    // order nor the number of keys is checked on this side.
    s_CurveInit.Get<void (*)(EventSelfRef, zx::Object*)>()(this, keys.GetObject());
}

float AnimationCurve::Evaluate(float time)
{
    // The time is passed through unclamped; what lies before the first or after the last key is
    // decided by the internal call.
    return s_CurveEvaluate.Get<float (*)(EventSelfRef, float)>()(this, time);
}

void AnimationCurve::Cleanup()
{
    // The counterpart of Init. It is described as private below, so scripts cannot release the
    // curve's data while still holding the curve.
    s_CurveCleanup.Get<void (*)(EventSelfRef)>()(this);
}

void AnimationCurve::Describe(zx::ClassBuilder<AnimationCurve>& b)
{
    b.Sealed();
    b.Field("m_Ptr", &AnimationCurve::m_Ptr);
    using Keys = zx::Ref<zx::Array<Keyframe>>;
    // The cast picks the constructor that takes keys. The ParamArray attribute on parameter 0 lets
    // script code list keyframes one after another instead of building an array.
    b.Method<static_cast<void (AnimationCurve::*)(Keys)>(&AnimationCurve::Ctor)>(".ctor")
        .ParamAttribute<ParamArrayAttribute>(0);
    // The constructor without keys is a separate overload under the same managed name.
    b.Method<static_cast<void (AnimationCurve::*)()>(&AnimationCurve::Ctor)>(".ctor");
    b.Method<&AnimationCurve::Init>("Init").Private().Attribute<WrapperlessIcall>();
    b.Method<&AnimationCurve::Evaluate>("Evaluate").Attribute<WrapperlessIcall>();
    b.Method<&AnimationCurve::Cleanup>("Cleanup").Private().Attribute<WrapperlessIcall>();
    // The finalizer is registered through its own call rather than as a named method, so the
    // runtime runs it when the curve is collected.
    b.Finalizer<&AnimationCurve::Finalize>();
}

// ---- AnimationEvent ----

void AnimationEvent::Ctor()
{
    // The flag records that this object is responsible for its data. It is set before Create so
    // that the finalizer will release what Create makes.
    m_OwnsData = 1;
    Create();
}

void AnimationEvent::Finalize()
{
    // Data is destroyed only by an event that owns it. An event whose flag is 0 refers to data
    // held elsewhere, and destroying it here would pull it from under its holder.
    if (m_OwnsData != 0)
        Destroy();
}

// Create and Destroy form a pair, called from the constructor and the finalizer. Both act on the
// object itself and return nothing, so the result of Create is not visible here.
void AnimationEvent::Create() { s_EventCreate.Get<void (*)(EventSelfRef)>()(this); }
void AnimationEvent::Destroy() { s_EventDestroy.Get<void (*)(EventSelfRef)>()(this); }
// Goes through the get_data call while get_stringParameter uses its own, so the two names are
// separate entry points even though both carry a string.
zx::Ref<zx::String> AnimationEvent::get_data() { return EventStringOf(s_EventGetData, this); }
void AnimationEvent::set_data(zx::Ref<zx::String> value) { s_EventSetData.Get<void (*)(EventSelfRef, EventStr)>()(this, value.Get()); }
zx::Ref<zx::String> AnimationEvent::get_stringParameter() { return EventStringOf(s_EventGetString, this); }
void AnimationEvent::set_stringParameter(zx::Ref<zx::String> value)
{
    // Strings go out as raw pointers taken from the Ref, the reverse of the wrapping in
    // EventStringOf.
    s_EventSetString.Get<void (*)(EventSelfRef, EventStr)>()(this, value.Get());
}
float AnimationEvent::get_floatParameter() { return s_EventGetFloat.Get<float (*)(EventSelfRef)>()(this); }
void AnimationEvent::set_floatParameter(float value) { s_EventSetFloat.Get<void (*)(EventSelfRef, float)>()(this, value); }
int32_t AnimationEvent::get_intParameter() { return s_EventGetInt.Get<int32_t (*)(EventSelfRef)>()(this); }
void AnimationEvent::set_intParameter(int32_t value) { s_EventSetInt.Get<void (*)(EventSelfRef, int32_t)>()(this, value); }
zx::Ref<api::Object> AnimationEvent::get_objectReferenceParameter()
{
    // The returned object is untyped, and RefFrom gives it the type of the engine's Object class.
    return RefFrom<api::Object>(s_EventGetObject.Get<zx::Object* (*)(EventSelfRef)>()(this));
}
void AnimationEvent::set_objectReferenceParameter(zx::Ref<api::Object> value)
{
    // The reference is passed as an untyped object pointer; the declared parameter type is what
    // limits callers to engine objects.
    s_EventSetObject.Get<void (*)(EventSelfRef, zx::Object*)>()(this, value.GetObject());
}
// The function name is text only at this level: no check is made that a method of that name
// exists.
zx::Ref<zx::String> AnimationEvent::get_functionName() { return EventStringOf(s_EventGetFunction, this); }
void AnimationEvent::set_functionName(zx::Ref<zx::String> value)
{
    s_EventSetFunction.Get<void (*)(EventSelfRef, EventStr)>()(this, value.Get());
}
float AnimationEvent::get_time() { return s_EventGetTime.Get<float (*)(EventSelfRef)>()(this); }
void AnimationEvent::set_time(float value) { s_EventSetTime.Get<void (*)(EventSelfRef, float)>()(this, value); }
SendMessageOptions AnimationEvent::get_messageOptions()
{
    // The option travels as a 32-bit integer and is cast back without a check, so a number outside
    // the enum would come through as it is.
    return static_cast<SendMessageOptions>(s_EventGetOptions.Get<int32_t (*)(EventSelfRef)>()(this));
}
void AnimationEvent::set_messageOptions(SendMessageOptions value)
{
    // The reverse cast of the getter; the two must use the same integer type as the call's
    // signature.
    s_EventSetOptions.Get<void (*)(EventSelfRef, int32_t)>()(this, static_cast<int32_t>(value));
}
zx::Ref<AnimationState> AnimationEvent::get_animationState()
{
    // Read-only for scripts, as there is no matching setter. The result is a handle whose own
    // properties make further internal calls.
    return RefFrom<AnimationState>(s_EventGetState.Get<zx::Object* (*)(EventSelfRef)>()(this));
}

void AnimationEvent::Describe(zx::ClassBuilder<AnimationEvent>& b)
{
    b.Sealed();
    // m_Ptr carries an attribute that m_OwnsData does not, so the two entries are not
    // interchangeable.
    b.Field("m_Ptr", &AnimationEvent::m_Ptr).Attribute<NotRenamedAttribute>();
    b.Field("m_OwnsData", &AnimationEvent::m_OwnsData);
    // The constructor has a body of its own, so unlike the accessors it is not marked as an
    // internal call.
    b.Method<&AnimationEvent::Ctor>(".ctor");
    // Private to scripts: creating and destroying the data is left to the constructor and the
    // finalizer, which keeps the two calls paired.
    b.Method<&AnimationEvent::Create>("Create").Private().Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::Destroy>("Destroy").Private().Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::get_data>("get_data").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::set_data>("set_data").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::get_stringParameter>("get_stringParameter").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::set_stringParameter>("set_stringParameter").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::get_floatParameter>("get_floatParameter").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::set_floatParameter>("set_floatParameter").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::get_intParameter>("get_intParameter").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::set_intParameter>("set_intParameter").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::get_objectReferenceParameter>("get_objectReferenceParameter").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::set_objectReferenceParameter>("set_objectReferenceParameter").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::get_functionName>("get_functionName").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::set_functionName>("set_functionName").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::get_time>("get_time").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::set_time>("set_time").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::get_messageOptions>("get_messageOptions").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::set_messageOptions>("set_messageOptions").Attribute<WrapperlessIcall>();
    b.Method<&AnimationEvent::get_animationState>("get_animationState").Attribute<WrapperlessIcall>();
    // Finalize tests the ownership flag first, so it can be registered for all events, whether or
    // not they own their data.
    b.Finalizer<&AnimationEvent::Finalize>();
}

// The single entry point for these script classes. It also pulls in the animation component's
// classes, so they need no registration call of their own elsewhere.
void RegisterScriptClasses_Animation()
{
    const char* image = zx::kEngineImageName;
    // Keyframe is a value type, so the key array given to a curve holds the keys themselves rather
    // than references. Its fields are described here in place, under the names scripts see.
    zx::RegisterValueType<Keyframe>(image, kEngineNamespace, "Keyframe", [](zx::ClassBuilder<Keyframe>& b) {
        b.Field("m_Time", &Keyframe::m_Time);
        b.Field("m_Value", &Keyframe::m_Value);
        b.Field("m_InTangent", &Keyframe::m_InTangent);
        b.Field("m_OutTangent", &Keyframe::m_OutTangent);
    });
    zx::RegisterClass<AnimationCurve, zx::Object>(image, kEngineNamespace, "AnimationCurve");
    // Registers PlayMode, AnimationState, Animation and its enumerator. This runs before
    // AnimationEvent, whose get_animationState returns an AnimationState.
    RegisterAnimationComponentClasses();
    zx::RegisterClass<AnimationEvent, zx::Object>(image, kEngineNamespace, "AnimationEvent");
}
} // namespace api
