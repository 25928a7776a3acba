// Joint2D and AnchoredJoint2D: creation and destruction of the core joint across the component's life.
#include "Runtime/Physics2D/Joint2D.h"

#include <cmath>

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Keeps at most one Box2D joint in step with the component. Changes that need a new joint go
// through ReCreate, which runs Cleanup on the old one and then, if the object is active and the
// component enabled, calls the concrete type's Create. Create fills a joint definition and passes
// it to FinalizeCreateJoint, which adds the two bodies and stores the result in m_Joint. A null
// m_Joint is a normal state, so code that uses the joint has to test for it; the stored fields
// keep their values and feed the next Create.
Joint2D::Joint2D(ObjectMemLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_CollideConnected(false), m_Joint(nullptr)
{
}

Joint2D::~Joint2D()
{
    // Destroyed without being deactivated first: the core joint must not outlive the component.
    b2World* world = GetPhysics2DWorld();
    // Box2D does not allow a joint to be destroyed while the world is locked in a step. Calling
    // the virtual Cleanup here would reach only this class's version, as the derived part is
    // already gone.
    if (m_Joint && world && !world->IsLocked())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CollideConnected, "m_CollideConnected");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}

IMPLEMENT_OBJECT_SERIALIZE(Joint2D)

void Joint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == 0)
        ReCreate(false);
}

void Joint2D::Reset()
{
    Super::Reset();
    // Forgetting matters because a remembered reference angle belongs to the old setup. Reset
    // itself builds no new joint.
    Cleanup(true);
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
}

void Joint2D::Deactivate(Velto::DeactivateOperation operation)
{
    const int op = static_cast<int>(operation);
    // Operations 2 and 3 drop the remembered reference angle; the others keep it for the next
    // Create. A later Cleanup(false) finds no joint and so cannot bring a dropped angle back.
    Cleanup(op == 2 || op == 3);
    Super::Deactivate(operation);
}

void Joint2D::AddToManager()
{
    ReCreate(false);
}

void Joint2D::RemoveFromManager()
{
    Cleanup(false);
}

// The base has nothing to remember, so it ignores the flag; the hinge and slider override this to
// save their angle first. Repeated calls are fine, since the pointer is cleared after the first.
void Joint2D::Cleanup(bool)
{
    if (!m_Joint)
        return;
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::ReCreate(bool forget)
{
    // The old joint goes even when no new one may be built, so calling this on an inactive or
    // disabled component just removes its joint.
    Cleanup(forget);
    Velto::GameObject* go = GetGameObjectPtr();
    if (go && go->IsActive() && GetEnabled())
        Create();
}

void Joint2D::SetConnectedBody(PPtr<Rigidbody2D> body)
{
    m_ConnectedRigidBody = body;
    // An angle measured against the previous body means nothing for the new one, so it is
    // forgotten.
    ReCreate(true);
}

void Joint2D::SetCollideConnected(bool collide)
{
    m_CollideConnected = collide;
    // Box2D takes this flag only when a joint is created, hence the rebuild; the reference angle
    // is carried over.
    ReCreate(false);
}

bool Joint2D::CanCreate(bool needsConnectedBody) const
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive() || !go->QueryComponentExactTypeImplementation(kRigidbody2DClassID))
        return false;
    // An id of 0 means no body was assigned, and the joint may then use the ground. An assigned
    // body that no longer resolves is refused below; otherwise FetchBodyB would quietly attach the
    // joint to the ground.
    if (m_ConnectedRigidBody.GetInstanceID() == 0)
        return !needsConnectedBody;
    Rigidbody2D* connected = m_ConnectedRigidBody;
    Velto::GameObject* other = connected ? connected->GetGameObjectPtr() : nullptr;
    return other && other->IsActive();
}

b2Body* Joint2D::FetchBodyA() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    Rigidbody2D* body =
        go ? static_cast<Rigidbody2D*>(go->QueryComponentExactTypeImplementation(kRigidbody2DClassID)) : nullptr;
    if (!body)
        return nullptr;
    // The joint may be built before the rigid body has its core body, so that is requested first.
    // Hinge and slider fetch the bodies once for their angles and again in FinalizeCreateJoint, so
    // this has to be repeatable.
    body->Create();
    return body->GetBody();
}

b2Body* Joint2D::FetchBodyB() const
{
    Rigidbody2D* connected = m_ConnectedRigidBody;
    if (!connected)
        return GetPhysicsGroundBody2D();
    connected->Create();
    return connected->GetBody();
}

void Joint2D::FinalizeCreateJoint(b2JointDef* def)
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    b2Body* bodyA = FetchBodyA();
    b2Body* bodyB = FetchBodyB();
    // This happens when the connected body is the one on the joint's own game object. Box2D
    // requires two different bodies.
    if (bodyA == bodyB)
    {
        VELTO_LOG(Format("Cannot create 2D joint on '%s' as it connects to itself.\n", go->GetName()), kScriptingWarning,
                  GetInstanceID());
        return;
    }
    // A body that could not be made (a locked world) leaves the joint out rather than join a null body.
    b2World* world = GetPhysics2DWorld();
    if (!bodyA || !bodyB || !world)
        return;
    def->bodyA = bodyA;
    def->bodyB = bodyB;
    def->collideConnected = m_CollideConnected;
    // The back pointer leads from a core joint to its component.
    def->userData = this;
    m_Joint = world->CreateJoint(def);
    if (!m_Joint)
        return;
    // A sleeping body is not simulated, so a new joint would have no effect on it until something
    // else woke it.
    for (b2Body* body : {bodyA, bodyB})
        if (!body->IsAwake())
            body->SetAwake(true);
}

// ---------------------------------------------------------------------------------------------------

AnchoredJoint2D::AnchoredJoint2D(ObjectMemLabel label, ObjectCreationMode mode)
    : Joint2D(label, mode), m_Anchor(0.0f, 0.0f), m_ConnectedAnchor(0.0f, 0.0f)
{
}

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
}

IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One bad component resets the whole anchor: (3, NaN) becomes (0, 0), not (3, 0).
    if (!std::isfinite(m_Anchor.x) || !std::isfinite(m_Anchor.y))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!std::isfinite(m_ConnectedAnchor.x) || !std::isfinite(m_ConnectedAnchor.y))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // Without a live joint the value is only stored, and the next Create picks it up.
    if (GetJoint())
        ReCreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (GetJoint())
        ReCreate(false);
}

// Box2D bodies have no scale, so it is applied to the anchor here. An anchor of (0.5, 0) under a
// scale of (-2, 1) enters the core as (-1, 0).
Vector2f AnchoredJoint2D::ScaledAnchorA() const
{
    const Vector3f s = GetGameObject().GetTransform().GetWorldScaleLossy();
    return Vector2f(m_Anchor.x * s.x, m_Anchor.y * s.y);
}

Vector2f AnchoredJoint2D::ScaledAnchorB() const
{
    Rigidbody2D* connected = m_ConnectedRigidBody;
    // With the ground as body B there is no transform to take a scale from, so the anchor is used
    // as stored.
    if (!connected)
        return m_ConnectedAnchor;
    const Vector3f t = connected->GetGameObject().GetTransform().GetWorldScaleLossy();
    return Vector2f(m_ConnectedAnchor.x * t.x, m_ConnectedAnchor.y * t.y);
}

void RegisterClass_Joint2D()
{
    RegisterInitializeClassCallback(kJoint2DClassID, &RegisterClassWithSuper<Joint2D>, nullptr, nullptr, nullptr);
}

void RegisterClass_AnchoredJoint2D()
{
    RegisterInitializeClassCallback(kAnchoredJoint2DClassID, &RegisterClassWithSuper<AnchoredJoint2D>, nullptr,
                                    nullptr, nullptr);
}
