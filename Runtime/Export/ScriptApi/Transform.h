// `VeltoEngine.Transform`, the script handle of a transform: position, rotation and scale in local and
// world space, the conversions between the spaces, the relative moves, the parent, the children by index
// and the enumerator `foreach` walks them with.
#pragma once

#include "Platform/Zentrix/Collections.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"

namespace api
{
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

class Transform : public Component
{
public:
    class Enumerator;

    static void DescribeMembers(zx::ClassBuilder<Transform>& b);

    // Value properties: each crosses as a local struct by reference.
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    // Setting a rotation normalises it (one shorter than 1e-5 becomes the identity).
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    // The world scale as far as a vector can hold it.
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();
    void INTERNAL_get_position(Vector3& value);
    void INTERNAL_set_position(Vector3& value);
    void INTERNAL_get_localPosition(Vector3& value);
    void INTERNAL_set_localPosition(Vector3& value);
    void INTERNAL_get_rotation(Quaternion& value);
    void INTERNAL_set_rotation(Quaternion& value);
    void INTERNAL_get_localRotation(Quaternion& value);
    void INTERNAL_set_localRotation(Quaternion& value);
    void INTERNAL_get_localEulerAngles(Vector3& value);
    void INTERNAL_set_localEulerAngles(Vector3& value);
    void INTERNAL_get_localScale(Vector3& value);
    void INTERNAL_set_localScale(Vector3& value);
    void INTERNAL_get_lossyScale(Vector3& value);
    void INTERNAL_get_worldToLocalMatrix(Matrix4x4& value);
    void INTERNAL_get_localToWorldMatrix(Matrix4x4& value);

    // Computed here from the value properties.
    Vector3 get_eulerAngles() { return get_rotation().get_eulerAngles(); }
    void set_eulerAngles(Vector3 value) { set_rotation(Quaternion::Euler(value)); }
    Vector3 get_up() { return get_rotation() * Vector3::get_up(); }
    Vector3 get_forward() { return get_rotation() * Vector3::get_forward(); }
    // Any value but World moves in local directions.
    void Translate(Vector3 translation, Space relativeTo);
    void Translate(Vector3 translation) { Translate(translation, Space::Self); }
    // Any value but Self rotates about the world axes.
    void Rotate(Vector3 eulerAngles, Space relativeTo);
    void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
    // Nothing for a null or destroyed target.
    void LookAt(zx::Ref<Transform> target, Vector3 worldUp);
    void LookAt(zx::Ref<Transform> target) { LookAt(target, Vector3::get_up()); }
    void LookAt(Vector3 worldPosition, Vector3 worldUp) { INTERNAL_CALL_LookAt(this, worldPosition, worldUp); }
    void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3::get_up()); }
    Vector3 TransformDirection(Vector3 direction) { return INTERNAL_CALL_TransformDirection(this, direction); }
    Vector3 InverseTransformDirection(Vector3 direction) { return INTERNAL_CALL_InverseTransformDirection(this, direction); }
    Vector3 TransformPoint(Vector3 position) { return INTERNAL_CALL_TransformPoint(this, position); }
    Vector3 TransformPoint(float x, float y, float z) { return TransformPoint(Vector3(x, y, z)); }
    Vector3 InverseTransformPoint(Vector3 position) { return INTERNAL_CALL_InverseTransformPoint(this, position); }
    static void INTERNAL_CALL_LookAt(zx::Ref<Transform> self, Vector3& worldPosition, Vector3& worldUp);
    static Vector3 INTERNAL_CALL_TransformDirection(zx::Ref<Transform> self, Vector3& direction);
    static Vector3 INTERNAL_CALL_InverseTransformDirection(zx::Ref<Transform> self, Vector3& direction);
    static Vector3 INTERNAL_CALL_TransformPoint(zx::Ref<Transform> self, Vector3& position);
    static Vector3 INTERNAL_CALL_InverseTransformPoint(zx::Ref<Transform> self, Vector3& position);

    zx::Ref<Transform> get_parent() { return get_parentInternal(); }
    // World position, rotation and scale stay; a RectTransform warns that SetParent suits it better.
    void set_parent(zx::Ref<Transform> value);
    zx::Ref<Transform> get_parentInternal();
    // World position, rotation and scale stay.
    void set_parentInternal(zx::Ref<Transform> value);
    void SetParent(zx::Ref<Transform> parent) { SetParent(parent, true); }
    void SetParent(zx::Ref<Transform> parent, bool worldPositionStays);
    int32_t get_childCount();
    // VeltoException "Transform child out of bounds" outside 0 to childCount - 1.
    zx::Ref<Transform> GetChild(int32_t index);
    void SetAsFirstSibling();
    bool get_hasChanged();
    void set_hasChanged(bool value);
    zx::Ref<Enumerator> GetEnumerator();
    // The engine's change stamp of the transform: equal to an earlier reading only while nothing moved the
    // transform in the world (its own change, an ancestor's, a re-parenting). Never equal between two
    // transforms. A private member of the script runtime's API, for the kit's caches.
    int64_t Internal_GetChangeStamp();
    // get_hasChanged and, only when that was true, set_hasChanged(false), get_localToWorldMatrix into
    // `localToWorld` and Internal_GetChangeStamp, in one call: the stamp, or 0 (which is never a stamp,
    // and nothing written) when the flag was clear. A private member, for the kit's per-frame movement test.
    int64_t Internal_TakeChangedLocalToWorld(Matrix4x4& localToWorld);
};

// Visits the children by index, reading the count at every step.
class Transform::Enumerator : public zx::Object, public zx::IEnumerator
{
public:
    static void Describe(zx::ClassBuilder<Enumerator>& b);
    void Ctor(zx::Ref<Transform> outerTransform)
    {
        outer = outerTransform;
        currentIndex = -1;
    }
    bool MoveNext() override { return ++currentIndex < outer->get_childCount(); }
    zx::Ref<zx::Object> GetCurrent() override { return outer->GetChild(currentIndex); }
    // There is no reset.
    void Reset() override {}

    zx::Ref<Transform> outer;
    int32_t currentIndex;
};

void RegisterTransformClasses();
} // namespace api
