// The script-facing 2D physics classes: `VeltoEngine.Physics2D` with its queries, the records they and
// the 2D collision messages carry (`RaycastHit2D`, `Collision2D`, `ContactPoint2D`), and the bodies,
// colliders and joints. Every member forwards to its internal call.
#pragma once

#include <cstdint>
#include <limits>

#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
enum class ForceMode2D : int32_t
{
    Force = 0,
    Impulse = 1,
};

class Rigidbody2D;
class Collider2D;
// The surface material of 2D colliders: scripts hand it on, they do not read it.
class PhysicsMaterial2D : public Object
{
};

struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    zx::Ref<Collider2D> m_Collider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_fraction() const { return m_Fraction; }
    zx::Ref<Collider2D> get_collider() const { return m_Collider; }
    // Null when the collider is null or destroyed.
    zx::Ref<Rigidbody2D> get_rigidbody() const;
    // The body's transform, else the collider's, else null.
    zx::Ref<Transform> get_transform() const;
};

struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    zx::Ref<Collider2D> m_Collider;
    zx::Ref<Collider2D> m_OtherCollider;
};

class Collision2D : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Collision2D>& b);
    zx::Ref<Rigidbody2D> m_Rigidbody;
    zx::Ref<Collider2D> m_Collider;
    zx::Ref<zx::Array<ContactPoint2D>> m_Contacts;
    Vector2 m_RelativeVelocity;
};

class Physics2D : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Physics2D>& b);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int32_t kDefaultRaycastLayers = -5;

    static bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2);
    static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance, int32_t layerMask,
                                float minDepth, float maxDepth);
    static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance, int32_t layerMask)
    {
        return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
    }
    static zx::Ref<zx::Array<RaycastHit2D>> RaycastAll(const Vector2& origin, const Vector2& direction, float distance,
                                                       int32_t layerMask);
    static int32_t GetRayIntersectionNonAlloc(const Ray& ray, zx::Ref<zx::Array<RaycastHit2D>> results, float distance,
                                              int32_t layerMask);
    static zx::Ref<Collider2D> OverlapPoint(const Vector2& point, int32_t layerMask);
    static zx::Ref<zx::Array<zx::Ref<Collider2D>>> OverlapPointAll(const Vector2& point, int32_t layerMask);
    static zx::Ref<Collider2D> OverlapCircle(const Vector2& point, float radius, int32_t layerMask);

    // Made empty by the class's static constructor; nothing reads it.
    static zx::Ref<zx::List<zx::Ref<Rigidbody2D>>> m_LastDisabledRigidbody2D;
    // Runs the static constructor once, before the first member body.
    static void EnsureClassInitialised();
};

class Rigidbody2D : public Component
{
public:
    static void Describe(zx::ClassBuilder<Rigidbody2D>& b);
    void set_velocity(const Vector2& value);
    void set_angularVelocity(float value);
    void set_mass(float value);
    void set_gravityScale(float value);
    void set_isKinematic(bool value);
    void set_fixedAngle(bool value);
    void WakeUp();
    void AddForce(const Vector2& force);
    void AddForceAtPosition(const Vector2& force, const Vector2& position);
    void AddTorque(float torque, ForceMode2D mode);
    void AddTorque(float torque) { AddTorque(torque, ForceMode2D::Force); }
};

class Collider2D : public Behaviour
{
public:
    static void Describe(zx::ClassBuilder<Collider2D>& b);
    void set_isTrigger(bool value);
    zx::Ref<Rigidbody2D> get_attachedRigidbody();
    void set_sharedMaterial(zx::Ref<Object> value);
};

class CircleCollider2D : public Collider2D
{
public:
    static void Describe(zx::ClassBuilder<CircleCollider2D>& b);
    float get_radius();
    void set_radius(float value);
};

class BoxCollider2D : public Collider2D
{
public:
    static void Describe(zx::ClassBuilder<BoxCollider2D>& b);
    void set_center(const Vector2& value);
    void set_size(const Vector2& value);
};

class Joint2D : public Behaviour
{
public:
    static void Describe(zx::ClassBuilder<Joint2D>& b);
    void set_connectedBody(zx::Ref<Rigidbody2D> value);
    void set_collideConnected(bool value);
};

class AnchoredJoint2D : public Joint2D
{
public:
    static void Describe(zx::ClassBuilder<AnchoredJoint2D>& b);
    Vector2 get_connectedAnchor();
    void set_connectedAnchor(const Vector2& value);
};

class SpringJoint2D : public AnchoredJoint2D
{
public:
    static void Describe(zx::ClassBuilder<SpringJoint2D>& b);
    void set_distance(float value);
    void set_dampingRatio(float value);
    void set_frequency(float value);
};

void RegisterScriptClasses_Physics2D();
} // namespace api
