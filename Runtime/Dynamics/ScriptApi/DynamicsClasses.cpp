// The script-facing 3D physics classes: stubs of their internal calls and their registration.
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Each object names one internal call by its full script signature. The function type given to Get
// at the place of use is not checked against this string, so the two must be kept in step by hand:
// System.Single is float, System.Boolean a uint8_t, an enum an int32_t, a class a zx::Object*, and
// a trailing & a reference.
ScriptCall s_DynGetGravity("VeltoEngine.Physics::INTERNAL_get_gravity(VeltoEngine.Vector3&)");
ScriptCall s_DynSetGravity("VeltoEngine.Physics::INTERNAL_set_gravity(VeltoEngine.Vector3&)");
ScriptCall s_DynRaycast("VeltoEngine.Physics::INTERNAL_CALL_Internal_Raycast(VeltoEngine.Vector3&,VeltoEngine.Vector3&,"
                     "VeltoEngine.RaycastHit&,System.Single,System.Int32)");
ScriptCall s_DynRaycastAll("VeltoEngine.Physics::INTERNAL_CALL_RaycastAll(VeltoEngine.Vector3&,VeltoEngine.Vector3&,"
                        "System.Single,System.Int32)");
// The array itself is passed by reference, so the call can hand back a different one.
ScriptCall s_DynRaycastAllInto("VeltoEngine.Physics::INTERNAL_CALL_Internal_RaycastAllInto(VeltoEngine.Vector3&,"
                            "VeltoEngine.Vector3&,System.Single,System.Int32,VeltoEngine.RaycastHit[]&)");
ScriptCall s_DynCheckSphere("VeltoEngine.Physics::INTERNAL_CALL_CheckSphere(VeltoEngine.Vector3&,System.Single,System.Int32)");
// Takes no structures, so it is bound under its plain name, without a by-reference INTERNAL form.
ScriptCall s_DynIgnoreCollision(
    "VeltoEngine.Physics::IgnoreCollision(VeltoEngine.Collider,VeltoEngine.Collider,System.Boolean)");

// Instance accessors do not list the object in the signature, yet the native function takes it as
// first argument, ahead of the vector.
ScriptCall s_DynGetVelocity("VeltoEngine.Rigidbody::INTERNAL_get_velocity(VeltoEngine.Vector3&)");
ScriptCall s_DynSetVelocity("VeltoEngine.Rigidbody::INTERNAL_set_velocity(VeltoEngine.Vector3&)");
ScriptCall s_DynSetAngularVelocity("VeltoEngine.Rigidbody::INTERNAL_set_angularVelocity(VeltoEngine.Vector3&)");
ScriptCall s_DynSetDrag("VeltoEngine.Rigidbody::set_drag(System.Single)");
ScriptCall s_DynSetAngularDrag("VeltoEngine.Rigidbody::set_angularDrag(System.Single)");
ScriptCall s_DynSetMass("VeltoEngine.Rigidbody::set_mass(System.Single)");
ScriptCall s_DynSetUseGravity("VeltoEngine.Rigidbody::set_useGravity(System.Boolean)");
ScriptCall s_DynSetIsKinematic("VeltoEngine.Rigidbody::set_isKinematic(System.Boolean)");
ScriptCall s_DynGetConstraints("VeltoEngine.Rigidbody::get_constraints()");
ScriptCall s_DynSetConstraints("VeltoEngine.Rigidbody::set_constraints(VeltoEngine.RigidbodyConstraints)");
// The INTERNAL_CALL forms are static and list the body explicitly. The native argument list comes
// out the same as for an instance call: the object first, then the rest.
ScriptCall s_DynAddForce("VeltoEngine.Rigidbody::INTERNAL_CALL_AddForce(VeltoEngine.Rigidbody,VeltoEngine.Vector3&,"
                      "VeltoEngine.ForceMode)");
ScriptCall s_DynAddTorque("VeltoEngine.Rigidbody::INTERNAL_CALL_AddTorque(VeltoEngine.Rigidbody,VeltoEngine.Vector3&,"
                       "VeltoEngine.ForceMode)");
ScriptCall s_DynAddForceAtPosition("VeltoEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition(VeltoEngine.Rigidbody,"
                                "VeltoEngine.Vector3&,VeltoEngine.Vector3&,VeltoEngine.ForceMode)");
ScriptCall s_DynMovePosition("VeltoEngine.Rigidbody::INTERNAL_CALL_MovePosition(VeltoEngine.Rigidbody,VeltoEngine.Vector3&)");
ScriptCall s_DynMoveRotation(
    "VeltoEngine.Rigidbody::INTERNAL_CALL_MoveRotation(VeltoEngine.Rigidbody,VeltoEngine.Quaternion&)");
ScriptCall s_DynSetInterpolation("VeltoEngine.Rigidbody::set_interpolation(VeltoEngine.RigidbodyInterpolation)");
ScriptCall s_DynWakeUp("VeltoEngine.Rigidbody::INTERNAL_CALL_WakeUp(VeltoEngine.Rigidbody)");

ScriptCall s_DynGetEnabled("VeltoEngine.Collider::get_enabled()");
ScriptCall s_DynSetEnabled("VeltoEngine.Collider::set_enabled(System.Boolean)");
ScriptCall s_DynGetAttachedRigidbody("VeltoEngine.Collider::get_attachedRigidbody()");
ScriptCall s_DynSetIsTrigger("VeltoEngine.Collider::set_isTrigger(System.Boolean)");
ScriptCall s_DynSetSharedMaterial("VeltoEngine.Collider::set_sharedMaterial(VeltoEngine.PhysicMaterial)");
ScriptCall s_DynGetBounds("VeltoEngine.Collider::INTERNAL_get_bounds(VeltoEngine.Bounds&)");
// Takes the ray as one structure, unlike the Physics calls, which take origin and direction apart.
ScriptCall s_DynColliderRaycast("VeltoEngine.Collider::INTERNAL_CALL_Internal_Raycast(VeltoEngine.Collider,VeltoEngine.Ray&,"
                             "VeltoEngine.RaycastHit&,System.Single)");
ScriptCall s_DynGetBoxCenter("VeltoEngine.BoxCollider::INTERNAL_get_center(VeltoEngine.Vector3&)");
ScriptCall s_DynSetBoxCenter("VeltoEngine.BoxCollider::INTERNAL_set_center(VeltoEngine.Vector3&)");
ScriptCall s_DynSetBoxSize("VeltoEngine.BoxCollider::INTERNAL_set_size(VeltoEngine.Vector3&)");
ScriptCall s_DynGetRadius("VeltoEngine.SphereCollider::get_radius()");
ScriptCall s_DynSetRadius("VeltoEngine.SphereCollider::set_radius(System.Single)");

ScriptCall s_DynSetConnectedBody("VeltoEngine.Joint::set_connectedBody(VeltoEngine.Rigidbody)");
ScriptCall s_DynGetConnectedAnchor("VeltoEngine.Joint::INTERNAL_get_connectedAnchor(VeltoEngine.Vector3&)");
ScriptCall s_DynSetConnectedAnchor("VeltoEngine.Joint::INTERNAL_set_connectedAnchor(VeltoEngine.Vector3&)");
ScriptCall s_DynSetSpring("VeltoEngine.SpringJoint::set_spring(System.Single)");
ScriptCall s_DynSetDamper("VeltoEngine.SpringJoint::set_damper(System.Single)");
ScriptCall s_DynSetMinDistance("VeltoEngine.SpringJoint::set_minDistance(System.Single)");
ScriptCall s_DynSetMaxDistance("VeltoEngine.SpringJoint::set_maxDistance(System.Single)");

using SetVector = void (*)(zx::Object*, Vector3&);
using SetFloat = void (*)(zx::Object*, float);
using SetBool = void (*)(zx::Object*, uint8_t);
} // namespace

// ---- Records ----

zx::Ref<Rigidbody> RaycastHit::get_rigidbody() const
{
    // A record without a collider, as after a miss, yields no body instead of a call on null.
    if (api::Object::op_Equality(m_Collider, nullptr))
        return nullptr;
    return m_Collider->get_attachedRigidbody();
}

// The body wins over the collider: for a collider on a child object of a body, the result is the
// body's transform, not the child's. A static collider gives its own transform, and a record
// without a collider gives null.
zx::Ref<Transform> RaycastHit::get_transform() const
{
    zx::Ref<Rigidbody> body = get_rigidbody();
    if (!Object::op_Equality(body, nullptr))
        return body->get_transform();
    if (!Object::op_Equality(m_Collider, nullptr))
        return m_Collider->get_transform();
    return nullptr;
}

zx::Ref<Transform> Collision::get_transform() const
{
    // Same preference as in RaycastHit, but with no final null case: when there is no body,
    // m_Collider has to be set.
    if (!api::Object::op_Equality(m_Rigidbody, nullptr))
        return m_Rigidbody->get_transform();
    return m_Collider->get_transform();
}

zx::Ref<GameObject> Collision::get_gameObject() const
{
    // Chooses by the same test as get_transform, so both refer to the same object.
    if (!api::Object::op_Equality(m_Rigidbody, nullptr))
        return m_Rigidbody->get_gameObject();
    return m_Collider->get_gameObject();
}

// The strings are the names scripts and lookups see. They are independent of the C++ names, so
// renaming a member here must leave its string alone.
void Collision::DescribeMembers(zx::ClassBuilder<Collision>& b)
{
    b.Field("m_RelativeVelocity", &Collision::m_RelativeVelocity);
    b.Field("m_Rigidbody", &Collision::m_Rigidbody);
    b.Field("m_Collider", &Collision::m_Collider);
    b.Field("m_Contacts", &Collision::m_Contacts);
    b.Method<&Collision::get_relativeVelocity>("get_relativeVelocity");
    b.Method<&Collision::get_rigidbody>("get_rigidbody");
    b.Method<&Collision::get_collider>("get_collider");
    b.Method<&Collision::get_contacts>("get_contacts");
    b.Method<&Collision::get_transform>("get_transform");
    b.Method<&Collision::get_gameObject>("get_gameObject");
}

void ControllerColliderHit::DescribeMembers(zx::ClassBuilder<ControllerColliderHit>& b)
{
    b.Field("m_Controller", &ControllerColliderHit::m_Controller);
    b.Field("m_Collider", &ControllerColliderHit::m_Collider);
    b.Field("m_Point", &ControllerColliderHit::m_Point);
    b.Field("m_Normal", &ControllerColliderHit::m_Normal);
    b.Field("m_MoveDirection", &ControllerColliderHit::m_MoveDirection);
    b.Field("m_MoveLength", &ControllerColliderHit::m_MoveLength);
    // Described as a field only, with no getter alongside it as the others have.
    b.Field("m_Push", &ControllerColliderHit::m_Push);
    b.Method<&ControllerColliderHit::get_controller>("get_controller");
    b.Method<&ControllerColliderHit::get_collider>("get_collider");
    b.Method<&ControllerColliderHit::get_point>("get_point");
    b.Method<&ControllerColliderHit::get_normal>("get_normal");
    b.Method<&ControllerColliderHit::get_moveDirection>("get_moveDirection");
    b.Method<&ControllerColliderHit::get_moveLength>("get_moveLength");
}

// ---- Physics ----

Vector3 Physics::get_gravity()
{
    // Zeroed first, so the result is defined even if the call writes nothing.
    Vector3 value{};
    s_DynGetGravity.Get<void (*)(Vector3&)>()(value);
    return value;
}

void Physics::set_gravity(const Vector3& value)
{
    // The call takes a non-const reference, so it gets a local copy and the caller's constant is
    // left untouched.
    Vector3 v = value;
    s_DynSetGravity.Get<void (*)(Vector3&)>()(v);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float distance,
                      int32_t layerMask)
{
    Vector3 o = origin;
    Vector3 d = direction;
    // hitInfo goes through without a copy because the call fills it in place. The result arrives
    // as a byte and is compared with zero to make a bool.
    return s_DynRaycast.Get<uint8_t (*)(Vector3&, Vector3&, RaycastHit&, float, int32_t)>()(o, d, hitInfo, distance,
                                                                                         layerMask) != 0;
}

zx::Ref<zx::Array<RaycastHit>> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float distance,
                                                   int32_t layermask)
{
    Vector3 o = origin;
    Vector3 d = direction;
    // The call returns an untyped object; RefFrom gives it back its array type without copying the
    // hits.
    return RefFrom<zx::Array<RaycastHit>>(
        s_DynRaycastAll.Get<zx::Object* (*)(Vector3&, Vector3&, float, int32_t)>()(o, d, distance, layermask));
}

// Reports hits through the caller's array, which serves as both input and output. The number of
// hits comes back separately, so callers must go by the count and not by the array's length.
int32_t Physics::Internal_RaycastAllInto(const Vector3& origin, const Vector3& direction, float distance,
                                         int32_t layerMask, zx::Ref<zx::Array<RaycastHit>>& hits)
{
    Vector3 o = origin;
    Vector3 d = direction;
    // A raw local pointer is needed because the call wants a reference it can overwrite.
    zx::Object* array = hits.GetObject();
    const int32_t count = s_DynRaycastAllInto.Get<int32_t (*)(Vector3&, Vector3&, float, int32_t, zx::Object*&)>()(
        o, d, distance, layerMask, array);
    // Written back after the call: if the array was replaced, the caller would otherwise go on
    // reading the old one.
    hits = RefFrom<zx::Array<RaycastHit>>(array);
    return count;
}

bool Physics::CheckSphere(const Vector3& position, float radius, int32_t layerMask)
{
    Vector3 p = position;
    // The sphere's centre is copied for the non-const reference; radius and mask go by value.
    return s_DynCheckSphere.Get<uint8_t (*)(Vector3&, float, int32_t)>()(p, radius, layerMask) != 0;
}

void Physics::IgnoreCollision(zx::Ref<Collider> collider1, zx::Ref<Collider> collider2, bool ignore)
{
    // The flag crosses as a byte holding exactly 1 or 0. The references are passed on as raw
    // objects, with no null test here.
    s_DynIgnoreCollision.Get<void (*)(zx::Object*, zx::Object*, uint8_t)>()(collider1.GetObject(), collider2.GetObject(),
                                                                          ignore ? 1 : 0);
}

void Physics::DescribeMembers(zx::ClassBuilder<Physics>& b)
{
    using V = const Vector3&;
    using R = const Ray&;
    using Hits = zx::Ref<zx::Array<RaycastHit>>;
    using C = zx::Ref<Collider>;
    b.Method<&Physics::get_gravity>("get_gravity");
    b.Method<&Physics::set_gravity>("set_gravity");
    // Raycast is overloaded, so its bare address is ambiguous; each cast picks one overload. All
    // share one script name and are told apart by their parameters, so a new overload needs a line
    // of its own.
    b.Method<static_cast<bool (*)(V, V, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast");
    b.Method<static_cast<bool (*)(V, V, RaycastHit&, float)>(&Physics::Raycast)>("Raycast");
    b.Method<static_cast<bool (*)(V, V, RaycastHit&)>(&Physics::Raycast)>("Raycast");
    // The Ray forms are described as methods in their own right, since scripts can call them
    // directly.
    b.Method<static_cast<bool (*)(R, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast");
    b.Method<static_cast<bool (*)(R, RaycastHit&, float)>(&Physics::Raycast)>("Raycast");
    b.Method<static_cast<bool (*)(R, RaycastHit&)>(&Physics::Raycast)>("Raycast");
    b.Method<static_cast<Hits (*)(V, V, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll");
    b.Method<static_cast<Hits (*)(R, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll");
    b.Method<static_cast<Hits (*)(R)>(&Physics::RaycastAll)>("RaycastAll");
    // Marked private, so it is described for the runtime without being part of the public script
    // interface.
    b.Method<&Physics::Internal_RaycastAllInto>("Internal_RaycastAllInto").Private();
    b.Method<static_cast<bool (*)(V, float, int32_t)>(&Physics::CheckSphere)>("CheckSphere");
    b.Method<static_cast<bool (*)(V, float)>(&Physics::CheckSphere)>("CheckSphere");
    b.Method<static_cast<void (*)(C, C, bool)>(&Physics::IgnoreCollision)>("IgnoreCollision");
    b.Method<static_cast<void (*)(C, C)>(&Physics::IgnoreCollision)>("IgnoreCollision");
}

// ---- Rigidbody ----

Vector3 Rigidbody::get_velocity()
{
    Vector3 value{};
    // SetVector fits a getter as well: the native shape, an object and a vector reference, is the
    // same, and here the reference carries the result out.
    s_DynGetVelocity.Get<SetVector>()(this, value);
    return value;
}

void Rigidbody::set_velocity(const Vector3& value)
{
    Vector3 v = value;
    s_DynSetVelocity.Get<SetVector>()(this, v);
}

void Rigidbody::set_angularVelocity(const Vector3& value)
{
    // Only the setter is bound for angular velocity; reading it back has no wrapper in this class.
    Vector3 v = value;
    s_DynSetAngularVelocity.Get<SetVector>()(this, v);
}

void Rigidbody::set_drag(float value) { s_DynSetDrag.Get<SetFloat>()(this, value); }
void Rigidbody::set_angularDrag(float value) { s_DynSetAngularDrag.Get<SetFloat>()(this, value); }
void Rigidbody::set_mass(float value) { s_DynSetMass.Get<SetFloat>()(this, value); }
// Script booleans are one byte wide, hence the explicit 1 or 0 rather than passing a C++ bool.
void Rigidbody::set_useGravity(bool value) { s_DynSetUseGravity.Get<SetBool>()(this, value ? 1 : 0); }
void Rigidbody::set_isKinematic(bool value) { s_DynSetIsKinematic.Get<SetBool>()(this, value ? 1 : 0); }

RigidbodyConstraints Rigidbody::get_constraints()
{
    // The enum travels as a plain integer holding freeze bits: 66 comes back as FreezePositionX
    // with FreezeRotationZ, a combination that has no name of its own.
    return static_cast<RigidbodyConstraints>(s_DynGetConstraints.Get<int32_t (*)(zx::Object*)>()(this));
}

void Rigidbody::set_constraints(RigidbodyConstraints value)
{
    // Combined bits pass unchanged; the native setter masks them to the six freezes.
    s_DynSetConstraints.Get<void (*)(zx::Object*, int32_t)>()(this, static_cast<int32_t>(value));
}

void Rigidbody::set_interpolation(RigidbodyInterpolation value)
{
    // The number must match the native RigidbodyInterpolation, which uses the same 0, 1 and 2.
    s_DynSetInterpolation.Get<void (*)(zx::Object*, int32_t)>()(this, static_cast<int32_t>(value));
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    Vector3 f = force;
    // The mode number reaches the kit unchanged, so its values are those registered for ForceMode
    // below.
    s_DynAddForce.Get<void (*)(zx::Object*, Vector3&, int32_t)>()(this, f, static_cast<int32_t>(mode));
}

void Rigidbody::AddTorque(const Vector3& torque)
{
    Vector3 t = torque;
    // The 0 is ForceMode's Force, the only mode this wrapper offers.
    s_DynAddTorque.Get<void (*)(zx::Object*, Vector3&, int32_t)>()(this, t, 0);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position)
{
    Vector3 f = force;
    Vector3 p = position;
    // Force and position each need their own copy, as both are taken by non-const reference. The
    // mode is again fixed to Force.
    s_DynAddForceAtPosition.Get<void (*)(zx::Object*, Vector3&, Vector3&, int32_t)>()(this, f, p, 0);
}

void Rigidbody::MovePosition(const Vector3& position)
{
    Vector3 p = position;
    // The static call names the body as its first parameter, which makes it fit the same function
    // type as a vector setter.
    s_DynMovePosition.Get<SetVector>()(this, p);
}

void Rigidbody::MoveRotation(const Quaternion& rot)
{
    Quaternion r = rot;
    // Spelled out because SetVector takes a Vector3 and a rotation has four components.
    s_DynMoveRotation.Get<void (*)(zx::Object*, Quaternion&)>()(this, r);
}

void Rigidbody::WakeUp() { s_DynWakeUp.Get<void (*)(zx::Object*)>()(this); }

void Rigidbody::DescribeMembers(zx::ClassBuilder<Rigidbody>& b)
{
    b.Method<&Rigidbody::get_velocity>("get_velocity");
    b.Method<&Rigidbody::set_velocity>("set_velocity");
    b.Method<&Rigidbody::set_angularVelocity>("set_angularVelocity");
    b.Method<&Rigidbody::set_drag>("set_drag");
    b.Method<&Rigidbody::set_angularDrag>("set_angularDrag");
    b.Method<&Rigidbody::set_mass>("set_mass");
    b.Method<&Rigidbody::set_useGravity>("set_useGravity");
    b.Method<&Rigidbody::set_isKinematic>("set_isKinematic");
    b.Method<&Rigidbody::get_constraints>("get_constraints");
    b.Method<&Rigidbody::set_constraints>("set_constraints");
    b.Method<&Rigidbody::set_interpolation>("set_interpolation");
    // AddForce has two overloads, so each is chosen by a cast to its member function type; the
    // other methods are not overloaded and can be named directly.
    b.Method<static_cast<void (Rigidbody::*)(const Vector3&, ForceMode)>(&Rigidbody::AddForce)>("AddForce");
    b.Method<static_cast<void (Rigidbody::*)(const Vector3&)>(&Rigidbody::AddForce)>("AddForce");
    b.Method<&Rigidbody::AddTorque>("AddTorque");
    b.Method<&Rigidbody::AddForceAtPosition>("AddForceAtPosition");
    b.Method<&Rigidbody::MovePosition>("MovePosition");
    b.Method<&Rigidbody::MoveRotation>("MoveRotation");
    b.Method<&Rigidbody::WakeUp>("WakeUp");
}

// ---- Colliders ----

bool Collider::get_enabled() { return s_DynGetEnabled.Get<uint8_t (*)(zx::Object*)>()(this) != 0; }
void Collider::set_enabled(bool value) { s_DynSetEnabled.Get<SetBool>()(this, value ? 1 : 0); }

zx::Ref<Rigidbody> Collider::get_attachedRigidbody()
{
    // The result can be null for a collider with no body, which is why the record methods above
    // test it before use.
    return RefFrom<Rigidbody>(s_DynGetAttachedRigidbody.Get<zx::Object* (*)(zx::Object*)>()(this));
}

void Collider::set_isTrigger(bool value) { s_DynSetIsTrigger.Get<SetBool>()(this, value ? 1 : 0); }

void Collider::set_sharedMaterial(zx::Ref<Object> value)
{
    // The parameter is typed as a general Object while the signature names PhysicMaterial. Nothing
    // converts or tests it here, so callers must pass a material or null.
    s_DynSetSharedMaterial.Get<void (*)(zx::Object*, zx::Object*)>()(this, value.GetObject());
}

Bounds Collider::get_bounds()
{
    Bounds value{};
    // The bounds come back through the reference, so the function type has its own Bounds
    // parameter instead of reusing SetVector.
    s_DynGetBounds.Get<void (*)(zx::Object*, Bounds&)>()(this, value);
    return value;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hitInfo, float distance)
{
    Ray r = ray;
    // Tests this one collider, so there is no layer mask to pass. The ray is copied for the call,
    // while hitInfo is filled in place.
    return s_DynColliderRaycast.Get<uint8_t (*)(zx::Object*, Ray&, RaycastHit&, float)>()(this, r, hitInfo, distance) != 0;
}

void Collider::DescribeMembers(zx::ClassBuilder<Collider>& b)
{
    b.Method<&Collider::get_enabled>("get_enabled");
    b.Method<&Collider::set_enabled>("set_enabled");
    b.Method<&Collider::get_attachedRigidbody>("get_attachedRigidbody");
    b.Method<&Collider::set_isTrigger>("set_isTrigger");
    b.Method<&Collider::set_sharedMaterial>("set_sharedMaterial");
    b.Method<&Collider::get_bounds>("get_bounds");
    b.Method<&Collider::Raycast>("Raycast");
}

Vector3 BoxCollider::get_center()
{
    Vector3 value{};
    // Reads through the same object-and-vector shape as the setters, with the zeroed local as the
    // place for the result.
    s_DynGetBoxCenter.Get<SetVector>()(this, value);
    return value;
}

void BoxCollider::set_center(const Vector3& value)
{
    Vector3 v = value;
    s_DynSetBoxCenter.Get<SetVector>()(this, v);
}

void BoxCollider::set_size(const Vector3& value)
{
    // Only a setter exists for the size here, while the centre can be read and written.
    Vector3 v = value;
    s_DynSetBoxSize.Get<SetVector>()(this, v);
}

void BoxCollider::DescribeMembers(zx::ClassBuilder<BoxCollider>& b)
{
    b.Method<&BoxCollider::get_center>("get_center");
    b.Method<&BoxCollider::set_center>("set_center");
    b.Method<&BoxCollider::set_size>("set_size");
}

// A single float is returned by value, so no local or reference is needed.
float SphereCollider::get_radius() { return s_DynGetRadius.Get<float (*)(zx::Object*)>()(this); }
void SphereCollider::set_radius(float value) { s_DynSetRadius.Get<SetFloat>()(this, value); }

void SphereCollider::DescribeMembers(zx::ClassBuilder<SphereCollider>& b)
{
    b.Method<&SphereCollider::get_radius>("get_radius");
    b.Method<&SphereCollider::set_radius>("set_radius");
}

// ---- Joints ----

void Joint::set_connectedBody(zx::Ref<Rigidbody> value)
{
    // Passes on the object behind the reference as it is, so a null reference reaches the native
    // side as a null pointer.
    s_DynSetConnectedBody.Get<void (*)(zx::Object*, zx::Object*)>()(this, value.GetObject());
}

Vector3 Joint::get_connectedAnchor()
{
    Vector3 value{};
    // The vector is an output here, although the alias is named for setters.
    s_DynGetConnectedAnchor.Get<SetVector>()(this, value);
    return value;
}

void Joint::set_connectedAnchor(const Vector3& value)
{
    Vector3 v = value;
    s_DynSetConnectedAnchor.Get<SetVector>()(this, v);
}

void Joint::DescribeMembers(zx::ClassBuilder<Joint>& b)
{
    b.Method<&Joint::set_connectedBody>("set_connectedBody");
    b.Method<&Joint::get_connectedAnchor>("get_connectedAnchor");
    b.Method<&Joint::set_connectedAnchor>("set_connectedAnchor");
}

// The four limits are plain floats sent one by one. Nothing here compares minimum with maximum
// distance, so the order in which they are set does not matter to these wrappers.
void SpringJoint::set_spring(float value) { s_DynSetSpring.Get<SetFloat>()(this, value); }
void SpringJoint::set_damper(float value) { s_DynSetDamper.Get<SetFloat>()(this, value); }
void SpringJoint::set_minDistance(float value) { s_DynSetMinDistance.Get<SetFloat>()(this, value); }
void SpringJoint::set_maxDistance(float value) { s_DynSetMaxDistance.Get<SetFloat>()(this, value); }

void SpringJoint::DescribeMembers(zx::ClassBuilder<SpringJoint>& b)
{
    b.Method<&SpringJoint::set_spring>("set_spring");
    b.Method<&SpringJoint::set_damper>("set_damper");
    b.Method<&SpringJoint::set_minDistance>("set_minDistance");
    b.Method<&SpringJoint::set_maxDistance>("set_maxDistance");
}

// Registers in dependent order: enums, then classes with each base ahead of its derived classes,
// then the records, and the members last. A new class needs its registration in the first part
// and, if it has members, a DescribeMembersOf call at the end.
void RegisterScriptClasses_Dynamics()
{
    const char* image = zx::kEngineImageName;
    // The numbers are not consecutive because the native side casts them straight to the kit's
    // force mode. Renumbering them would change what kind of push a script applies.
    zx::RegisterEnum<ForceMode>(image, kEngineNamespace, "ForceMode",
                                {{"Force", 0}, {"Acceleration", 5}, {"Impulse", 1}, {"VelocityChange", 2}});
    // Must equal the native freeze bits, since values pass through unconverted. The combined names
    // are sums: 2 + 4 + 8 = 14, 16 + 32 + 64 = 112, and 14 + 112 = 126.
    zx::RegisterEnum<RigidbodyConstraints>(image, kEngineNamespace, "RigidbodyConstraints",
                                           {{"None", 0},
                                            {"FreezePositionX", 2},
                                            {"FreezePositionY", 4},
                                            {"FreezePositionZ", 8},
                                            {"FreezeRotationX", 16},
                                            {"FreezeRotationY", 32},
                                            {"FreezeRotationZ", 64},
                                            {"FreezePosition", 14},
                                            {"FreezeRotation", 112},
                                            {"FreezeAll", 126}});
    zx::RegisterEnum<RigidbodyInterpolation>(image, kEngineNamespace, "RigidbodyInterpolation",
                                             {{"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2}});
    zx::RegisterClass<Rigidbody, Component>(image, kEngineNamespace, "Rigidbody");
    zx::RegisterClass<Collider, Component>(image, kEngineNamespace, "Collider");
    // Collider has to be registered before this line because it is named as the base; the same
    // holds for Joint and SpringJoint.
    zx::RegisterClass<BoxCollider, Collider>(image, kEngineNamespace, "BoxCollider");
    zx::RegisterClass<SphereCollider, Collider>(image, kEngineNamespace, "SphereCollider");
    zx::RegisterClass<Joint, Component>(image, kEngineNamespace, "Joint");
    zx::RegisterClass<SpringJoint, Joint>(image, kEngineNamespace, "SpringJoint");
    // Registered as a type only, without described members; it is needed as the parameter type
    // named in the material setter's signature.
    zx::RegisterClass<PhysicMaterial, Object>(image, kEngineNamespace, "PhysicMaterial");
    // A value type describes its members in the registration itself, so it comes after Rigidbody
    // and Collider, which its getters return.
    zx::RegisterValueType<RaycastHit>(image, kEngineNamespace, "RaycastHit", [](zx::ClassBuilder<RaycastHit>& b) {
        // The fields follow the native hit record: point, normal, face, distance, triangle
        // coordinates, collider. Hit arrays are copied across whole, so inserting or reordering
        // one here without the other would shift every value behind it.
        b.Field("m_Point", &RaycastHit::m_Point);
        b.Field("m_Normal", &RaycastHit::m_Normal);
        b.Field("m_FaceID", &RaycastHit::m_FaceID);
        b.Field("m_Distance", &RaycastHit::m_Distance);
        b.Field("m_UV", &RaycastHit::m_UV);
        b.Field("m_Collider", &RaycastHit::m_Collider);
        b.Method<&RaycastHit::get_point>("get_point");
        b.Method<&RaycastHit::get_normal>("get_normal");
        b.Method<&RaycastHit::get_distance>("get_distance");
        b.Method<&RaycastHit::get_collider>("get_collider");
        b.Method<&RaycastHit::get_rigidbody>("get_rigidbody");
        b.Method<&RaycastHit::get_transform>("get_transform");
    });
    // Both colliders are described as fields without getters; point and normal have both.
    zx::RegisterValueType<ContactPoint>(image, kEngineNamespace, "ContactPoint", [](zx::ClassBuilder<ContactPoint>& b) {
        b.Field("m_Point", &ContactPoint::m_Point);
        b.Field("m_Normal", &ContactPoint::m_Normal);
        b.Field("m_ThisCollider", &ContactPoint::m_ThisCollider);
        b.Field("m_OtherCollider", &ContactPoint::m_OtherCollider);
        b.Method<&ContactPoint::get_point>("get_point");
        b.Method<&ContactPoint::get_normal>("get_normal");
    });
    // A class and not a value type, unlike the contact points it holds, so its members are
    // described separately below.
    zx::RegisterClass<Collision, zx::Object>(image, kEngineNamespace, "Collision");
    zx::RegisterClass<Physics, zx::Object>(image, kEngineNamespace, "Physics");
    zx::RegisterClass<ControllerColliderHit, zx::Object>(image, kEngineNamespace, "ControllerColliderHit");
    // Members name the records and each other's classes, so they are described once every class exists.
    DescribeMembersOf<Collision>();
    DescribeMembersOf<ControllerColliderHit>();
    DescribeMembersOf<Physics>();
    DescribeMembersOf<Rigidbody>();
    DescribeMembersOf<Collider>();
    DescribeMembersOf<BoxCollider>();
    DescribeMembersOf<SphereCollider>();
    DescribeMembersOf<Joint>();
    DescribeMembersOf<SpringJoint>();
}
} // namespace api
