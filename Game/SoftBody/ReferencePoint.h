// The pieces a soft body and its users share: `ReferencePoint`, the plain record of one physics point
// (its body, its rest offset from the centre, the vertices it moves); `QuavelMeshReferencePoint`, the
// component on each point's object that forwards the point's contacts as named messages to the soft
// body's object; and the four message records those messages carry.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"

namespace game
{

// Ties physics points to the soft body they belong to. A contact enters through a callback of the
// component, is placed in one of four records and travels with a message to the parent object,
// where the handler gets back to the component through the record. The records and the component
// refer to each other, hence this early declaration. ReferencePoint takes no part in that path; it
// gives access to the body itself.
class QuavelMeshReferencePoint;

// Holds one body, 2D or 3D, according to the constructor used. Should both be set, the methods
// that act on a body prefer the 2D one.
class ReferencePoint : public zx::Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<ReferencePoint>& b);
    void Ctor(zx::Ref<api::Rigidbody2D> body);
    void Ctor(zx::Ref<api::Rigidbody> body);

    api::Vector3 get_InitialOffset() const { return m_InitialOffset; }
    void set_InitialOffset(api::Vector3 value) { m_InitialOffset = value; }
    zx::Ref<api::Rigidbody2D> get_Body2D() const { return m_RigidBody2D; }
    zx::Ref<api::Rigidbody> get_Body3D() const { return m_RigidBody3D; }
    // Both bodies absent or destroyed.
    bool get_IsDummy() const { return !m_RigidBody2D && !m_RigidBody3D; }
    // The radius of the point's circle or sphere collider, 0 without one; another shape throws.
    float get_Radius();
    // Null for a dummy point.
    zx::Ref<api::GameObject> get_GameObject();
    void SetKinematic(bool kinematic);

    // Not set by either constructor.
    api::Vector3 m_InitialOffset;
    // There is no setter for either body: the choice between 2D and 3D is made at construction.
    zx::Ref<api::Rigidbody2D> m_RigidBody2D;
    zx::Ref<api::Rigidbody> m_RigidBody3D;
    // Empty after construction, and never filled by the methods of this class.
    zx::Ref<zx::List<int32_t>> vertexIndices;
};

// Carries a 3D collision. Each component has a single one, shared by its Enter, Stay and Exit
// messages, so handlers should copy out what they want to keep.
class QuavelCollision : public zx::Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<QuavelCollision>& b);
    zx::Ref<api::Collision> get_Collision() const { return m_Collision; }
    void set_Collision(zx::Ref<api::Collision> value) { m_Collision = value; }
    zx::Ref<QuavelMeshReferencePoint> get_ReferencePoint() const { return m_ReferencePoint; }
    void set_ReferencePoint(zx::Ref<QuavelMeshReferencePoint> value) { m_ReferencePoint = value; }
    // Overwritten before each send and not cleared afterwards, so it goes on referring to the last
    // collision.
    zx::Ref<api::Collision> m_Collision;
    // The component that sent the message, not a ReferencePoint; its Index tells the handler which
    // point was touched.
    zx::Ref<QuavelMeshReferencePoint> m_ReferencePoint;
};

// The 2D twin of QuavelCollision, reused in the same way.
class QuavelCollision2D : public zx::Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<QuavelCollision2D>& b);
    zx::Ref<api::Collision2D> get_Collision2D() const { return m_Collision2D; }
    void set_Collision2D(zx::Ref<api::Collision2D> value) { m_Collision2D = value; }
    zx::Ref<QuavelMeshReferencePoint> get_ReferencePoint() const { return m_ReferencePoint; }
    void set_ReferencePoint(zx::Ref<QuavelMeshReferencePoint> value) { m_ReferencePoint = value; }
    zx::Ref<api::Collision2D> m_Collision2D;
    zx::Ref<QuavelMeshReferencePoint> m_ReferencePoint;
};

// Carries a 3D trigger contact. Trigger callbacks receive only the other collider, so there are no
// contact points or impulses to read here.
class QuavelCollider : public zx::Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<QuavelCollider>& b);
    zx::Ref<api::Collider> get_Collider() const { return m_Collider; }
    void set_Collider(zx::Ref<api::Collider> value) { m_Collider = value; }
    zx::Ref<QuavelMeshReferencePoint> get_ReferencePoint() const { return m_ReferencePoint; }
    void set_ReferencePoint(zx::Ref<QuavelMeshReferencePoint> value) { m_ReferencePoint = value; }
    zx::Ref<api::Collider> m_Collider;
    zx::Ref<QuavelMeshReferencePoint> m_ReferencePoint;
};

// The 2D twin of QuavelCollider.
class QuavelCollider2D : public zx::Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<QuavelCollider2D>& b);
    zx::Ref<api::Collider2D> get_Collider2D() const { return m_Collider2D; }
    void set_Collider2D(zx::Ref<api::Collider2D> value) { m_Collider2D = value; }
    zx::Ref<QuavelMeshReferencePoint> get_ReferencePoint() const { return m_ReferencePoint; }
    void set_ReferencePoint(zx::Ref<QuavelMeshReferencePoint> value) { m_ReferencePoint = value; }
    zx::Ref<api::Collider2D> m_Collider2D;
    zx::Ref<QuavelMeshReferencePoint> m_ReferencePoint;
};

// Must sit on the object that receives the physics callbacks. Whoever adds it has to set
// ParentQuavelMesh, or its contacts go nowhere, and Index, or handlers cannot tell the points
// apart.
class QuavelMeshReferencePoint : public api::DuruZizezodov
{
public:
    static void DescribeMembers(zx::ClassBuilder<QuavelMeshReferencePoint>& b);
    void Ctor();

    bool get_SendCollisionMessages() const { return m_SendCollisionMessages; }
    // Takes effect from the next contact; an Exit that falls while this is off is not sent later.
    void set_SendCollisionMessages(bool value) { m_SendCollisionMessages = value; }
    zx::Ref<api::GameObject> get_ParentQuavelMesh() const { return ParentQuavelMesh; }
    // Setting null stops the forwarding.
    void set_ParentQuavelMesh(zx::Ref<api::GameObject> value) { ParentQuavelMesh = value; }
    int32_t get_Index() const { return Index; }
    void set_Index(int32_t value) { Index = value; }

    // The twelve callbacks differ only in argument type, record and message name; one macro in the
    // source file defines them all.
    void OnCollisionEnter(zx::Ref<api::Collision> collision);
    void OnCollisionStay(zx::Ref<api::Collision> collision);
    void OnCollisionExit(zx::Ref<api::Collision> collision);
    void OnCollisionEnter2D(zx::Ref<api::Collision2D> collision);
    void OnCollisionStay2D(zx::Ref<api::Collision2D> collision);
    void OnCollisionExit2D(zx::Ref<api::Collision2D> collision);
    void OnTriggerEnter(zx::Ref<api::Collider> collider);
    void OnTriggerStay(zx::Ref<api::Collider> collider);
    void OnTriggerExit(zx::Ref<api::Collider> collider);
    void OnTriggerEnter2D(zx::Ref<api::Collider2D> collider);
    void OnTriggerStay2D(zx::Ref<api::Collider2D> collider);
    void OnTriggerExit2D(zx::Ref<api::Collider2D> collider);

    // Created in Ctor, one for each kind of contact, and reused for every message.
    zx::Ref<QuavelCollision> m_QuavelCollision;
    zx::Ref<QuavelCollision2D> m_QuavelCollision2D;
    zx::Ref<QuavelCollider> m_QuavelCollider;
    zx::Ref<QuavelCollider2D> m_QuavelCollider2D;
    bool m_SendCollisionMessages;
    zx::Ref<api::GameObject> ParentQuavelMesh;
    // Not read by the forwarding itself; it is there for handlers, which reach it through the
    // record.
    int32_t Index;

private:
    bool Forwarding() const;
};

// Has to run before any of these classes is instantiated, and again for each new runtime, since it
// also resets the cached message strings.
void RegisterSoftBodyPointClasses(const char* image);

} // namespace game
