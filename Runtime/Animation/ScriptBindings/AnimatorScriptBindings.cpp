// Native bindings of the script-facing animator classes: triggers by name, a direct change of state, the current
// state's information, a manual update, the controller getter, string hashing, and the clip of an
// AnimationInfo; the marshalling of SkeletonBone and HumanBone.
#include "Runtime/Animation/ScriptBindings/AnimatorScriptBindings.h"

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/kinemor/Crc32.h"

// Implements the internal calls of the script Animator and converts bone descriptions between
// script and native form. Trigger names are reduced to CRC-32 hashes before they reach the native
// animator, and StringToHash gives scripts the same function, so hashes made on either side agree.
// Native bones own heap copies of their names, which the matching cleanup function releases.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Animator>>);
static_assert(sizeof(Animator::AnimatorStateInfo) == 24, "the script state information is laid out like the native one");

namespace
{
using AnimatorSelf = ReadOnlyScriptingObjectOfType<Animator>;

// 0 for a null string, else the CRC-32 of its UTF-8 bytes up to the first zero byte.
int32_t ScriptingStringToCRC32(ICallString text)
{
    if (text.IsNull())
        return 0;
    const std::string utf8 = text.AsUTF8();
    // The cast keeps the 32 bits and changes only the sign reading: a CRC of 0x80000000 reaches
    // scripts as -2147483648.
    return static_cast<int32_t>(kinemor::ComputeCRC32(utf8.c_str(), std::strlen(utf8.c_str())));
}

ScriptingObjectPtr AnimationInfo_CUSTOM_ClipInstanceToScriptingObject(int32_t instanceID)
{
    return Scripting::ScriptingWrapperFor(PPtr<AnimationClip>::FromInstanceID(instanceID));
}

Animator::AnimatorStateInfo Animator_CUSTOM_GetCurrentAnimatorStateInfo(AnimatorSelf self, int32_t layer)
{
    Animator::AnimatorStateInfo info{};
    // Cleared again on failure, in case the call wrote some fields before it gave up. Scripts then
    // see all zeros and no exception.
    if (!self->GetAnimatorStateInfo(layer, true, info))
        info = Animator::AnimatorStateInfo{};
    return info;
}

void Animator_CUSTOM_Play(AnimatorSelf self, int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    // The layer comes first here, the reverse of this function's own parameters. Both are int32_t,
    // so a mix-up would compile without complaint.
    self->GotoState(layer, stateNameHash, normalizedTime, 0, 0);
}

ScriptingObjectPtr Animator_Get_Custom_PropRuntimeAnimatorController(AnimatorSelf self)
{
    return Scripting::ScriptingWrapperFor(self->GetRuntimeAnimatorController());
}

int32_t Animator_CUSTOM_StringToHash(ICallString name) { return ScriptingStringToCRC32(name); }

// The result code is not reported to scripts, as the bindings are written (the by-name calls stay silent).
void Animator_CUSTOM_SetTriggerString(AnimatorSelf self, ICallString name)
{
    self->SetTrigger(ScriptingStringToCRC32(name));
}

void Animator_CUSTOM_ResetTriggerString(AnimatorSelf self, ICallString name)
{
    self->ResetTrigger(ScriptingStringToCRC32(name));
}

void Animator_CUSTOM_Update(AnimatorSelf self, float deltaTime) { self->Update(deltaTime); }

// Makes a heap copy that the caller owns and must release with FreeCString. Null stays null, which
// keeps it distinct from an empty string.
char* NewCString(ScriptingStringPtr text)
{
    if (text == nullptr)
        return nullptr;
    const std::string utf8 = scripting_cpp_string_for(text);
    // One byte more than the text, for the terminator: "Hips" has 4 bytes, so 5 are allocated and
    // copied.
    char* out = new char[utf8.size() + 1];
    std::memcpy(out, utf8.c_str(), utf8.size() + 1);
    return out;
}

ScriptingStringPtr NewScriptString(const char* text) { return text ? scripting_string_new(text) : nullptr; }

// Takes the pointer by reference so that it can be cleared, which makes a second cleanup of the
// same bone do nothing.
void FreeCString(char*& text)
{
    delete[] text;
    text = nullptr;
}
} // namespace

void SkeletonBoneToNative(const MonoSkeletonBone& source, SkeletonBoneNative& destination)
{
    // Overwrites the old pointer without freeing it, so the destination must not own a name yet,
    // and it needs SkeletonBoneCleanup afterwards.
    destination.name = NewCString(source.name);
    destination.position = source.position;
    destination.rotation = source.rotation;
    destination.scale = source.scale;
    destination.transformModified = source.transformModified;
}

void SkeletonBoneFromNative(const SkeletonBoneNative& source, MonoSkeletonBone& destination)
{
    // Creates a new script string and leaves the native copy alone, so the source bone still needs
    // its own cleanup.
    destination.name = NewScriptString(source.name);
    destination.position = source.position;
    destination.rotation = source.rotation;
    destination.scale = source.scale;
    destination.transformModified = source.transformModified;
}

void SkeletonBoneCleanup(SkeletonBoneNative& bone) { FreeCString(bone.name); }

void HumanBoneToNative(const MonoHumanBone& source, HumanBoneNative& destination)
{
    // The two names are separate allocations, and HumanBoneCleanup has to release both.
    destination.m_BoneName = NewCString(source.m_BoneName);
    destination.m_HumanName = NewCString(source.m_HumanName);
    destination.limit = source.limit;
}

void HumanBoneFromNative(const HumanBoneNative& source, MonoHumanBone& destination)
{
    destination.m_BoneName = NewScriptString(source.m_BoneName);
    destination.m_HumanName = NewScriptString(source.m_HumanName);
    destination.limit = source.limit;
}

void HumanBoneCleanup(HumanBoneNative& bone)
{
    FreeCString(bone.m_BoneName);
    FreeCString(bone.m_HumanName);
}

// Stands after the functions it registers, since those in the unnamed namespace are visible only
// in this source file.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Animation/ScriptBindings/AnimatorInternalCalls.inc"
#undef INTERNAL_CALL
