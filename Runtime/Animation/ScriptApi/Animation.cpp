// The script Animation, its enumerator, AnimationState and PlayMode: stubs of their internal calls and
// their registration.
#include "Runtime/Animation/ScriptApi/Animation.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using AnimationStr = zx::String*;
using AnimationSelfRef = zx::Object*;

// Each entry names an internal call by its full managed signature. The function type given to Get
// at the call must agree with that text by hand: the object first, then the parameters in order,
// with PlayMode passed as a 32-bit integer.
ScriptCall s_AnimationPlay("VeltoEngine.Animation::Play(System.String,VeltoEngine.PlayMode)");
ScriptCall s_AnimationPlayDefault("VeltoEngine.Animation::PlayDefaultAnimation(VeltoEngine.PlayMode)");
ScriptCall s_AnimationIsPlayingName("VeltoEngine.Animation::IsPlaying(System.String)");
ScriptCall s_AnimationIsPlaying("VeltoEngine.Animation::get_isPlaying()");
ScriptCall s_AnimationSample("VeltoEngine.Animation::INTERNAL_CALL_Sample(VeltoEngine.Animation)");
ScriptCall s_AnimationStateCount("VeltoEngine.Animation::GetStateCount()");
ScriptCall s_AnimationStateAtIndex("VeltoEngine.Animation::GetStateAtIndex(System.Int32)");

// The same scheme for AnimationState. The property accessors appear under their managed get_ and
// set_ names, and System.Single is a C++ float.
ScriptCall s_StateGetTime("VeltoEngine.AnimationState::get_time()");
ScriptCall s_StateSetTime("VeltoEngine.AnimationState::set_time(System.Single)");
ScriptCall s_StateGetSpeed("VeltoEngine.AnimationState::get_speed()");
ScriptCall s_StateSetSpeed("VeltoEngine.AnimationState::set_speed(System.Single)");
ScriptCall s_StateGetLength("VeltoEngine.AnimationState::get_length()");
ScriptCall s_StateGetName("VeltoEngine.AnimationState::get_name()");
} // namespace

// ---- AnimationState ----

float AnimationState::get_time() { return s_StateGetTime.Get<float (*)(AnimationSelfRef)>()(this); }
// A setter passes the object and the value straight on; no range is checked on this side.
void AnimationState::set_time(float value) { s_StateSetTime.Get<void (*)(AnimationSelfRef, float)>()(this, value); }
float AnimationState::get_speed() { return s_StateGetSpeed.Get<float (*)(AnimationSelfRef)>()(this); }
void AnimationState::set_speed(float value) { s_StateSetSpeed.Get<void (*)(AnimationSelfRef, float)>()(this, value); }
float AnimationState::get_length() { return s_StateGetLength.Get<float (*)(AnimationSelfRef)>()(this); }
// The call returns a raw string pointer, which is wrapped in a Ref before it goes back to the
// caller.
zx::Ref<zx::String> AnimationState::get_name() { return zx::Ref<zx::String>(s_StateGetName.Get<AnimationStr (*)(AnimationSelfRef)>()(this)); }

// The strings are the names scripts see. They have to stay in step with the signatures above,
// since nothing at compile time ties the two together.
void AnimationState::Describe(zx::ClassBuilder<AnimationState>& b)
{
    b.Sealed();
    b.Method<&AnimationState::get_time>("get_time").Attribute<WrapperlessIcall>();
    b.Method<&AnimationState::set_time>("set_time").Attribute<WrapperlessIcall>();
    b.Method<&AnimationState::get_speed>("get_speed").Attribute<WrapperlessIcall>();
    b.Method<&AnimationState::set_speed>("set_speed").Attribute<WrapperlessIcall>();
    b.Method<&AnimationState::get_length>("get_length").Attribute<WrapperlessIcall>();
    b.Method<&AnimationState::get_name>("get_name").Attribute<WrapperlessIcall>();
}

// ---- Animation ----

bool Animation::Play(zx::Ref<zx::String> animation, PlayMode mode)
{
    // The named form hands over the raw string and the mode as a number. The overload that takes
    // only a name arrives here with StopSameLayer filled in.
    return s_AnimationPlay.Get<bool (*)(AnimationSelfRef, AnimationStr, int32_t)>()(this, animation.Get(), static_cast<int32_t>(mode));
}

// Both Play overloads without a clip name end here, so this call decides what playing the default
// means for them.
bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    return s_AnimationPlayDefault.Get<bool (*)(AnimationSelfRef, int32_t)>()(this, static_cast<int32_t>(mode));
}

// Asks about one animation by name, whereas get_isPlaying below takes no name and asks about the
// component as a whole.
bool Animation::IsPlaying(zx::Ref<zx::String> name) { return s_AnimationIsPlayingName.Get<bool (*)(AnimationSelfRef, AnimationStr)>()(this, name.Get()); }
bool Animation::get_isPlaying() { return s_AnimationIsPlaying.Get<bool (*)(AnimationSelfRef)>()(this); }
// The managed method is static, so the component arrives as an explicit parameter and is used in
// place of this. Sample() supplies it.
void Animation::INTERNAL_CALL_Sample(zx::Ref<Animation> self) { s_AnimationSample.Get<void (*)(AnimationSelfRef)>()(self.GetObject()); }
int32_t Animation::GetStateCount() { return s_AnimationStateCount.Get<int32_t (*)(AnimationSelfRef)>()(this); }

zx::Ref<AnimationState> Animation::GetStateAtIndex(int32_t index)
{
    // The call returns an untyped object, and RefFrom turns it into an AnimationState reference.
    // The index is passed on unchecked.
    return RefFrom<AnimationState>(s_AnimationStateAtIndex.Get<zx::Object* (*)(AnimationSelfRef, int32_t)>()(this, index));
}

zx::Ref<zx::IEnumerator> Animation::GetEnumerator()
{
    // A new enumerator per call gives each loop its own position, so nested loops over one
    // component do not disturb each other.
    return zx::New<Enumerator>(zx::Ref<Animation>(this));
}

void Animation::Enumerator::Describe(zx::ClassBuilder<Enumerator>& b)
{
    b.Implements<zx::IEnumerator>();
    // Both fields together are the whole state of a loop: the component visited and the index
    // reached.
    b.Field("m_Outer", &Enumerator::m_Outer);
    b.Field("m_CurrentIndex", &Enumerator::m_CurrentIndex);
    // ".ctor" is the runtime's name for a constructor, so the C++ method Ctor is published under
    // it.
    b.Method<&Enumerator::Ctor>(".ctor");
    b.Method<&Enumerator::MoveNext>("MoveNext");
    b.Method<&Enumerator::GetCurrent>("get_Current");
    b.Method<&Enumerator::Reset>("Reset");
}

void Animation::Describe(zx::ClassBuilder<Animation>& b)
{
    using S = zx::Ref<zx::String>;
    b.Implements<zx::IEnumerable>();
    // The four overloads share one managed name, and the casts pick which C++ overload each entry
    // means; a bare &Animation::Play would be ambiguous. Only the form with name and mode is an
    // internal call, the others being plain forwarding code.
    b.Method<static_cast<bool (Animation::*)()>(&Animation::Play)>("Play").Attribute<ExcludeFromDocsAttribute>();
    // The number is the parameter's position: 0 here, where the mode comes first, and 1 below,
    // where it follows the name.
    b.Method<static_cast<bool (Animation::*)(PlayMode)>(&Animation::Play)>("Play").ParamAttribute<DefaultValueAttribute>(
        0, "PlayMode.StopSameLayer");
    b.Method<static_cast<bool (Animation::*)(S)>(&Animation::Play)>("Play").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<bool (Animation::*)(S, PlayMode)>(&Animation::Play)>("Play")
        .Attribute<WrapperlessIcall>()
        .ParamAttribute<DefaultValueAttribute>(1, "PlayMode.StopSameLayer");
    // Described as private to scripts although public in C++, where the inline overloads and the
    // enumerator call such members directly.
    b.Method<&Animation::PlayDefaultAnimation>("PlayDefaultAnimation").Private().Attribute<WrapperlessIcall>();
    b.Method<&Animation::IsPlaying>("IsPlaying").Attribute<WrapperlessIcall>();
    b.Method<&Animation::get_isPlaying>("get_isPlaying").Attribute<WrapperlessIcall>();
    // Sample carries no internal call attribute because it only forwards to the static method
    // described next.
    b.Method<&Animation::Sample>("Sample");
    b.Method<&Animation::INTERNAL_CALL_Sample>("INTERNAL_CALL_Sample").Private().Attribute<WrapperlessIcall>();
    b.Method<&Animation::GetStateCount>("GetStateCount").Private().Attribute<WrapperlessIcall>();
    b.Method<&Animation::GetStateAtIndex>("GetStateAtIndex").Private().Attribute<WrapperlessIcall>();
    b.Method<&Animation::GetEnumerator>("GetEnumerator");
}

void RegisterAnimationComponentClasses()
{
    const char* image = zx::kEngineImageName;
    // The names and numbers repeat the C++ enum by hand, so a change to PlayMode has to be made in
    // both places.
    zx::RegisterEnum<PlayMode>(image, kEngineNamespace, "PlayMode", {{"StopSameLayer", 0}, {"StopAll", 4}});
    // The second template argument is the parent class, which must agree with the C++ base class.
    zx::RegisterClass<AnimationState, TrackedReference>(image, kEngineNamespace, "AnimationState");
    zx::RegisterClass<Animation, Behaviour>(image, kEngineNamespace, "Animation");
    // The slash marks a type nested in another, here the Enumerator inside Animation. The outer
    // class is registered just before it.
    zx::RegisterClass<Animation::Enumerator, zx::Object>(image, kEngineNamespace, "Animation/Enumerator");
}
} // namespace api
