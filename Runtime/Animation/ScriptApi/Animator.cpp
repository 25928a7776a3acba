// The script Animator, RuntimeAnimatorController and the animator's value types: stubs of their internal calls
// and their registration.
#include "Runtime/Animation/ScriptApi/Animator.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using AnimatorStr = zx::String*;
using AnimatorSelfRef = zx::Object*;

// Connects the script animator to the engine and describes the animator types to the script
// runtime. Each ScriptCall below is built from a method's full script signature, and the stub that
// uses it casts it through Get to a function pointer and calls that with the handle first, or
// without a handle for a static method. The name checks of the value types all go through
// Animator::StringToHash, so names are compared as hashes and never as text. Describe and
// RegisterScriptClasses_Animator hand the runtime the methods, fields and base classes under their
// script names.
ScriptCall s_ClipInstanceToScriptingObject("VeltoEngine.AnimationInfo::ClipInstanceToScriptingObject(System.Int32)");
ScriptCall s_GetCurrentAnimatorStateInfo("VeltoEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)");
// Names the overload that takes a hash. The overload that takes a state name needs no entry,
// because it hashes the name and then calls this one.
ScriptCall s_AnimatorPlay("VeltoEngine.Animator::Play(System.Int32,System.Int32,System.Single)");
ScriptCall s_GetRuntimeAnimatorController("VeltoEngine.Animator::get_runtimeAnimatorController()");
ScriptCall s_StringToHash("VeltoEngine.Animator::StringToHash(System.String)");
ScriptCall s_SetTriggerString("VeltoEngine.Animator::SetTriggerString(System.String)");
ScriptCall s_ResetTriggerString("VeltoEngine.Animator::ResetTriggerString(System.String)");
ScriptCall s_AnimatorUpdate("VeltoEngine.Animator::Update(System.Single)");
} // namespace

// ---- Value types ----

bool AnimatorStateInfo::IsName(zx::Ref<zx::String> name) const
{
    // Hashed once for both comparisons, which saves a second engine call. A match with either
    // field is enough: with m_Name 5 and m_Path 9, a name hashing to 9 gives true and one hashing
    // to 7 gives false.
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_Path;
}

// A null tag hashes to 0 in the native binding, so it matches a state whose m_Tag is 0, which
// includes the zeroed information returned when a layer has none to give.
bool AnimatorStateInfo::IsTag(zx::Ref<zx::String> tag) const { return Animator::StringToHash(tag) == m_Tag; }

bool AnimatorTransitionInfo::IsName(zx::Ref<zx::String> name) const { return Animator::StringToHash(name) == m_Name; }

bool AnimatorTransitionInfo::IsUserName(zx::Ref<zx::String> name) const
{
    // Checks the user name hash alone; a match with m_Name is the business of IsName, so the two
    // methods can disagree about the same string.
    return Animator::StringToHash(name) == m_UserName;
}

zx::Ref<Object> AnimationInfo::get_clip() const
{
    if (m_ClipInstanceID == 0)
        return zx::Ref<Object>();
    return ClipInstanceToScriptingObject(m_ClipInstanceID);
}

zx::Ref<Object> AnimationInfo::ClipInstanceToScriptingObject(int32_t instanceID)
{
    // Static in script too, so the function pointer takes the identifier with no handle in front.
    // A handle added to this cast would push the identifier into the wrong argument.
    return RefFrom<Object>(s_ClipInstanceToScriptingObject.Get<zx::Object* (*)(int32_t)>()(instanceID));
}

// ---- Animator ----

void Animator::SetTriggerString(zx::Ref<zx::String> name)
{
    // The pointer type in the cast is written by hand and has to agree with the native binding:
    // handle, then string. The compiler cannot compare it with the signature text, so a change to
    // one must be made in the other.
    s_SetTriggerString.Get<void (*)(AnimatorSelfRef, AnimatorStr)>()(this, name.Get());
}

void Animator::ResetTriggerString(zx::Ref<zx::String> name)
{
    s_ResetTriggerString.Get<void (*)(AnimatorSelfRef, AnimatorStr)>()(this, name.Get());
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer)
{
    // The structure comes back by value, so the script and native declarations must agree in field
    // order and in size, six fields of four bytes making 24.
    return s_GetCurrentAnimatorStateInfo.Get<AnimatorStateInfo (*)(AnimatorSelfRef, int32_t)>()(this, layer);
}

void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    // The order here is hash, layer, time, as in the signature text. The native binding puts the
    // layer first only when it calls GotoState.
    s_AnimatorPlay.Get<void (*)(AnimatorSelfRef, int32_t, int32_t, float)>()(this, stateNameHash, layer, normalizedTime);
}

zx::Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    return RefFrom<RuntimeAnimatorController>(s_GetRuntimeAnimatorController.Get<zx::Object* (*)(AnimatorSelfRef)>()(this));
}

void Animator::Update(float deltaTime) { s_AnimatorUpdate.Get<void (*)(AnimatorSelfRef, float)>()(this, deltaTime); }

int32_t Animator::StringToHash(zx::Ref<zx::String> name)
{
    // The raw pointer is passed on even when it is null; the native side answers 0 for that case.
    return s_StringToHash.Get<int32_t (*)(AnimatorStr)>()(name.Get());
}

// Adds nothing, since the class declares no other member; its name and base class are given at
// registration.
void RuntimeAnimatorController::Describe(zx::ClassBuilder<RuntimeAnimatorController>&) {}

// The methods marked WrapperlessIcall are the ones that go straight to the engine. SetTrigger,
// ResetTrigger and Play by name lack the mark because they are ordinary code that ends in one of
// the marked methods.
void Animator::Describe(zx::ClassBuilder<Animator>& b)
{
    using S = zx::Ref<zx::String>;
    b.Sealed();
    b.Method<&Animator::SetTrigger>("SetTrigger");
    b.Method<&Animator::SetTriggerString>("SetTriggerString").Attribute<WrapperlessIcall>();
    b.Method<&Animator::ResetTrigger>("ResetTrigger");
    b.Method<&Animator::ResetTriggerString>("ResetTriggerString").Attribute<WrapperlessIcall>();
    b.Method<&Animator::GetCurrentAnimatorStateInfo>("GetCurrentAnimatorStateInfo").Attribute<WrapperlessIcall>();
    // Play is overloaded, so the cast has to pick one; the bare member name would be ambiguous as
    // a template argument. C++ default arguments are not part of a function's type, so they are
    // repeated here as attributes, with parameters counted from 0: 1 is the layer, 2 the
    // normalized time.
    b.Method<static_cast<void (Animator::*)(S, int32_t, float)>(&Animator::Play)>("Play")
        .ParamAttribute<DefaultValueAttribute>(1, "-1")
        .ParamAttribute<DefaultValueAttribute>(2, "float.NegativeInfinity");
    // These defaults repeat the ones in the class declaration and must be changed together with
    // them.
    b.Method<static_cast<void (Animator::*)(int32_t, int32_t, float)>(&Animator::Play)>("Play")
        .Attribute<WrapperlessIcall>()
        .ParamAttribute<DefaultValueAttribute>(1, "-1")
        .ParamAttribute<DefaultValueAttribute>(2, "float.NegativeInfinity");
    b.Method<&Animator::get_runtimeAnimatorController>("get_runtimeAnimatorController").Attribute<WrapperlessIcall>();
    b.Method<&Animator::Update>("Update").Attribute<WrapperlessIcall>();
    b.Method<&Animator::StringToHash>("StringToHash").Attribute<WrapperlessIcall>();
}

void RegisterScriptClasses_Animator()
{
    const char* image = zx::kEngineImageName;
    // The value types have no Describe member of their own, so a lambda passed here does that work
    // for each of them.
    zx::RegisterValueType<AnimatorStateInfo>(image, kEngineNamespace, "AnimatorStateInfo",
                                             [](zx::ClassBuilder<AnimatorStateInfo>& b) {
                                                 b.Field("m_Name", &AnimatorStateInfo::m_Name);
                                                 b.Field("m_Path", &AnimatorStateInfo::m_Path);
                                                 b.Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime);
                                                 b.Field("m_Length", &AnimatorStateInfo::m_Length);
                                                 b.Field("m_Tag", &AnimatorStateInfo::m_Tag);
                                                 b.Field("m_Loop", &AnimatorStateInfo::m_Loop);
                                             });
    zx::RegisterValueType<AnimatorTransitionInfo>(image, kEngineNamespace, "AnimatorTransitionInfo",
                                                  [](zx::ClassBuilder<AnimatorTransitionInfo>& b) {
                                                      b.Field("m_Name", &AnimatorTransitionInfo::m_Name);
                                                      b.Field("m_UserName", &AnimatorTransitionInfo::m_UserName);
                                                      b.Field("m_NormalizedTime", &AnimatorTransitionInfo::m_NormalizedTime);
                                                  });
    zx::RegisterValueType<AnimationInfo>(image, kEngineNamespace, "AnimationInfo", [](zx::ClassBuilder<AnimationInfo>& b) {
        b.Field("m_ClipInstanceID", &AnimationInfo::m_ClipInstanceID);
        b.Field("m_Weight", &AnimationInfo::m_Weight);
        // Private to scripts. The C++ get_clip calls it only after it has filtered out identifier
        // 0.
        b.Method<&AnimationInfo::ClipInstanceToScriptingObject>("ClipInstanceToScriptingObject")
            .Private()
            .Attribute<WrapperlessIcall>();
    });
    zx::RegisterValueType<SkeletonBone>(image, kEngineNamespace, "SkeletonBone", [](zx::ClassBuilder<SkeletonBone>& b) {
        b.Field("name", &SkeletonBone::name);
        b.Field("position", &SkeletonBone::position);
        b.Field("rotation", &SkeletonBone::rotation);
        b.Field("scale", &SkeletonBone::scale);
        b.Field("transformModified", &SkeletonBone::transformModified);
    });
    zx::RegisterValueType<HumanLimit>(image, kEngineNamespace, "HumanLimit", [](zx::ClassBuilder<HumanLimit>& b) {
        b.Field("m_Min", &HumanLimit::m_Min);
        b.Field("m_Max", &HumanLimit::m_Max);
        b.Field("m_Center", &HumanLimit::m_Center);
        b.Field("m_AxisLength", &HumanLimit::m_AxisLength);
        b.Field("m_UseDefaultValues", &HumanLimit::m_UseDefaultValues);
    });
    zx::RegisterValueType<HumanBone>(image, kEngineNamespace, "HumanBone", [](zx::ClassBuilder<HumanBone>& b) {
        b.Field("m_BoneName", &HumanBone::m_BoneName);
        b.Field("m_HumanName", &HumanBone::m_HumanName);
        // Embedded by value, and its type HumanLimit is registered just above, ahead of the type
        // that contains it.
        b.Field("limit", &HumanBone::limit);
    });
    // The base classes given here and on the next line have to agree with the C++ inheritance in
    // the header: Object for the controller, Behaviour for the animator.
    zx::RegisterClass<RuntimeAnimatorController, Object>(image, kEngineNamespace, "RuntimeAnimatorController");
    zx::RegisterClass<Animator, Behaviour>(image, kEngineNamespace, "Animator");
}
} // namespace api
