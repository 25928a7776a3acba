// Native bindings of the script-facing 3D physics classes: the queries of `Physics` and `Collider.Raycast`,
// and the members of the bodies, colliders and joints. Every component binding resolves its object first,
// so a destroyed component throws before anything changes.
#include <cmath>

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptingPhysicsRecords.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

namespace
{
// The script `Bounds`: centre and extents.
struct ScriptingBounds
{
    // Filled through a reference to the caller's struct, so the order of the two fields has to
    // stay that of the script type: centre first, then extents.
    Vector3f center;
    Vector3f extents;
};

using BodySelf = ReadOnlyScriptingObjectOfType<Rigidbody>;
using ColliderSelf = ScriptingObjectOfType<Collider>;
using JointSelf = ReadOnlyScriptingObjectOfType<Velto::Joint>;
using BoxSelf = ReadOnlyScriptingObjectOfType<BoxCollider>;
using SphereSelf = ReadOnlyScriptingObjectOfType<SphereCollider>;
using SpringSelf = ReadOnlyScriptingObjectOfType<Velto::SpringJoint>;

// The collider of a self or argument wrapper, or the script NullReferenceException.
Collider& ColliderOf(ColliderSelf wrapper)
{
    // GetPtr hands back null instead of raising, so the test below does the raising. Callers get a
    // reference and need no null check of their own.
    Collider* collider = wrapper.GetPtr();
    if (!collider)
        Scripting::RaiseNullExceptionObject(wrapper.GetScriptingObject());
    return *collider;
}

// A stored reference from a script argument: null for an object of another class, so the reference never
// resolves to something that is not a T. A destroyed object keeps its identifier and resolves to nothing.
template<class T>
PPtr<T> ReferenceOfClass(ReadOnlyScriptingObjectOfType<T> argument)
{
    // Tested before the identifier is read, so a null argument becomes an empty reference and not
    // an error. Setters rely on this to let a script clear a material or a connected body.
    if (argument.IsNull())
        return PPtr<T>();
    const int id = argument.GetInstanceID();
    // Three outcomes follow. A live object of class T, or of one derived from it, keeps its
    // identifier; a live object of another class gives an empty reference; an identifier with no
    // object behind it skips the class test, since there is nothing to ask, and is stored as it
    // is.
    Object* object = Object::IDToPointerNoThreadCheck(id);
    if (object && !object->IsDerivedFrom(T::GetClassIDStatic()))
        return PPtr<T>();
    return PPtr<T>::FromInstanceID(id);
}

// Directions no longer than this are no directions.
constexpr float kMinDirectionLength = 1e-5f;

// A normalised direction, or false for one too short (or NaN) to cast along.
bool NormalizedDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated "greater than" because each comparison with NaN is false: a NaN length
    // lands in this branch, where "length <= minimum" would let it through. `unit` is left
    // unwritten on this path, so callers must not use it after false.
    if (!(length > kMinDirectionLength))
        return false;
    // For example (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    unit = direction / length;
    return true;
}

// ---- Physics ----

void Physics_CUSTOM_INTERNAL_get_gravity(Vector3f& value)
{
    value = GetPhysicsManager().GetGravity();
}

void Physics_CUSTOM_INTERNAL_set_gravity(const Vector3f& value)
{
    GetPhysicsManager().SetGravity(value);
}

ScriptingBool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f& origin, const Vector3f& direction,
                                                            RaycastHit& hit, float distance, int layerMask)
{
    // Cleared before either early return, so a miss or an unusable direction leaves the caller's
    // record with no collider from an earlier cast. The other fields are not reset here, so they
    // mean something only after true.
    hit.collider = nullptr;
    Vector3f unit;
    if (!NormalizedDirection(direction, unit))
        return false;
    // `distance` goes with the unit direction and is not scaled by the length the script passed:
    // direction (0, 0, 10) with distance 5 reaches 5 units, not 50.
    if (!GetPhysicsManager().Raycast(Ray(origin, unit), distance, hit, layerMask))
        return false;
    // The record is the script's own, and its collider field is read there as a script reference.
    // The native collider the query stored must therefore be converted before returning, and only
    // after a hit.
    WrapRaycastHitCollider(hit);
    return true;
}

ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                          float distance, int layerMask)
{
    Vector3f unit;
    // A direction too short to cast along is treated as a cast with zero hits and goes through the
    // same conversion as a real result, so scripts see no special case.
    if (!NormalizedDirection(direction, unit))
        return ConvertNativeRaycastHitsToManaged(nullptr, 0);
    const std::vector<RaycastHit>& hits = GetPhysicsManager().RaycastAll(Ray(origin, unit), distance, layerMask);
    return ConvertNativeRaycastHitsToManaged(hits.data(), int(hits.size()));
}

// `hits` is a reference to the caller's array variable, which is how a replacement array gets back
// to the script. Callers must loop to the returned count, not to the array's length: with 8
// entries and 3 hits, entries 3 to 7 still hold what an earlier cast left.
int Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastAllInto(const Vector3f& origin, const Vector3f& direction,
                                                        float distance, int layerMask, ScriptingArrayPtr& hits)
{
    Vector3f unit;
    // Still goes through the copy with a count of zero, so a null `hits` is handled as it is for a
    // cast that finds nothing.
    if (!NormalizedDirection(direction, unit))
        return CopyNativeRaycastHitsToManaged(nullptr, 0, hits);
    const std::vector<RaycastHit>& found = GetPhysicsManager().RaycastAll(Ray(origin, unit), distance, layerMask);
    return CopyNativeRaycastHitsToManaged(found.data(), int(found.size()), hits);
}

ScriptingBool Physics_CUSTOM_INTERNAL_CALL_CheckSphere(const Vector3f& position, float radius, int layerMask)
{
    return GetPhysicsManager().SphereTest(position, radius, layerMask);
}

void Physics_CUSTOM_IgnoreCollision(ColliderSelf collider1, ColliderSelf collider2, ScriptingBool ignore)
{
    PhysicsManager& manager = GetPhysicsManager();
    // Both colliders are resolved before the manager is called, so a null or destroyed second one
    // raises with no pair changed.
    Collider& a = ColliderOf(collider1);
    Collider& b = ColliderOf(collider2);
    manager.IgnoreCollision(a, b, ignore != 0);
}

// ---- Rigidbody ----

void Rigidbody_CUSTOM_INTERNAL_get_velocity(BodySelf self, Vector3f& value)
{
    value = self->GetVelocity();
}

void Rigidbody_CUSTOM_INTERNAL_set_velocity(BodySelf self, const Vector3f& value)
{
    self->SetVelocity(value);
}

void Rigidbody_CUSTOM_INTERNAL_set_angularVelocity(BodySelf self, const Vector3f& value)
{
    self->SetAngularVelocity(value);
}

void Rigidbody_Set_Custom_PropDrag(BodySelf self, float value) { self->SetDrag(value); }
void Rigidbody_Set_Custom_PropAngularDrag(BodySelf self, float value) { self->SetAngularDrag(value); }
void Rigidbody_Set_Custom_PropMass(BodySelf self, float value) { self->SetMass(value); }
void Rigidbody_Set_Custom_PropUseGravity(BodySelf self, ScriptingBool value) { self->SetUseGravity(value != 0); }
void Rigidbody_Set_Custom_PropIsKinematic(BodySelf self, ScriptingBool value) { self->SetIsKinematic(value != 0); }
// Constraints cross as a plain integer holding a bit mask. Combined values are sums of the single
// axes: 2 + 4 + 8 = 14 freezes position, and 14 + 112 = 126 freezes everything.
int Rigidbody_Get_Custom_PropConstraints(BodySelf self) { return self->GetConstraints(); }
void Rigidbody_Set_Custom_PropConstraints(BodySelf self, int value) { self->SetConstraints(value); }
void Rigidbody_Set_Custom_PropInterpolation(BodySelf self, int value) { self->SetInterpolation(value); }

// `mode` is the script enum's number, passed on without a range check. The values are not
// consecutive (0, 1, 2 and 5), so they cannot be used as a table index.
void Rigidbody_CUSTOM_INTERNAL_CALL_AddForce(BodySelf self, const Vector3f& force, int mode)
{
    self->AddForce(force, mode);
}

// The script method takes only the torque, so the calling side has to supply `mode`; there is no
// default here.
void Rigidbody_CUSTOM_INTERNAL_CALL_AddTorque(BodySelf self, const Vector3f& torque, int mode)
{
    self->AddTorque(torque, mode);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_AddForceAtPosition(BodySelf self, const Vector3f& force, const Vector3f& position,
                                                      int mode)
{
    self->AddForceAtPosition(force, position, mode);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition(BodySelf self, const Vector3f& position)
{
    self->MovePosition(position);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation(BodySelf self, const Quaternionf& rotation)
{
    self->MoveRotation(rotation);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_WakeUp(BodySelf self) { self->WakeUp(); }

// ---- Colliders ----

ScriptingBool Collider_Get_Custom_PropEnabled(ColliderSelf self) { return ColliderOf(self).GetEnabled(); }
void Collider_Set_Custom_PropEnabled(ColliderSelf self, ScriptingBool value) { ColliderOf(self).SetEnabled(value != 0); }

ScriptingObjectPtr Collider_Get_Custom_PropAttachedRigidbody(ColliderSelf self)
{
    return Scripting::ScriptingWrapperFor(ColliderOf(self).GetRigidbody());
}

void Collider_Set_Custom_PropIsTrigger(ColliderSelf self, ScriptingBool value)
{
    ColliderOf(self).SetIsTrigger(value != 0);
}

void Collider_Set_Custom_PropSharedMaterial(ColliderSelf self, ReadOnlyScriptingObjectOfType<PhysicMaterial> material)
{
    // Resolved first, so a bad collider raises before the material argument is looked at.
    Collider& collider = ColliderOf(self);
    // The script setter accepts any Object, so the class check matters here: passing something
    // other than a physic material clears the material instead of storing a reference of the wrong
    // type.
    collider.SetMaterial(ReferenceOfClass(material));
}

void Collider_CUSTOM_INTERNAL_get_bounds(ColliderSelf self, ScriptingBounds& value)
{
    Vector3f center, extents;
    // Read into locals, so the caller's struct is written only once the collider has resolved and
    // given both values.
    ColliderOf(self).GetBounds(center, extents);
    value.center = center;
    value.extents = extents;
}

ScriptingBool Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast(ColliderSelf self, const Ray& ray, RaycastHit& hit,
                                                             float distance)
{
    hit.collider = nullptr;
    Collider& collider = ColliderOf(self);
    // Unlike the Physics casts, the ray is neither normalised nor tested for a minimum length
    // here, so the collider receives the direction exactly as the script built it.
    if (!collider.Raycast(ray, distance, hit))
        return false;
    // The very script object the call was made on.
    SetRaycastHitScriptCollider(hit, self.GetScriptingObject());
    return true;
}

void BoxCollider_CUSTOM_INTERNAL_get_center(BoxSelf self, Vector3f& value) { value = self->GetCenter(); }
void BoxCollider_CUSTOM_INTERNAL_set_center(BoxSelf self, const Vector3f& value) { self->SetCenter(value); }
void BoxCollider_CUSTOM_INTERNAL_set_size(BoxSelf self, const Vector3f& value) { self->SetSize(value); }
float SphereCollider_Get_Custom_PropRadius(SphereSelf self) { return self->GetRadius(); }
void SphereCollider_Set_Custom_PropRadius(SphereSelf self, float value) { self->SetRadius(value); }

// ---- Joints ----

void Joint_Set_Custom_PropConnectedBody(JointSelf self, BodySelf body)
{
    // Dereferencing resolves the joint before the body argument is examined, so a destroyed joint
    // raises first. A null body is valid and stores an empty reference.
    Velto::Joint& joint = *self;
    joint.SetConnectedBody(ReferenceOfClass(body));
}

void Joint_CUSTOM_INTERNAL_get_connectedAnchor(JointSelf self, Vector3f& value) { value = self->GetConnectedAnchor(); }
void Joint_CUSTOM_INTERNAL_set_connectedAnchor(JointSelf self, const Vector3f& value) { self->SetConnectedAnchor(value); }
void SpringJoint_Set_Custom_PropSpring(SpringSelf self, float value) { self->SetSpring(value); }
void SpringJoint_Set_Custom_PropDamper(SpringSelf self, float value) { self->SetDamper(value); }
void SpringJoint_Set_Custom_PropMinDistance(SpringSelf self, float value) { self->SetMinDistance(value); }
void SpringJoint_Set_Custom_PropMaxDistance(SpringSelf self, float value) { self->SetMaxDistance(value); }
} // namespace

// The list is expanded with this macro to register its entries. It has to come after the bindings
// and in this same source, because they sit in an unnamed namespace and cannot be reached from
// elsewhere. The macro is undefined afterwards so the name is free for another list.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Dynamics/ScriptBindings/DynamicsInternalCalls.inc"
#undef INTERNAL_CALL
