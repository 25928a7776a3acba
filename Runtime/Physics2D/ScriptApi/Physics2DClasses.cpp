// The script-facing 2D physics classes: stubs of their internal calls and their registration.
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Each entry pairs a static stub with the full signature of one engine method, and the functions
// below call through it with Get<function type>(). That function type is written by hand at the
// call, so nothing here makes the compiler compare it with the string: a changed parameter must be
// changed in both places. The mapping used throughout is System.Single to float, System.Int32 and
// enums to int32_t, System.Boolean to uint8_t, a struct with & to a C++ reference, and an object
// or array to zx::Object*.
ScriptCall s_GetIgnoreLayerCollision("VeltoEngine.Physics2D::GetIgnoreLayerCollision(System.Int32,System.Int32)");
ScriptCall s_Raycast("VeltoEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(VeltoEngine.Vector2&,VeltoEngine.Vector2&,"
                     "System.Single,System.Int32,System.Single,System.Single,VeltoEngine.RaycastHit2D&)");
ScriptCall s_RaycastAll("VeltoEngine.Physics2D::INTERNAL_CALL_RaycastAll(VeltoEngine.Vector2&,VeltoEngine.Vector2&,"
                        "System.Single,System.Int32,System.Single,System.Single)");
// The results array sits second here, ahead of distance and layer mask, and the call in
// GetRayIntersectionNonAlloc keeps that order.
ScriptCall s_GetRayIntersectionNonAlloc("VeltoEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc("
                                        "VeltoEngine.Ray&,VeltoEngine.RaycastHit2D[],System.Single,System.Int32)");
ScriptCall s_OverlapPoint(
    "VeltoEngine.Physics2D::INTERNAL_CALL_OverlapPoint(VeltoEngine.Vector2&,System.Int32,System.Single,System.Single)");
ScriptCall s_OverlapPointAll(
    "VeltoEngine.Physics2D::INTERNAL_CALL_OverlapPointAll(VeltoEngine.Vector2&,System.Int32,System.Single,System.Single)");
ScriptCall s_OverlapCircle("VeltoEngine.Physics2D::INTERNAL_CALL_OverlapCircle(VeltoEngine.Vector2&,System.Single,"
                           "System.Int32,System.Single,System.Single)");

// Instance members listed without their receiver, such as this one, still take the object as first
// argument at the call. The INTERNAL_CALL_ entries for AddForce and AddForceAtPosition spell the
// receiver out as a Rigidbody2D parameter, yet the C++ function type comes out the same way:
// object first, then the rest.
ScriptCall s_SetVelocity("VeltoEngine.Rigidbody2D::INTERNAL_set_velocity(VeltoEngine.Vector2&)");
ScriptCall s_SetAngularVelocity("VeltoEngine.Rigidbody2D::set_angularVelocity(System.Single)");
ScriptCall s_SetMass("VeltoEngine.Rigidbody2D::set_mass(System.Single)");
ScriptCall s_SetGravityScale("VeltoEngine.Rigidbody2D::set_gravityScale(System.Single)");
ScriptCall s_SetIsKinematic("VeltoEngine.Rigidbody2D::set_isKinematic(System.Boolean)");
ScriptCall s_SetFixedAngle("VeltoEngine.Rigidbody2D::set_fixedAngle(System.Boolean)");
ScriptCall s_WakeUp("VeltoEngine.Rigidbody2D::WakeUp()");
ScriptCall s_AddForce("VeltoEngine.Rigidbody2D::INTERNAL_CALL_AddForce(VeltoEngine.Rigidbody2D,VeltoEngine.Vector2&,"
                      "VeltoEngine.ForceMode2D)");
ScriptCall s_AddForceAtPosition("VeltoEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition(VeltoEngine.Rigidbody2D,"
                                "VeltoEngine.Vector2&,VeltoEngine.Vector2&,VeltoEngine.ForceMode2D)");
ScriptCall s_AddTorque("VeltoEngine.Rigidbody2D::AddTorque(System.Single,VeltoEngine.ForceMode2D)");

ScriptCall s_SetIsTrigger("VeltoEngine.Collider2D::set_isTrigger(System.Boolean)");
ScriptCall s_GetAttachedRigidbody("VeltoEngine.Collider2D::get_attachedRigidbody()");
ScriptCall s_SetSharedMaterial("VeltoEngine.Collider2D::set_sharedMaterial(VeltoEngine.PhysicsMaterial2D)");
ScriptCall s_GetRadius("VeltoEngine.CircleCollider2D::get_radius()");
ScriptCall s_SetRadius("VeltoEngine.CircleCollider2D::set_radius(System.Single)");
ScriptCall s_SetBoxCenter("VeltoEngine.BoxCollider2D::INTERNAL_set_center(VeltoEngine.Vector2&)");
ScriptCall s_SetBoxSize("VeltoEngine.BoxCollider2D::INTERNAL_set_size(VeltoEngine.Vector2&)");

ScriptCall s_SetConnectedBody("VeltoEngine.Joint2D::set_connectedBody(VeltoEngine.Rigidbody2D)");
ScriptCall s_SetCollideConnected("VeltoEngine.Joint2D::set_collideConnected(System.Boolean)");
// The getter has the same shape as the setter below it: the anchor travels through the Vector2&,
// outward here and inward there, so neither uses a return value.
ScriptCall s_GetConnectedAnchor("VeltoEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor(VeltoEngine.Vector2&)");
ScriptCall s_SetConnectedAnchor("VeltoEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor(VeltoEngine.Vector2&)");
ScriptCall s_SetDistance("VeltoEngine.SpringJoint2D::set_distance(System.Single)");
ScriptCall s_SetDampingRatio("VeltoEngine.SpringJoint2D::set_dampingRatio(System.Single)");
ScriptCall s_SetFrequency("VeltoEngine.SpringJoint2D::set_frequency(System.Single)");
} // namespace

// The body is not stored in the hit but asked from the collider at each call, so the answer
// follows the collider's attachment now, not at the time of the cast. A hit without a collider
// gives null, and so does a collider whose attached body is null.
zx::Ref<Rigidbody2D> RaycastHit2D::get_rigidbody() const
{
    // This test must come first, because the next step calls a method on the collider.
    if (Object::op_Equality(m_Collider, nullptr))
        return nullptr;
    return m_Collider->get_attachedRigidbody();
}

// The rigid body's transform wins over the collider's. For a collider attached to a body on a
// parent object, the result is the parent's transform; with no body it is the collider's own, and
// with no collider it is null.
zx::Ref<Transform> RaycastHit2D::get_transform() const
{
    // get_rigidbody already copes with a missing collider, so the lookup needs no guard here,
    // while the fallback must test the collider again before using it.
    zx::Ref<Rigidbody2D> body = get_rigidbody();
    if (!Object::op_Equality(body, nullptr))
        return body->get_transform();
    if (!Object::op_Equality(m_Collider, nullptr))
        return m_Collider->get_transform();
    return nullptr;
}

// Empty until EnsureClassInitialised has run. Reading the field does not trigger that, so it holds
// a list only after one of the static queries below has been called.
zx::Ref<zx::List<zx::Ref<Rigidbody2D>>> Physics2D::m_LastDisabledRigidbody2D;

// Stands in for a static constructor: the first static query creates the list, and later calls
// return at the flag. A new static function of Physics2D should open with this call as the others
// do.
void Physics2D::EnsureClassInitialised()
{
    static bool s_Initialised = false;
    if (s_Initialised)
        return;
    // The flag is set before the allocation, so a call that came back in during it would return at
    // once instead of creating a second list.
    s_Initialised = true;
    m_LastDisabledRigidbody2D = zx::New<zx::List<zx::Ref<Rigidbody2D>>>();
}

bool Physics2D::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2)
{
    EnsureClassInitialised();
    // The boolean comes back as a byte, and the comparison turns any nonzero value into true.
    return s_GetIgnoreLayerCollision.Get<uint8_t (*)(int32_t, int32_t)>()(layer1, layer2) != 0;
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance, int32_t layerMask,
                                float minDepth, float maxDepth)
{
    EnsureClassInitialised();
    // Value-initialised so that the fields have defined contents before the call, which reports
    // through this reference and returns nothing. If it is handed back untouched, the collider is
    // null and get_rigidbody and get_transform return null.
    RaycastHit2D hit{};
    // The stub takes non-const references while the parameters are const, so local copies are
    // passed and the caller's vectors cannot be altered. The other vector and ray arguments in
    // this file are copied for the same reason.
    Vector2 o = origin;
    Vector2 d = direction;
    s_Raycast.Get<void (*)(Vector2&, Vector2&, float, int32_t, float, float, RaycastHit2D&)>()(
        o, d, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

zx::Ref<zx::Array<RaycastHit2D>> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction, float distance,
                                                       int32_t layerMask)
{
    EnsureClassInitialised();
    Vector2 o = origin;
    Vector2 d = direction;
    // The signature string carries no return type, so the element type of the array is fixed only
    // by this RefFrom and has to agree with what the engine method returns.
    return RefFrom<zx::Array<RaycastHit2D>>(
        s_RaycastAll.Get<zx::Object* (*)(Vector2&, Vector2&, float, int32_t, float, float)>()(
            o, d, distance, layerMask, -kInfinity, kInfinity));
}

// The caller supplies the array and this function allocates none; the integer from the engine call
// is returned unchanged. Unlike Raycast, it offers no depth range.
int32_t Physics2D::GetRayIntersectionNonAlloc(const Ray& ray, zx::Ref<zx::Array<RaycastHit2D>> results,
                                              float distance, int32_t layerMask)
{
    EnsureClassInitialised();
    Ray r = ray;
    return s_GetRayIntersectionNonAlloc.Get<int32_t (*)(Ray&, zx::Object*, float, int32_t)>()(
        r, results.GetObject(), distance, layerMask);
}

// Gives a single collider, where OverlapPointAll gives an array; the arguments and the unlimited
// depth range are identical.
zx::Ref<Collider2D> Physics2D::OverlapPoint(const Vector2& point, int32_t layerMask)
{
    EnsureClassInitialised();
    Vector2 p = point;
    return RefFrom<Collider2D>(
        s_OverlapPoint.Get<zx::Object* (*)(Vector2&, int32_t, float, float)>()(p, layerMask, -kInfinity, kInfinity));
}

zx::Ref<zx::Array<zx::Ref<Collider2D>>> Physics2D::OverlapPointAll(const Vector2& point, int32_t layerMask)
{
    EnsureClassInitialised();
    Vector2 p = point;
    return RefFrom<zx::Array<zx::Ref<Collider2D>>>(
        s_OverlapPointAll.Get<zx::Object* (*)(Vector2&, int32_t, float, float)>()(p, layerMask, -kInfinity, kInfinity));
}

// The radius comes between the point and the layer mask, so the argument order differs from that
// of OverlapPoint.
zx::Ref<Collider2D> Physics2D::OverlapCircle(const Vector2& point, float radius, int32_t layerMask)
{
    EnsureClassInitialised();
    Vector2 p = point;
    return RefFrom<Collider2D>(s_OverlapCircle.Get<zx::Object* (*)(Vector2&, float, int32_t, float, float)>()(
        p, radius, layerMask, -kInfinity, kInfinity));
}

// This is api::Rigidbody2D, the script-side class, distinct from the runtime component of the same
// name. It forwards to the engine and keeps no copy of the value in these setters.
void Rigidbody2D::set_velocity(const Vector2& value)
{
    Vector2 v = value;
    s_SetVelocity.Get<void (*)(zx::Object*, Vector2&)>()(this, v);
}

void Rigidbody2D::set_angularVelocity(float value)
{
    // Passed on without conversion. The runtime component's SetAngularVelocity takes degrees per
    // second and its body works in radians, so callers here should not convert to radians
    // themselves.
    s_SetAngularVelocity.Get<void (*)(zx::Object*, float)>()(this, value);
}

void Rigidbody2D::set_mass(float value)
{
    s_SetMass.Get<void (*)(zx::Object*, float)>()(this, value);
}

void Rigidbody2D::set_gravityScale(float value)
{
    s_SetGravityScale.Get<void (*)(zx::Object*, float)>()(this, value);
}

void Rigidbody2D::set_isKinematic(bool value)
{
    // Written out as 1 or 0 because the stub takes a byte for System.Boolean; the other boolean
    // setters do likewise.
    s_SetIsKinematic.Get<void (*)(zx::Object*, uint8_t)>()(this, value ? 1 : 0);
}

void Rigidbody2D::set_fixedAngle(bool value)
{
    s_SetFixedAngle.Get<void (*)(zx::Object*, uint8_t)>()(this, value ? 1 : 0);
}

void Rigidbody2D::WakeUp()
{
    s_WakeUp.Get<void (*)(zx::Object*)>()(this);
}

void Rigidbody2D::AddForce(const Vector2& force)
{
    Vector2 f = force;
    // The trailing 0 is ForceMode2D Force, as registered at the end of this file. This overload
    // offers no choice of mode, so an impulse cannot be requested through it.
    s_AddForce.Get<void (*)(zx::Object*, Vector2&, int32_t)>()(this, f, 0);
}

void Rigidbody2D::AddForceAtPosition(const Vector2& force, const Vector2& position)
{
    Vector2 f = force;
    Vector2 p = position;
    // Force goes before position. Both are Vector2&, so swapping them would still compile. The
    // final 0 again selects Force.
    s_AddForceAtPosition.Get<void (*)(zx::Object*, Vector2&, Vector2&, int32_t)>()(this, f, p, 0);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    // Here the caller picks the mode, and the enum crosses as its integer: Force as 0, Impulse as
    // 1.
    s_AddTorque.Get<void (*)(zx::Object*, float, int32_t)>()(this, torque, static_cast<int32_t>(mode));
}

// Binds C++ members to the names they are registered under. The strings are independent of the C++
// identifiers, so renaming a member leaves its registered name alone, and a method added to the
// class stays unregistered until it is listed here.
void Rigidbody2D::Describe(zx::ClassBuilder<Rigidbody2D>& b)
{
    b.Method<&Rigidbody2D::set_velocity>("set_velocity");
    b.Method<&Rigidbody2D::set_angularVelocity>("set_angularVelocity");
    b.Method<&Rigidbody2D::set_mass>("set_mass");
    b.Method<&Rigidbody2D::set_gravityScale>("set_gravityScale");
    b.Method<&Rigidbody2D::set_isKinematic>("set_isKinematic");
    b.Method<&Rigidbody2D::set_fixedAngle>("set_fixedAngle");
    b.Method<&Rigidbody2D::WakeUp>("WakeUp");
    b.Method<&Rigidbody2D::AddForce>("AddForce");
    b.Method<&Rigidbody2D::AddForceAtPosition>("AddForceAtPosition");
    // AddTorque is overloaded, so its bare address is ambiguous; the cast selects the version with
    // a mode, and the next line the one without. Both share one name and differ only in their
    // parameters.
    b.Method<static_cast<void (Rigidbody2D::*)(float, ForceMode2D)>(&Rigidbody2D::AddTorque)>("AddTorque");
    b.Method<static_cast<void (Rigidbody2D::*)(float)>(&Rigidbody2D::AddTorque)>("AddTorque");
}

void Collider2D::set_isTrigger(bool value)
{
    s_SetIsTrigger.Get<void (*)(zx::Object*, uint8_t)>()(this, value ? 1 : 0);
}

// RaycastHit2D::get_rigidbody relies on this call for its answer.
zx::Ref<Rigidbody2D> Collider2D::get_attachedRigidbody()
{
    return RefFrom<Rigidbody2D>(s_GetAttachedRigidbody.Get<zx::Object* (*)(zx::Object*)>()(this));
}

void Collider2D::set_sharedMaterial(zx::Ref<Object> value)
{
    // The parameter accepts any Object, but the engine signature names PhysicsMaterial2D, so the
    // caller has to supply that type.
    s_SetSharedMaterial.Get<void (*)(zx::Object*, zx::Object*)>()(this, value.GetObject());
}

void Collider2D::Describe(zx::ClassBuilder<Collider2D>& b)
{
    b.Method<&Collider2D::set_isTrigger>("set_isTrigger");
    b.Method<&Collider2D::get_attachedRigidbody>("get_attachedRigidbody");
    b.Method<&Collider2D::set_sharedMaterial>("set_sharedMaterial");
}

float CircleCollider2D::get_radius()
{
    return s_GetRadius.Get<float (*)(zx::Object*)>()(this);
}

void CircleCollider2D::set_radius(float value)
{
    s_SetRadius.Get<void (*)(zx::Object*, float)>()(this, value);
}

// Lists only what this class adds; the trigger, body and material members are described by
// Collider2D, which is named as its base at registration.
void CircleCollider2D::Describe(zx::ClassBuilder<CircleCollider2D>& b)
{
    b.Method<&CircleCollider2D::get_radius>("get_radius");
    b.Method<&CircleCollider2D::set_radius>("set_radius");
}

void BoxCollider2D::set_center(const Vector2& value)
{
    Vector2 v = value;
    s_SetBoxCenter.Get<void (*)(zx::Object*, Vector2&)>()(this, v);
}

void BoxCollider2D::set_size(const Vector2& value)
{
    Vector2 v = value;
    s_SetBoxSize.Get<void (*)(zx::Object*, Vector2&)>()(this, v);
}

void BoxCollider2D::Describe(zx::ClassBuilder<BoxCollider2D>& b)
{
    b.Method<&BoxCollider2D::set_center>("set_center");
    b.Method<&BoxCollider2D::set_size>("set_size");
}

void Joint2D::set_connectedBody(zx::Ref<Rigidbody2D> value)
{
    // The raw object is extracted from the reference for the call, since the stub's function type
    // deals in zx::Object* and not in typed references.
    s_SetConnectedBody.Get<void (*)(zx::Object*, zx::Object*)>()(this, value.GetObject());
}

void Joint2D::set_collideConnected(bool value)
{
    s_SetCollideConnected.Get<void (*)(zx::Object*, uint8_t)>()(this, value ? 1 : 0);
}

void Joint2D::Describe(zx::ClassBuilder<Joint2D>& b)
{
    b.Method<&Joint2D::set_connectedBody>("set_connectedBody");
    b.Method<&Joint2D::set_collideConnected>("set_collideConnected");
}

Vector2 AnchoredJoint2D::get_connectedAnchor()
{
    // Filled in by the call through the reference and then returned by value, so the caller gets a
    // copy: changing it does not move the joint's anchor, which takes set_connectedAnchor.
    Vector2 value;
    s_GetConnectedAnchor.Get<void (*)(zx::Object*, Vector2&)>()(this, value);
    return value;
}

void AnchoredJoint2D::set_connectedAnchor(const Vector2& value)
{
    Vector2 v = value;
    s_SetConnectedAnchor.Get<void (*)(zx::Object*, Vector2&)>()(this, v);
}

void AnchoredJoint2D::Describe(zx::ClassBuilder<AnchoredJoint2D>& b)
{
    b.Method<&AnchoredJoint2D::get_connectedAnchor>("get_connectedAnchor");
    b.Method<&AnchoredJoint2D::set_connectedAnchor>("set_connectedAnchor");
}

void SpringJoint2D::set_distance(float value)
{
    s_SetDistance.Get<void (*)(zx::Object*, float)>()(this, value);
}

void SpringJoint2D::set_dampingRatio(float value)
{
    s_SetDampingRatio.Get<void (*)(zx::Object*, float)>()(this, value);
}

void SpringJoint2D::set_frequency(float value)
{
    s_SetFrequency.Get<void (*)(zx::Object*, float)>()(this, value);
}

// Only the spring's own settings appear here. The connected anchor comes from AnchoredJoint2D, and
// the connected body and collision flag from Joint2D.
void SpringJoint2D::Describe(zx::ClassBuilder<SpringJoint2D>& b)
{
    b.Method<&SpringJoint2D::set_distance>("set_distance");
    b.Method<&SpringJoint2D::set_dampingRatio>("set_dampingRatio");
    b.Method<&SpringJoint2D::set_frequency>("set_frequency");
}

// Fields only: no accessor of this class is registered here, so the names in these strings are the
// way to reach its data by name.
void Collision2D::Describe(zx::ClassBuilder<Collision2D>& b)
{
    b.Field("m_Rigidbody", &Collision2D::m_Rigidbody);
    b.Field("m_Collider", &Collision2D::m_Collider);
    b.Field("m_Contacts", &Collision2D::m_Contacts);
    b.Field("m_RelativeVelocity", &Collision2D::m_RelativeVelocity);
}

void Physics2D::Describe(zx::ClassBuilder<Physics2D>& b)
{
    using V = const Vector2&;
    // Registers the static's storage, which is still empty if no query has run yet.
    b.Static("m_LastDisabledRigidbody2D", &Physics2D::m_LastDisabledRigidbody2D);
    b.Method<&Physics2D::GetIgnoreLayerCollision>("GetIgnoreLayerCollision");
    // Two overloads go under the name Raycast: this one with a depth range, the next one without.
    // The casts select them, and the alias V only keeps those casts short.
    b.Method<static_cast<RaycastHit2D (*)(V, V, float, int32_t, float, float)>(&Physics2D::Raycast)>("Raycast");
    b.Method<static_cast<RaycastHit2D (*)(V, V, float, int32_t)>(&Physics2D::Raycast)>("Raycast");
    b.Method<&Physics2D::RaycastAll>("RaycastAll");
    b.Method<&Physics2D::GetRayIntersectionNonAlloc>("GetRayIntersectionNonAlloc");
    b.Method<&Physics2D::OverlapPoint>("OverlapPoint");
    b.Method<&Physics2D::OverlapPointAll>("OverlapPointAll");
    b.Method<&Physics2D::OverlapCircle>("OverlapCircle");
}

// Registers the enum, classes and value types under the engine image and namespace. Within this
// list a base precedes the classes derived from it, for example Joint2D, then AnchoredJoint2D,
// then SpringJoint2D; keep that order when adding a class.
void RegisterScriptClasses_Physics2D()
{
    const char* image = zx::kEngineImageName;
    // These numbers must match the runtime enum, where kForceMode2DForce is 0 and
    // kForceMode2DImpulse is 1, because the force calls pass the mode as a plain integer.
    zx::RegisterEnum<ForceMode2D>(image, kEngineNamespace, "ForceMode2D", {{"Force", 0}, {"Impulse", 1}});
    zx::RegisterClass<Rigidbody2D, Component>(image, kEngineNamespace, "Rigidbody2D");
    zx::RegisterClass<Collider2D, Behaviour>(image, kEngineNamespace, "Collider2D");
    zx::RegisterClass<CircleCollider2D, Collider2D>(image, kEngineNamespace, "CircleCollider2D");
    zx::RegisterClass<BoxCollider2D, Collider2D>(image, kEngineNamespace, "BoxCollider2D");
    zx::RegisterClass<Joint2D, Behaviour>(image, kEngineNamespace, "Joint2D");
    zx::RegisterClass<AnchoredJoint2D, Joint2D>(image, kEngineNamespace, "AnchoredJoint2D");
    zx::RegisterClass<SpringJoint2D, AnchoredJoint2D>(image, kEngineNamespace, "SpringJoint2D");
    zx::RegisterClass<PhysicsMaterial2D, Object>(image, kEngineNamespace, "PhysicsMaterial2D");
    // The value types describe their members in a lambda given at registration, where the classes
    // above with members to list have a Describe function.
    zx::RegisterValueType<RaycastHit2D>(image, kEngineNamespace, "RaycastHit2D", [](zx::ClassBuilder<RaycastHit2D>& b) {
        b.Field("m_Centroid", &RaycastHit2D::m_Centroid);
        b.Field("m_Point", &RaycastHit2D::m_Point);
        b.Field("m_Normal", &RaycastHit2D::m_Normal);
        b.Field("m_Distance", &RaycastHit2D::m_Distance);
        b.Field("m_Fraction", &RaycastHit2D::m_Fraction);
        b.Field("m_Collider", &RaycastHit2D::m_Collider);
        b.Method<&RaycastHit2D::get_point>("get_point");
        b.Method<&RaycastHit2D::get_normal>("get_normal");
        b.Method<&RaycastHit2D::get_fraction>("get_fraction");
        b.Method<&RaycastHit2D::get_collider>("get_collider");
        // This getter and get_transform are computed from m_Collider and have no field of their
        // own behind them.
        b.Method<&RaycastHit2D::get_rigidbody>("get_rigidbody");
        b.Method<&RaycastHit2D::get_transform>("get_transform");
    });
    zx::RegisterValueType<ContactPoint2D>(image, kEngineNamespace, "ContactPoint2D",
                                          [](zx::ClassBuilder<ContactPoint2D>& b) {
                                              b.Field("m_Point", &ContactPoint2D::m_Point);
                                              b.Field("m_Normal", &ContactPoint2D::m_Normal);
                                              b.Field("m_Collider", &ContactPoint2D::m_Collider);
                                              b.Field("m_OtherCollider", &ContactPoint2D::m_OtherCollider);
                                          });
    // Collision2D and Physics2D derive directly from zx::Object, not from the engine's Object or
    // Component, so they are plain script objects and not components.
    zx::RegisterClass<Collision2D, zx::Object>(image, kEngineNamespace, "Collision2D");
    zx::RegisterClass<Physics2D, zx::Object>(image, kEngineNamespace, "Physics2D");
}
} // namespace api
