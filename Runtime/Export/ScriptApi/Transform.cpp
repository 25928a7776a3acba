// `VeltoEngine.Transform`: the value properties, the relative moves computed in script terms, the
// hierarchy members and the stubs of their internal calls.
#include "Runtime/Export/ScriptApi/Transform.h"

#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Carries out the script Transform's members by calling into the engine, and composes the relative
// moves from those calls. Structs cross by reference: a property getter hands a local to its
// INTERNAL_ wrapper, which passes it through CallWithValue to the matching ScriptCall. Objects
// cross as raw zx::Object pointers, and returned ones are wrapped again by RefFrom. Transform
// declares no fields of its own, so each property read is a new call and nothing has to be
// refreshed after a write. The describing and registering functions at the end publish the members
// under their script names.
ScriptCall s_GetParentInternal("VeltoEngine.Transform::get_parentInternal()");
ScriptCall s_SetParentInternal("VeltoEngine.Transform::set_parentInternal(VeltoEngine.Transform)");
ScriptCall s_SetParent("VeltoEngine.Transform::SetParent(VeltoEngine.Transform,System.Boolean)");
ScriptCall s_GetChildCount("VeltoEngine.Transform::get_childCount()");
ScriptCall s_GetChild("VeltoEngine.Transform::GetChild(System.Int32)");
ScriptCall s_SetAsFirstSibling("VeltoEngine.Transform::SetAsFirstSibling()");
ScriptCall s_GetHasChanged("VeltoEngine.Transform::get_hasChanged()");
ScriptCall s_SetHasChanged("VeltoEngine.Transform::set_hasChanged(System.Boolean)");
ScriptCall s_GetChangeStamp("VeltoEngine.Transform::Internal_GetChangeStamp()");
// The name lists the matrix but not the int64_t result, which appears only in the function type
// used at the call.
ScriptCall s_TakeChangedLocalToWorld(
    "VeltoEngine.Transform::Internal_TakeChangedLocalToWorld(VeltoEngine.Matrix4x4&)");
ScriptCall s_GetPosition("VeltoEngine.Transform::INTERNAL_get_position(VeltoEngine.Vector3&)");
ScriptCall s_SetPosition("VeltoEngine.Transform::INTERNAL_set_position(VeltoEngine.Vector3&)");
ScriptCall s_GetLocalPosition("VeltoEngine.Transform::INTERNAL_get_localPosition(VeltoEngine.Vector3&)");
ScriptCall s_SetLocalPosition("VeltoEngine.Transform::INTERNAL_set_localPosition(VeltoEngine.Vector3&)");
ScriptCall s_GetRotation("VeltoEngine.Transform::INTERNAL_get_rotation(VeltoEngine.Quaternion&)");
ScriptCall s_SetRotation("VeltoEngine.Transform::INTERNAL_set_rotation(VeltoEngine.Quaternion&)");
ScriptCall s_GetLocalRotation("VeltoEngine.Transform::INTERNAL_get_localRotation(VeltoEngine.Quaternion&)");
ScriptCall s_SetLocalRotation("VeltoEngine.Transform::INTERNAL_set_localRotation(VeltoEngine.Quaternion&)");
ScriptCall s_GetLocalEulerAngles("VeltoEngine.Transform::INTERNAL_get_localEulerAngles(VeltoEngine.Vector3&)");
ScriptCall s_SetLocalEulerAngles("VeltoEngine.Transform::INTERNAL_set_localEulerAngles(VeltoEngine.Vector3&)");
ScriptCall s_GetLocalScale("VeltoEngine.Transform::INTERNAL_get_localScale(VeltoEngine.Vector3&)");
ScriptCall s_SetLocalScale("VeltoEngine.Transform::INTERNAL_set_localScale(VeltoEngine.Vector3&)");
ScriptCall s_GetLossyScale("VeltoEngine.Transform::INTERNAL_get_lossyScale(VeltoEngine.Vector3&)");
ScriptCall s_GetWorldToLocalMatrix("VeltoEngine.Transform::INTERNAL_get_worldToLocalMatrix(VeltoEngine.Matrix4x4&)");
ScriptCall s_GetLocalToWorldMatrix("VeltoEngine.Transform::INTERNAL_get_localToWorldMatrix(VeltoEngine.Matrix4x4&)");
// The INTERNAL_CALL_ members are static, so their names list the Transform as first parameter. The
// instance members above leave it out of the name, yet in both groups the C++ function type starts
// with the object pointer.
ScriptCall s_LookAt(
    "VeltoEngine.Transform::INTERNAL_CALL_LookAt(VeltoEngine.Transform,VeltoEngine.Vector3&,VeltoEngine.Vector3&)");
ScriptCall s_TransformDirection(
    "VeltoEngine.Transform::INTERNAL_CALL_TransformDirection(VeltoEngine.Transform,VeltoEngine.Vector3&)");
ScriptCall s_InverseTransformDirection(
    "VeltoEngine.Transform::INTERNAL_CALL_InverseTransformDirection(VeltoEngine.Transform,VeltoEngine.Vector3&)");
ScriptCall s_TransformPoint("VeltoEngine.Transform::INTERNAL_CALL_TransformPoint(VeltoEngine.Transform,VeltoEngine.Vector3&)");
ScriptCall s_InverseTransformPoint(
    "VeltoEngine.Transform::INTERNAL_CALL_InverseTransformPoint(VeltoEngine.Transform,VeltoEngine.Vector3&)");

// Serves getters and setters alike, because both have the same function type; the chosen call
// decides whether `value` is read or written. V is deduced from the argument and must be the
// struct named in the call's string: passing a Quaternion with s_GetPosition would compile and
// still be the wrong type for the call.
template<class V>
void CallWithValue(ScriptCall& call, Transform* self, V& value)
{
    call.Get<void (*)(zx::Object*, V&)>()(self, value);
}

// Used for directions as well as points. Unlike CallWithValue, the result comes back by value and
// `point` is the input. It takes a Ref because its callers are static and receive the transform as
// a parameter.
Vector3 CallWithPoint(ScriptCall& call, zx::Ref<Transform> self, Vector3& point)
{
    return call.Get<Vector3 (*)(zx::Object*, Vector3&)>()(self.GetObject(), point);
}
} // namespace

// These wrappers are where each call is paired with its struct type. The reference parameter fixes
// V, so a new property needs a matching type both here and in its ScriptCall name.
void Transform::INTERNAL_get_position(Vector3& value) { CallWithValue(s_GetPosition, this, value); }
void Transform::INTERNAL_set_position(Vector3& value) { CallWithValue(s_SetPosition, this, value); }
void Transform::INTERNAL_get_localPosition(Vector3& value) { CallWithValue(s_GetLocalPosition, this, value); }
void Transform::INTERNAL_set_localPosition(Vector3& value) { CallWithValue(s_SetLocalPosition, this, value); }
void Transform::INTERNAL_get_rotation(Quaternion& value) { CallWithValue(s_GetRotation, this, value); }
void Transform::INTERNAL_set_rotation(Quaternion& value) { CallWithValue(s_SetRotation, this, value); }
void Transform::INTERNAL_get_localRotation(Quaternion& value) { CallWithValue(s_GetLocalRotation, this, value); }
void Transform::INTERNAL_set_localRotation(Quaternion& value) { CallWithValue(s_SetLocalRotation, this, value); }
void Transform::INTERNAL_get_localEulerAngles(Vector3& value) { CallWithValue(s_GetLocalEulerAngles, this, value); }
void Transform::INTERNAL_set_localEulerAngles(Vector3& value) { CallWithValue(s_SetLocalEulerAngles, this, value); }
void Transform::INTERNAL_get_localScale(Vector3& value) { CallWithValue(s_GetLocalScale, this, value); }
void Transform::INTERNAL_set_localScale(Vector3& value) { CallWithValue(s_SetLocalScale, this, value); }
void Transform::INTERNAL_get_lossyScale(Vector3& value) { CallWithValue(s_GetLossyScale, this, value); }
void Transform::INTERNAL_get_worldToLocalMatrix(Matrix4x4& value) { CallWithValue(s_GetWorldToLocalMatrix, this, value); }
void Transform::INTERNAL_get_localToWorldMatrix(Matrix4x4& value) { CallWithValue(s_GetLocalToWorldMatrix, this, value); }

// The call fills the local, which is then returned as a copy, so changing the result does not move
// the transform; it has to be written back with set_position. The other struct getters work the
// same way.
Vector3 Transform::get_position()
{
    Vector3 value;
    INTERNAL_get_position(value);
    return value;
}

// `value` is the setter's own copy. The wrapper needs a non-const reference, to which a temporary
// such as `p + translation` in Translate could not bind directly.
void Transform::set_position(Vector3 value) { INTERNAL_set_position(value); }

Vector3 Transform::get_localPosition()
{
    Vector3 value;
    INTERNAL_get_localPosition(value);
    return value;
}

void Transform::set_localPosition(Vector3 value) { INTERNAL_set_localPosition(value); }

Quaternion Transform::get_rotation()
{
    Quaternion value;
    INTERNAL_get_rotation(value);
    return value;
}

void Transform::set_rotation(Quaternion value) { INTERNAL_set_rotation(value); }

Quaternion Transform::get_localRotation()
{
    Quaternion value;
    INTERNAL_get_localRotation(value);
    return value;
}

void Transform::set_localRotation(Quaternion value) { INTERNAL_set_localRotation(value); }

// Local angles have internal calls of their own, while the world angles in the header are derived
// from get_rotation and Quaternion.
Vector3 Transform::get_localEulerAngles()
{
    Vector3 value;
    INTERNAL_get_localEulerAngles(value);
    return value;
}

void Transform::set_localEulerAngles(Vector3 value) { INTERNAL_set_localEulerAngles(value); }

Vector3 Transform::get_localScale()
{
    Vector3 value;
    INTERNAL_get_localScale(value);
    return value;
}

void Transform::set_localScale(Vector3 value) { INTERNAL_set_localScale(value); }

Vector3 Transform::get_lossyScale()
{
    Vector3 value;
    INTERNAL_get_lossyScale(value);
    return value;
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    Matrix4x4 value;
    INTERNAL_get_worldToLocalMatrix(value);
    return value;
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    Matrix4x4 value;
    INTERNAL_get_localToWorldMatrix(value);
    return value;
}

// The sum is made in world space for either mode; only the translation is converted first. Take an
// unscaled object at (1, 0, 0), turned so that its local z points along world x: moving it by (0,
// 0, 2) ends at (3, 0, 0) for Self and at (1, 0, 2) for World.
void Transform::Translate(Vector3 translation, Space relativeTo)
{
    const Vector3 p = get_position();
    // A number outside the enum, such as 2, counts as local here, whereas Rotate treats it as
    // world.
    if (relativeTo != Space::World)
        translation = TransformDirection(translation);
    set_position(p + translation);
}

// Self multiplies q on the right of the local rotation, so the turn is about the object's own axes
// and the parent's rotation does not enter. The other mode works on the world rotation and turns
// about the world axes. With an identity rotation and no parent, both give q.
void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion q = Quaternion::Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == Space::Self)
    {
        set_localRotation(get_localRotation() * q);
        return;
    }
    // The three reads yield the same rotation r, as nothing here sets it between them. The product
    // r * (inverse(r) * q * r) then reduces to q * r: q is applied after the current rotation,
    // hence about world axes. The order of the factors matters, because r * q would be the turn
    // about the object's own axes.
    const Quaternion r1 = get_rotation();
    const Quaternion r2 = get_rotation();
    const Quaternion r3 = get_rotation();
    set_rotation(r1 * ((Quaternion::Inverse(r2) * q) * r3));
}

// Takes the target's position once and passes it to the point overload in the header. The
// transform does not follow the target afterwards; call this again when the target moves.
void Transform::LookAt(zx::Ref<Transform> target, Vector3 worldUp)
{
    // Must come before the position is read, since that read goes through the target itself.
    if (Object::op_Implicit(target))
        LookAt(target->get_position(), worldUp);
}

// Both vectors refer to the by-value parameters of the header's LookAt, so the caller's own
// variables are out of the call's reach.
void Transform::INTERNAL_CALL_LookAt(zx::Ref<Transform> self, Vector3& worldPosition, Vector3& worldUp)
{
    s_LookAt.Get<void (*)(zx::Object*, Vector3&, Vector3&)>()(self.GetObject(), worldPosition, worldUp);
}

// Translate reaches this through TransformDirection to turn a local translation into a world one.
Vector3 Transform::INTERNAL_CALL_TransformDirection(zx::Ref<Transform> self, Vector3& direction)
{
    return CallWithPoint(s_TransformDirection, self, direction);
}

Vector3 Transform::INTERNAL_CALL_InverseTransformDirection(zx::Ref<Transform> self, Vector3& direction)
{
    return CallWithPoint(s_InverseTransformDirection, self, direction);
}

// Has the same C++ shape as the direction calls, so passing the wrong ScriptCall here would still
// compile; only the name tells them apart.
Vector3 Transform::INTERNAL_CALL_TransformPoint(zx::Ref<Transform> self, Vector3& position)
{
    return CallWithPoint(s_TransformPoint, self, position);
}

Vector3 Transform::INTERNAL_CALL_InverseTransformPoint(zx::Ref<Transform> self, Vector3& position)
{
    return CallWithPoint(s_InverseTransformPoint, self, position);
}

// The header's get_parent forwards here, so both getters give the same result; it is the setters
// that differ.
zx::Ref<Transform> Transform::get_parentInternal()
{
    return RefFrom<Transform>(s_GetParentInternal.Get<zx::Object* (*)(zx::Object*)>()(this));
}

// Climbs from the object's runtime class through its parents to the root. The search decides only
// whether to warn; the parent is set in either case. A class derived from RectTransform misses on
// the first step and matches on a later one, while a plain Transform walks the whole chain without
// a match.
void Transform::set_parent(zx::Ref<Transform> value)
{
    // The UI's RectTransform derives from Transform and may come from another module, so it is found by name.
    for (const zx::Class* k = GetClass(); k; k = k->m_Parent)
    {
        // Both parts are compared, so a RectTransform in another namespace does not cause the
        // warning.
        if (k->m_Name == "RectTransform" && k->m_Namespace == kEngineNamespace)
        {
            Debug::LogWarning(zx::Str("Parent of RectTransform is being set with parent property. Consider using the "
                                      "SetParent method instead, with the worldPositionStays argument set to false. "
                                      "This will retain local orientation and scale rather than world orientation "
                                      "and scale, which can prevent common UI scaling issues."),
                              zx::Ref<Object>(this));
            // The first match ends the walk, which limits the warning to one per assignment.
            break;
        }
    }
    set_parentInternal(value);
}

// Sets the parent without the RectTransform check, so calling it directly gives no warning.
void Transform::set_parentInternal(zx::Ref<Transform> value)
{
    s_SetParentInternal.Get<void (*)(zx::Object*, zx::Object*)>()(this, value.GetObject());
}

// The flag chooses which values survive. Take a root object of scale 1 put under an unrotated
// parent of scale 2: with true its world scale stays 1 and its local scale becomes 0.5; with false
// its local scale stays 1 and its world scale becomes 2. This uses an internal call separate from
// the parent property and does not warn.
void Transform::SetParent(zx::Ref<Transform> parent, bool worldPositionStays)
{
    s_SetParent.Get<void (*)(zx::Object*, zx::Object*, bool)>()(this, parent.GetObject(), worldPositionStays);
}

int32_t Transform::get_childCount()
{
    return s_GetChildCount.Get<int32_t (*)(zx::Object*)>()(this);
}

// The index is not tested here, and a bad one is reported by the internal call. With three
// children, 0, 1 and 2 are valid, and -1 or 3 raises the exception.
zx::Ref<Transform> Transform::GetChild(int32_t index)
{
    return RefFrom<Transform>(s_GetChild.Get<zx::Object* (*)(zx::Object*, int32_t)>()(this, index));
}

void Transform::SetAsFirstSibling()
{
    s_SetAsFirstSibling.Get<void (*)(zx::Object*)>()(this);
}

// Reading does not clear the flag; it stays set until set_hasChanged(false) or
// Internal_TakeChangedLocalToWorld clears it.
bool Transform::get_hasChanged()
{
    return s_GetHasChanged.Get<bool (*)(zx::Object*)>()(this);
}

// The flag is shared by all who read this transform: once one reader clears it, another that has
// not looked yet misses the change.
void Transform::set_hasChanged(bool value)
{
    s_SetHasChanged.Get<void (*)(zx::Object*, bool)>()(this, value);
}

// Reading the stamp alters nothing, so several users can each keep their last value and compare,
// without disturbing one another as they would with the shared flag. As 0 is never a stamp, it can
// serve as the starting value for "not read yet".
int64_t Transform::Internal_GetChangeStamp()
{
    return s_GetChangeStamp.Get<int64_t (*)(zx::Object*)>()(this);
}

// Test the result before using the matrix. After a move, the first call writes the matrix, clears
// the flag and returns the stamp; a second call with no further change returns 0 and leaves the
// matrix as it was. A cached matrix can therefore be passed in directly. Since the flag is
// cleared, other readers of get_hasChanged are affected too.
int64_t Transform::Internal_TakeChangedLocalToWorld(Matrix4x4& localToWorld)
{
    return s_TakeChangedLocalToWorld.Get<int64_t (*)(zx::Object*, Matrix4x4&)>()(this, localToWorld);
}

// Each call makes a new enumerator with its own index, so nested loops over one transform do not
// disturb each other. The index starts at -1, so MoveNext must come before the first GetCurrent.
// Because the count and children are read live, changing them inside the loop shifts the walk:
// with children A, B and C, detaching A in the first step leaves B and C, the next index is 1, and
// B is skipped. A second pass needs a new enumerator, as Reset does nothing.
zx::Ref<Transform::Enumerator> Transform::GetEnumerator()
{
    return zx::New<Enumerator>(zx::Ref<Transform>(this));
}

void Transform::Enumerator::Describe(zx::ClassBuilder<Enumerator>& b)
{
    // Matches the C++ base class in the header; the three methods described below are the ones
    // that override its interface.
    b.Implements<zx::IEnumerator>();
    b.Field("outer", &Enumerator::outer);
    b.Field("currentIndex", &Enumerator::currentIndex);
    b.Method<&Enumerator::Ctor>(".ctor");
    b.Method<&Enumerator::MoveNext>("MoveNext");
    // Published under the property getter's name, which differs from the C++ method name.
    b.Method<&Enumerator::GetCurrent>("get_Current");
    b.Method<&Enumerator::Reset>("Reset");
}

// Publishes the members under their script names, including those written inline in the header.
// The strings are independent of the C++ names, so renaming a method here does not rename it for
// scripts. A new member needs its own entry.
void Transform::DescribeMembers(zx::ClassBuilder<Transform>& b)
{
    using T = zx::Ref<Transform>;
    using V = Vector3;
    b.Method<&Transform::get_position>("get_position");
    b.Method<&Transform::set_position>("set_position");
    b.Method<&Transform::get_localPosition>("get_localPosition");
    b.Method<&Transform::set_localPosition>("set_localPosition");
    b.Method<&Transform::get_rotation>("get_rotation");
    b.Method<&Transform::set_rotation>("set_rotation");
    b.Method<&Transform::get_localRotation>("get_localRotation");
    b.Method<&Transform::set_localRotation>("set_localRotation");
    b.Method<&Transform::get_localEulerAngles>("get_localEulerAngles");
    b.Method<&Transform::set_localEulerAngles>("set_localEulerAngles");
    b.Method<&Transform::get_localScale>("get_localScale");
    b.Method<&Transform::set_localScale>("set_localScale");
    b.Method<&Transform::get_lossyScale>("get_lossyScale");
    b.Method<&Transform::get_worldToLocalMatrix>("get_worldToLocalMatrix");
    b.Method<&Transform::get_localToWorldMatrix>("get_localToWorldMatrix");
    // The struct wrappers are marked private, leaving scripts the plain properties above.
    b.Method<&Transform::INTERNAL_get_position>("INTERNAL_get_position").Private();
    b.Method<&Transform::INTERNAL_set_position>("INTERNAL_set_position").Private();
    b.Method<&Transform::INTERNAL_get_localPosition>("INTERNAL_get_localPosition").Private();
    b.Method<&Transform::INTERNAL_set_localPosition>("INTERNAL_set_localPosition").Private();
    b.Method<&Transform::INTERNAL_get_rotation>("INTERNAL_get_rotation").Private();
    b.Method<&Transform::INTERNAL_set_rotation>("INTERNAL_set_rotation").Private();
    b.Method<&Transform::INTERNAL_get_localRotation>("INTERNAL_get_localRotation").Private();
    b.Method<&Transform::INTERNAL_set_localRotation>("INTERNAL_set_localRotation").Private();
    b.Method<&Transform::INTERNAL_get_localEulerAngles>("INTERNAL_get_localEulerAngles").Private();
    b.Method<&Transform::INTERNAL_set_localEulerAngles>("INTERNAL_set_localEulerAngles").Private();
    b.Method<&Transform::INTERNAL_get_localScale>("INTERNAL_get_localScale").Private();
    b.Method<&Transform::INTERNAL_set_localScale>("INTERNAL_set_localScale").Private();
    b.Method<&Transform::INTERNAL_get_lossyScale>("INTERNAL_get_lossyScale").Private();
    b.Method<&Transform::INTERNAL_get_worldToLocalMatrix>("INTERNAL_get_worldToLocalMatrix").Private();
    b.Method<&Transform::INTERNAL_get_localToWorldMatrix>("INTERNAL_get_localToWorldMatrix").Private();
    b.Method<&Transform::get_eulerAngles>("get_eulerAngles");
    b.Method<&Transform::set_eulerAngles>("set_eulerAngles");
    b.Method<&Transform::get_up>("get_up");
    b.Method<&Transform::get_forward>("get_forward");
    // Overloads share one script name and differ by parameter types, so each needs a cast to
    // select it. The aliases T and V exist to keep these casts short.
    b.Method<static_cast<void (Transform::*)(V, Space)>(&Transform::Translate)>("Translate");
    b.Method<static_cast<void (Transform::*)(V)>(&Transform::Translate)>("Translate");
    b.Method<static_cast<void (Transform::*)(V, Space)>(&Transform::Rotate)>("Rotate");
    b.Method<static_cast<void (Transform::*)(V)>(&Transform::Rotate)>("Rotate");
    b.Method<static_cast<void (Transform::*)(T, V)>(&Transform::LookAt)>("LookAt");
    b.Method<static_cast<void (Transform::*)(T)>(&Transform::LookAt)>("LookAt");
    b.Method<static_cast<void (Transform::*)(V, V)>(&Transform::LookAt)>("LookAt");
    b.Method<static_cast<void (Transform::*)(V)>(&Transform::LookAt)>("LookAt");
    b.Method<&Transform::TransformDirection>("TransformDirection");
    b.Method<&Transform::InverseTransformDirection>("InverseTransformDirection");
    b.Method<static_cast<V (Transform::*)(V)>(&Transform::TransformPoint)>("TransformPoint");
    b.Method<static_cast<V (Transform::*)(float, float, float)>(&Transform::TransformPoint)>("TransformPoint");
    b.Method<&Transform::InverseTransformPoint>("InverseTransformPoint");
    // These are static, so their addresses are ordinary function pointers and the transform stays
    // an explicit first parameter.
    b.Method<&Transform::INTERNAL_CALL_LookAt>("INTERNAL_CALL_LookAt").Private();
    b.Method<&Transform::INTERNAL_CALL_TransformDirection>("INTERNAL_CALL_TransformDirection").Private();
    b.Method<&Transform::INTERNAL_CALL_InverseTransformDirection>("INTERNAL_CALL_InverseTransformDirection").Private();
    b.Method<&Transform::INTERNAL_CALL_TransformPoint>("INTERNAL_CALL_TransformPoint").Private();
    b.Method<&Transform::INTERNAL_CALL_InverseTransformPoint>("INTERNAL_CALL_InverseTransformPoint").Private();
    b.Method<&Transform::get_parent>("get_parent");
    b.Method<&Transform::set_parent>("set_parent");
    b.Method<&Transform::get_parentInternal>("get_parentInternal");
    b.Method<&Transform::set_parentInternal>("set_parentInternal");
    b.Method<static_cast<void (Transform::*)(T)>(&Transform::SetParent)>("SetParent");
    b.Method<static_cast<void (Transform::*)(T, bool)>(&Transform::SetParent)>("SetParent");
    b.Method<&Transform::get_childCount>("get_childCount");
    b.Method<&Transform::GetChild>("GetChild");
    b.Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling");
    b.Method<&Transform::get_hasChanged>("get_hasChanged");
    b.Method<&Transform::set_hasChanged>("set_hasChanged");
    b.Method<&Transform::GetEnumerator>("GetEnumerator");
    b.Method<&Transform::Internal_GetChangeStamp>("Internal_GetChangeStamp").Private();
    b.Method<&Transform::Internal_TakeChangedLocalToWorld>("Internal_TakeChangedLocalToWorld").Private();
}

void RegisterTransformClasses()
{
    // The names and numbers repeat the C++ enum by hand; a change to either must be made in both.
    zx::RegisterEnum<Space>(zx::kEngineImageName, kEngineNamespace, "Space", {{"World", 0}, {"Self", 1}});
    zx::RegisterClass<Transform, Component>(zx::kEngineImageName, kEngineNamespace, "Transform");
    // The slash marks a type nested in Transform, matching the nested C++ class.
    zx::RegisterClass<Transform::Enumerator, zx::Object>(zx::kEngineImageName, kEngineNamespace, "Transform/Enumerator");
}
} // namespace api
