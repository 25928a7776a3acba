// `VeltoEngine.Object`, the script-side handle of every engine object: the reference data that names
// the native object, equality that makes a destroyed object equal null, names, flags, cloning,
// destroying and finding objects.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/String.h"
#include "Platform/Zentrix/SystemType.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/ScriptCasts.h"

namespace api
{
// The native side of a wrapper: the native object's instance ID (0 while unconnected) and its address
// while it is alive and connected.
struct ReferenceData
{
    int32_t instanceID;
    intptr_t cachedPtr;
};

// Flags kept in bits 15 to 18 of the native object's header; higher bits are dropped.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSave = 4,
    NotEditable = 8,
    HideAndDontSave = 13,
};

class Object : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Object>& b);
    static void DescribeMembers(zx::ClassBuilder<Object>& b);
    void Ctor() {}

    // The engine's null test of a wrapper (false for none and for a destroyed object), answered at once while
    // it holds its engine object, as the engine's own test answers first: per-frame callers skip its call.
    static bool IsAlive(const Object* object)
    {
        return object != nullptr && (object->m_VeltoRuntimeReferenceData.cachedPtr != 0 || !zx::IsNullLike(object));
    }

    // Read from the field: no native call, and kept after the object is destroyed.
    int32_t GetInstanceID() { return m_VeltoRuntimeReferenceData.instanceID; }
    int32_t GetHashCode() override { return GetInstanceID(); }
    // An argument that is not an engine object compares as null.
    bool Equals(zx::Ref<zx::Object> other) override;
    zx::Ref<zx::String> ToString() override;

    static bool op_Equality(zx::Ref<Object> x, zx::Ref<Object> y) { return CompareBaseObjectsInternal(x, y); }
    static bool op_Inequality(zx::Ref<Object> x, zx::Ref<Object> y) { return !CompareBaseObjectsInternal(x, y); }
    // `if (obj)`: true exactly for a live object.
    static bool op_Implicit(zx::Ref<Object> exists) { return !CompareBaseObjectsInternal(exists, nullptr); }
    static bool CompareBaseObjectsInternal(zx::Ref<Object> lhs, zx::Ref<Object> rhs);

    zx::Ref<zx::String> get_name();
    void set_name(zx::Ref<zx::String> value);
    void set_hideFlags(HideFlags value);

    static zx::Ref<Object> Instantiate(zx::Ref<Object> original);
    // A copy placed at `position` with `rotation` (a game object's root transform, or a component's).
    static zx::Ref<Object> Instantiate(zx::Ref<Object> original, Vector3 position, Quaternion rotation);
    static void Destroy(zx::Ref<Object> obj, float t);
    static void Destroy(zx::Ref<Object> obj) { Destroy(obj, 0.0f); }
    static void DestroyImmediate(zx::Ref<Object> obj, bool allowDestroyingAssets);
    static void DestroyImmediate(zx::Ref<Object> obj) { DestroyImmediate(obj, false); }
    static void DontDestroyOnLoad(zx::Ref<Object> target);
    // An array of the requested class. Script arrays are covariant, but a C++ view must match the array's
    // own element type, so callers that index it ask for that view (zx::ClassOf of the typed array first).
    static zx::Ref<zx::ArrayBase> FindObjectsOfType(zx::Ref<zx::SystemType> type);
    static zx::Ref<Object> FindObjectOfType(zx::Ref<zx::SystemType> type);
    template<class T>
    static zx::Ref<T> FindObjectOfType()
    {
        return StrictCast<T>(FindObjectOfType(TypeOf<T>()));
    }

    // Private to scripts (registered as such).
    static zx::Ref<Object> Internal_CloneSingle(zx::Ref<Object> data);
    static zx::Ref<Object> Internal_InstantiateSingle(zx::Ref<Object> data, Vector3 pos, Quaternion rot);
    static zx::Ref<Object> INTERNAL_CALL_Internal_InstantiateSingle(zx::Ref<Object> data, Vector3& pos, Quaternion& rot);
    // Only the reference is tested: a wrapper of a destroyed object passes.
    static void CheckNullArgument(zx::Ref<zx::Object> arg, const char* message);

    ReferenceData m_VeltoRuntimeReferenceData;
};

void RegisterObjectClasses();

// Adds the members of an already registered class (members name classes registered after their own).
template<class T>
void DescribeMembersOf()
{
    zx::ClassBuilder<T> builder(zx::ClassOf<T>(), 0);
    T::DescribeMembers(builder);
}
} // namespace api
