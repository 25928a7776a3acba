// The script-facing 3D physics classes: `VeltoEngine.Physics` with its queries, the records they and the
// collision messages carry (`RaycastHit`, `ContactPoint`, `Collision`), and the bodies, colliders and
// joints. Every member forwards to its internal call; no class keeps state of its own.
#pragma once

#include <cstdint>
#include <limits>

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
enum class ForceMode : int32_t
{
    Force = 0,
    Acceleration = 5,
    Impulse = 1,
    VelocityChange = 2,
};

enum class RigidbodyConstraints : int32_t
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

enum class RigidbodyInterpolation : int32_t
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};

class Rigidbody;
class Collider;

// Same fields, order and widths as the engine's hit record.
struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    zx::Ref<Collider> m_Collider;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    zx::Ref<Collider> get_collider() const { return m_Collider; }
    // Null when the collider is null or destroyed.
    zx::Ref<Rigidbody> get_rigidbody() const;
    // The body's transform, else the collider's, else null.
    zx::Ref<Transform> get_transform() const;
};

struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    zx::Ref<Collider> m_ThisCollider;
    zx::Ref<Collider> m_OtherCollider;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
};

class Collision : public zx::Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<Collision>& b);
    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    zx::Ref<Rigidbody> get_rigidbody() const { return m_Rigidbody; }
    zx::Ref<Collider> get_collider() const { return m_Collider; }
    // The array itself: every read gives the same object.
    zx::Ref<zx::Array<ContactPoint>> get_contacts() const { return m_Contacts; }
    zx::Ref<Transform> get_transform() const;
    zx::Ref<GameObject> get_gameObject() const;

    Vector3 m_RelativeVelocity;
    zx::Ref<Rigidbody> m_Rigidbody;
    zx::Ref<Collider> m_Collider;
    zx::Ref<zx::Array<ContactPoint>> m_Contacts;
};

// What "OnControllerColliderHit" hands a script: made without a constructor, filled in field order.
class ControllerColliderHit : public zx::Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<ControllerColliderHit>& b);
    zx::Ref<Component> get_controller() const { return m_Controller; }
    zx::Ref<Collider> get_collider() const { return m_Collider; }
    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    Vector3 get_moveDirection() const { return m_MoveDirection; }
    float get_moveLength() const { return m_MoveLength; }

    zx::Ref<Component> m_Controller;
    zx::Ref<Collider> m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength;
    int32_t m_Push;
};

class Physics : public zx::Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<Physics>& b);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int32_t kDefaultRaycastLayers = -5;

    static Vector3 get_gravity();
    static void set_gravity(const Vector3& value);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float distance,
                        int32_t layerMask);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float distance)
    {
        return Raycast(origin, direction, hitInfo, distance, kDefaultRaycastLayers);
    }
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo)
    {
        return Raycast(origin, direction, hitInfo, kInfinity, kDefaultRaycastLayers);
    }
    static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float distance, int32_t layerMask)
    {
        return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, distance, layerMask);
    }
    static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float distance)
    {
        return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, distance, kDefaultRaycastLayers);
    }
    static bool Raycast(const Ray& ray, RaycastHit& hitInfo)
    {
        return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, kInfinity, kDefaultRaycastLayers);
    }
    static zx::Ref<zx::Array<RaycastHit>> RaycastAll(const Vector3& origin, const Vector3& direction, float distance,
                                                     int32_t layermask);
    static zx::Ref<zx::Array<RaycastHit>> RaycastAll(const Ray& ray, float distance, int32_t layerMask)
    {
        return RaycastAll(ray.m_Origin, ray.m_Direction, distance, layerMask);
    }
    static zx::Ref<zx::Array<RaycastHit>> RaycastAll(const Ray& ray)
    {
        return RaycastAll(ray.m_Origin, ray.m_Direction, kInfinity, kDefaultRaycastLayers);
    }
    // The hits RaycastAll returns, in its order, written from the start of `hits`, and their count. When `hits`
    // is null or shorter than the count it is replaced by the array RaycastAll would return; entries past the
    // count are left as they were. A private member, for callers that cast every frame and keep one array.
    static int32_t Internal_RaycastAllInto(const Vector3& origin, const Vector3& direction, float distance,
                                           int32_t layerMask, zx::Ref<zx::Array<RaycastHit>>& hits);
    static bool CheckSphere(const Vector3& position, float radius, int32_t layerMask);
    static bool CheckSphere(const Vector3& position, float radius)
    {
        return CheckSphere(position, radius, kDefaultRaycastLayers);
    }
    static void IgnoreCollision(zx::Ref<Collider> collider1, zx::Ref<Collider> collider2, bool ignore);
    static void IgnoreCollision(zx::Ref<Collider> collider1, zx::Ref<Collider> collider2)
    {
        IgnoreCollision(collider1, collider2, true);
    }
};

class Rigidbody : public Component
{
public:
    static void DescribeMembers(zx::ClassBuilder<Rigidbody>& b);
    Vector3 get_velocity();
    void set_velocity(const Vector3& value);
    void set_angularVelocity(const Vector3& value);
    void set_drag(float value);
    void set_angularDrag(float value);
    void set_mass(float value);
    void set_useGravity(bool value);
    void set_isKinematic(bool value);
    RigidbodyConstraints get_constraints();
    void set_constraints(RigidbodyConstraints value);
    void set_interpolation(RigidbodyInterpolation value);
    void AddForce(const Vector3& force, ForceMode mode);
    void AddForce(const Vector3& force) { AddForce(force, ForceMode::Force); }
    void AddTorque(const Vector3& torque);
    void AddForceAtPosition(const Vector3& force, const Vector3& position);
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rot);
    void WakeUp();
};

class Collider : public Component
{
public:
    static void DescribeMembers(zx::ClassBuilder<Collider>& b);
    bool get_enabled();
    void set_enabled(bool value);
    zx::Ref<Rigidbody> get_attachedRigidbody();
    void set_isTrigger(bool value);
    void set_sharedMaterial(zx::Ref<Object> value);
    Bounds get_bounds();
    // Against this collider alone; the ray as given.
    bool Raycast(const Ray& ray, RaycastHit& hitInfo, float distance);
};

class BoxCollider : public Collider
{
public:
    static void DescribeMembers(zx::ClassBuilder<BoxCollider>& b);
    Vector3 get_center();
    void set_center(const Vector3& value);
    void set_size(const Vector3& value);
};

class SphereCollider : public Collider
{
public:
    static void DescribeMembers(zx::ClassBuilder<SphereCollider>& b);
    float get_radius();
    void set_radius(float value);
};

class Joint : public Component
{
public:
    static void DescribeMembers(zx::ClassBuilder<Joint>& b);
    void set_connectedBody(zx::Ref<Rigidbody> value);
    Vector3 get_connectedAnchor();
    void set_connectedAnchor(const Vector3& value);
};

class SpringJoint : public Joint
{
public:
    static void DescribeMembers(zx::ClassBuilder<SpringJoint>& b);
    void set_spring(float value);
    void set_damper(float value);
    void set_minDistance(float value);
    void set_maxDistance(float value);
};

// The surface material of 3D colliders: scripts hand it on, they do not read it.
class PhysicMaterial : public Object
{
};

void RegisterScriptClasses_Dynamics();
} // namespace api
