// `VeltoEngine.Animator`, `VeltoEngine.RuntimeAnimatorController` and the animator's value types
// (`AnimatorStateInfo`, `AnimatorTransitionInfo`, `AnimationInfo`, `SkeletonBone`, `HumanLimit`, `HumanBone`),
// laid out like their native twins. Every member that needs the engine is an internal call.
#pragma once

#include <cmath>
#include <limits>

#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
// Declares the script-side animator handle together with the plain structures that carry its
// results and bone descriptions. The state and transition structures are snapshots holding hashes
// in place of names, so their name checks hash the given string through Animator::StringToHash and
// compare integers. Animator itself adds no data fields here; its by-name methods are thin inline
// steps that end in an internal call.
struct AnimatorStateInfo
{
    // These six fields are filled by a native call that returns the whole structure by value, so
    // adding, removing or reordering one breaks the layout shared with the engine.
    int32_t m_Name;
    int32_t m_Path;
    float m_NormalizedTime;
    float m_Length;
    int32_t m_Tag;
    int32_t m_Loop;

    bool IsName(zx::Ref<zx::String> name) const;
    // Gives the path hash and not m_Name, although IsName accepts either of them.
    int32_t get_nameHash() const { return m_Path; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    int32_t get_tagHash() const { return m_Tag; }
    bool IsTag(zx::Ref<zx::String> tag) const;
    // Stored as a 32-bit integer to keep the native layout; any nonzero value counts as looping.
    bool get_loop() const { return m_Loop != 0; }
};

struct AnimatorTransitionInfo
{
    int32_t m_Name;
    int32_t m_UserName;
    float m_NormalizedTime;

    bool IsName(zx::Ref<zx::String> name) const;
    bool IsUserName(zx::Ref<zx::String> name) const;
    int32_t get_nameHash() const { return m_Name; }
    int32_t get_userNameHash() const { return m_UserName; }
    float get_normalizedTime() const { return m_NormalizedTime; }
};

struct AnimationInfo
{
    // The clip is held as an identifier and not as a reference, so get_clip has to look it up
    // again on each call.
    int32_t m_ClipInstanceID;
    float m_Weight;

    // Null without an engine call for instance identifier 0.
    zx::Ref<Object> get_clip() const;
    float get_weight() const { return m_Weight; }
    static zx::Ref<Object> ClipInstanceToScriptingObject(int32_t instanceID);
};

struct SkeletonBone
{
    // A script string here but a C string in the native form, so a bone cannot be copied as one
    // block of memory and is converted field by field.
    zx::Ref<zx::String> name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified;
};

// Holds numbers only, which lets the conversion of a HumanBone copy it with a single assignment.
struct HumanLimit
{
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;
};

struct HumanBone
{
    zx::Ref<zx::String> m_BoneName;
    zx::Ref<zx::String> m_HumanName;
    HumanLimit limit;

    zx::Ref<zx::String> get_boneName() const { return m_BoneName; }
    void set_boneName(zx::Ref<zx::String> value) { m_BoneName = value; }
    zx::Ref<zx::String> get_humanName() const { return m_HumanName; }
    void set_humanName(zx::Ref<zx::String> value) { m_HumanName = value; }
};

class RuntimeAnimatorController : public Object
{
public:
    static void Describe(zx::ClassBuilder<RuntimeAnimatorController>& b);
};

class Animator : public Behaviour
{
public:
    static void Describe(zx::ClassBuilder<Animator>& b);
    void SetTrigger(zx::Ref<zx::String> name) { SetTriggerString(name); }
    void SetTriggerString(zx::Ref<zx::String> name);
    void ResetTrigger(zx::Ref<zx::String> name) { ResetTriggerString(name); }
    void ResetTriggerString(zx::Ref<zx::String> name);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layer);
    void Play(zx::Ref<zx::String> stateName, int32_t layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity())
    {
        // StringToHash returns an integer, which selects the overload below; passing the name
        // itself would call this method again without end. The defaults for layer and time travel
        // on unchanged.
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    void Play(int32_t stateNameHash, int32_t layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    zx::Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    void Update(float deltaTime);
    static int32_t StringToHash(zx::Ref<zx::String> name);
};

void RegisterScriptClasses_Animator();
} // namespace api
