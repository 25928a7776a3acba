// Rigidbody2D: the body's life, its properties and forces, outside transform moves, and root motion.
//
// Sections: helpers · stored form · properties · forces · life and structure · transform and root motion
// · movement state · registration.
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

// ---------------------------------------------------------------------------------------------------
// Helpers

namespace
{
// Keeps the component's stored settings and its Box2D body in step. The property setters store
// first, clamped where a range applies, and pass the value on if a body exists; without one,
// Create picks the fields up later. AwakeFromLoad makes the body and can push the fields into it
// again, while Cleanup and the destructor release colliders and joints before the body goes.
// TransformChanged carries outside moves into the body. The movement state borrows the body's
// angular velocity and damping for a turn, so code touching either has to look at the turning flag
// first.
const float kBodyDegreesToRadians = 0.01745329f;
const float kRadiansToDegrees = 57.29578f;

// NaN fails both comparisons and would pass through, so it is replaced first; infinities end at a
// limit. ClampMass(0) gives 0.0001, ClampMass(NaN) gives 1.
float Clamp(float value, float low, float high, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return value < low ? low : (value > high ? high : value);
}

float ClampMass(float mass) { return Clamp(mass, 0.0001f, 1000000.0f, 1.0f); }
float ClampDrag(float drag, float fallback) { return Clamp(drag, 0.0f, 1000000.0f, fallback); }
float ClampGravityScale(float scale) { return Clamp(scale, -1000000.0f, 1000000.0f, 1.0f); }

float BodyFixedDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetFixedDeltaTime() : 0.02f;
}
} // namespace

// Radians, for a rotation about z alone: z = w = 0.7071 gives 2 * 0.7854 = 1.5708, a quarter turn.
// The result spans two full turns, since q and -q come out 2 pi apart, so differences need
// wrapping as in SetAngularMoveState.
float ZAngleOf(const Quaternionf& q)
{
    return 2.0f * std::atan2(q.z, q.w);
}

Quaternionf RotationZ(float angle)
{
    return Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

// ---------------------------------------------------------------------------------------------------
// Stored form

Rigidbody2D::Rigidbody2D(ObjectMemLabel label, ObjectCreationMode mode)
    : Velto::Component(label, mode), m_Mass(1.0f), m_LinearDrag(0.0f), m_AngularDrag(0.05f), m_GravityScale(1.0f),
      m_FixedAngle(false), m_IsKinematic(false), m_Interpolate(0), m_SleepingMode(kStartAwake2D),
      m_CollisionDetection(0), m_Body(nullptr), m_BucketLink(this), m_MovementState(this)
{
}

namespace
{
// The joint components whose core joints are attached to the body, each once.
std::vector<Joint2D*> JointsOnBody2D(b2Body* body)
{
    // The list is separate from the core's edges, so callers can release or rebuild joints while
    // those edges change beneath them.
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next)
        if (Joint2D* joint = static_cast<Joint2D*>(edge->joint->GetUserData()))
            if (std::find(joints.begin(), joints.end(), joint) == joints.end())
                joints.push_back(joint);
    return joints;
}
} // namespace

Rigidbody2D::~Rigidbody2D()
{
    // Destroyed without being deactivated first: the body and its records go with the component, without
    // contact callbacks or rebuilds that would reach neighbours which may already be gone.
    b2World* world = GetPhysics2DWorld();
    // During a step the world is locked and destroys no body, so this part is skipped; the links
    // below come out either way.
    if (m_Body && world && !world->IsLocked())
    {
        // The core would destroy the joints with the body; their components must let go first.
        for (Joint2D* joint : JointsOnBody2D(m_Body))
            joint->Cleanup(true);
        // A call may remove several fixtures, so the list head is read afresh on each round. The
        // break covers a fixture without a collider, or one whose collider lists none: the head
        // would stay the same and the loop would not end. DestroyBody takes what is left.
        while (b2Fixture* fixture = m_Body->GetFixtureList())
        {
            Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData());
            if (collider == nullptr || collider->GetFixtures().empty())
                break;
            collider->DestroyFixturesQuietly();
        }
        GetPhysics2DManager()->DestroyRigidbodyCollisions(this);
        // With the listener off, ending the body's contacts reports nothing. It goes back on right
        // after, since other bodies depend on it.
        world->SetContactListener(nullptr);
        world->DestroyBody(m_Body);
        world->SetContactListener(GetCollisionListener2D());
        m_Body = nullptr;
    }
    m_MovementState.link.RemoveFromList();
    m_BucketLink.RemoveFromList();
}

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_FixedAngle, "m_FixedAngle");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = kInterpolateNone2D;
    m_SleepingMode = kStartAwake2D;
    m_CollisionDetection = 0;
}

void Rigidbody2D::ClampStoredValues()
{
    m_Mass = ClampMass(m_Mass);
    m_LinearDrag = ClampDrag(m_LinearDrag, 0.0f);
    m_AngularDrag = ClampDrag(m_AngularDrag, 0.05f);
    m_GravityScale = ClampGravityScale(m_GravityScale);
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampStoredValues();
    if (m_Interpolate > 2)
        m_Interpolate = kInterpolateNone2D;
    if (m_SleepingMode > 2)
        m_SleepingMode = kStartAwake2D;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

// ---------------------------------------------------------------------------------------------------
// Properties

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = ClampMass(mass);
    if (m_Body)
        m_Body->ResetMassData();
}

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = ClampDrag(drag, 0.0f);
    if (m_Body)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampDrag(drag, 0.05f);
    // A turn holds the damping at 0. Just the field changes then, and ResetAngularMoveState hands
    // it to the body when the turn ends.
    if (m_Body && !m_MovementState.turning)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampGravityScale(scale);
    if (!m_Body)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body would not respond to the new gravity. A scale of 0 exerts no pull, so it
    // wakes nothing.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (!m_Body)
        return;
    m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    m_Body->SetAwake(true);
    if (!kinematic)
        return;
    // During a turn the body's angular velocity belongs to the turn, so the value to be restored
    // is cleared instead. Outside a turn the velocities themselves go to zero, because a kinematic
    // body would coast on at its old speed with no force or damping to slow it.
    if (m_MovementState.turning)
        m_MovementState.savedAngularVelocity = 0.0f;
    else
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
    }
}

void Rigidbody2D::SetFixedAngle(bool fixed)
{
    m_FixedAngle = fixed;
    if (m_Body)
        m_Body->SetFixedRotation(fixed);
}

void Rigidbody2D::SetSleepMode(RigidbodySleepMode2D mode)
{
    m_SleepingMode = static_cast<uint8_t>(mode);
    if (!m_Body)
        return;
    // Starting asleep matters to Create alone; on a live body that mode just means sleeping is
    // allowed.
    m_Body->SetSleepingAllowed(mode != kNeverSleep2D);
    if (mode == kNeverSleep2D)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetCollisionDetection(int mode)
{
    // Anything but 1 falls back to 0. Mode 1 makes the body a bullet, which Box2D also sweeps
    // against other moving bodies so that it doesn't tunnel through them.
    m_CollisionDetection = mode == 1 ? 1 : 0;
    if (m_Body)
        m_Body->SetBullet(m_CollisionDetection == 1);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (!m_Body)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2& v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (!m_Body || m_Body->GetType() == b2_staticBody)
        return;
    if (velocity.x != 0.0f || velocity.y != 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (!m_Body)
        return 0.0f;
    // During a turn the body spins at the speed SetAngularMoveState chose, so callers get the
    // velocity that will return afterwards, in degrees per second.
    return (m_MovementState.turning ? m_MovementState.savedAngularVelocity : m_Body->GetAngularVelocity()) *
           kRadiansToDegrees;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (!m_Body)
        return;
    const float radians = degreesPerSecond * kBodyDegreesToRadians;
    // Kept for ResetAngularMoveState; writing to the body here would throw the turn off its
    // target. 90 degrees per second is stored as 1.5708.
    if (m_MovementState.turning)
    {
        m_MovementState.savedAngularVelocity = radians;
        return;
    }
    if (m_Body->GetType() == b2_staticBody)
        return;
    if (radians != 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetAngularVelocity(radians);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body && !m_Body->IsAwake();
}

void Rigidbody2D::SetSleeping(bool sleeping)
{
    if (!m_Body)
        return;
    // Box2D clears velocities and pending forces when a body is put to sleep, so waking it later
    // does not resume the old motion.
    if (sleeping)
        m_Body->SetAwake(false);
    else if (!m_Body->IsAwake())
        m_Body->SetAwake(true);
}

bool Rigidbody2D::GetSimulated() const
{
    return m_Body && m_Body->IsActive();
}

// ---------------------------------------------------------------------------------------------------
// Forces

void Rigidbody2D::AddForce(const Vector2f& force, ForceMode2D mode)
{
    if (!m_Body || m_Body->GetType() != b2_dynamicBody)
        return;
    m_Body->SetAwake(true);
    // A force acts over the step, an impulse at once. On a body of mass 2, (4, 0) as an impulse
    // adds 2 to the x velocity; as a force over a step of 0.02 it adds 0.04.
    if (mode == kForceMode2DForce)
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    else
        m_Body->ApplyLinearImpulse(b2Vec2(force.x, force.y), m_Body->GetWorldCenter(), true);
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position, ForceMode2D mode)
{
    if (!m_Body || m_Body->GetType() != b2_dynamicBody)
        return;
    m_Body->SetAwake(true);
    if (mode == kForceMode2DForce)
        m_Body->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
    else
        m_Body->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    if (!m_Body || m_Body->GetType() != b2_dynamicBody)
        return;
    m_Body->SetAwake(true);
    if (mode == kForceMode2DForce)
        m_Body->ApplyTorque(torque, true);
    else
        m_Body->ApplyAngularImpulse(torque, true);
}

// ---------------------------------------------------------------------------------------------------
// Life and structure

void Rigidbody2D::Create()
{
    b2World* world = GetPhysics2DWorld();
    if (m_Body || world == nullptr)
        return;
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.allowSleep = m_SleepingMode != kNeverSleep2D;
    def.awake = m_SleepingMode != kStartAsleep2D;
    def.fixedRotation = m_FixedAngle;
    def.bullet = m_CollisionDetection == 1;
    def.active = true;
    def.userData = this;
    def.gravityScale = m_GravityScale;
    Velto::GameObject* go = GetGameObjectPtr();
    if (go && go->IsActive())
    {
        Vector3f position;
        Quaternionf rotation;
        go->GetTransform().GetPositionAndRotation(position, rotation);
        def.position.Set(position.x, position.y);
        def.angle = ZAngleOf(rotation);
        m_MovementState.lastPosition = position;
        m_MovementState.lastRotation = rotation;
    }
    // A locked world (inside its step) makes no body: stay without one rather than use a null body.
    m_Body = world->CreateBody(&def);
    if (!m_Body)
        return;
    m_Body->ResetMassData();
    // No earlier pose exists to interpolate from. The manager is told last, and just when there is
    // a body; Cleanup undoes this with RemoveRigidbodyUpdates.
    m_MovementState.valid = false;
    GetPhysics2DManager()->AddRigidbodyUpdates(this);
}

void Rigidbody2D::Cleanup(Velto::DeactivateOperation operation)
{
    if (!m_Body)
        return;
    if (m_Body->GetFixtureCount() > 0)
    {
        // Collected before anything is changed: the calls below alter the fixture list being
        // walked, and a collider may own several fixtures.
        std::vector<Collider2D*> colliders;
        for (b2Fixture* f = m_Body->GetFixtureList(); f; f = f->GetNext())
            if (Collider2D* collider = static_cast<Collider2D*>(f->GetUserData()))
                if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
                    colliders.push_back(collider);
        Velto::GameObject* go = GetGameObjectPtr();
        const bool stays = go && go->IsActive();
        for (Collider2D* collider : colliders)
        {
            // The object lives on without this body, so its colliders are rebuilt with this as the
            // excluded body. Otherwise they could attach to it again just before it is destroyed.
            if (stays)
                collider->RecreateCollider(false, this);
            else
                collider->Cleanup(false);
        }
    }
    Physics2DManager* manager = GetPhysics2DManager();
    manager->DestroyRigidbodyCollisions(this);
    const int op = static_cast<int>(operation);
    for (Joint2D* joint : JointsOnBody2D(m_Body))
        joint->Cleanup(op == 2 || op == 3);
    GetPhysics2DWorld()->DestroyBody(m_Body);
    // Clearing the pointer makes a second Cleanup return at once and turns the property setters
    // into plain field writes.
    m_Body = nullptr;
    manager->RemoveRigidbodyUpdates(this);
}

void Rigidbody2D::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup(operation);
}

void Rigidbody2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Velto::GameObject* go = GetGameObjectPtr();
    if (go && go->IsActive() && !m_Body)
        Create();
    // This branch pushes the stored values into a body that may have existed already. It clamps
    // first, as the values need not have come through the setters. SetGravityScale, SetIsKinematic
    // and SetSleepMode check for a body themselves.
    if ((mode & 5) == 0)
    {
        ClampStoredValues();
        if (m_Body)
        {
            m_Body->ResetMassData();
            m_Body->SetLinearDamping(m_LinearDrag);
            if (!m_MovementState.turning)
                m_Body->SetAngularDamping(m_AngularDrag);
        }
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        if (m_Body)
        {
            m_Body->SetFixedRotation(m_FixedAngle);
            m_Body->SetBullet(m_CollisionDetection == 1);
        }
        m_MovementState.valid = false;
        SetSleepMode(static_cast<RigidbodySleepMode2D>(m_SleepingMode));
    }
    // Colliders that were built before this body existed can't be attached to it; rebuilding lets
    // them find it.
    if (mode & kInstantiateOrCreateFromCodeAwakeFromLoad)
        InformCollidersOfNewBody();
}

void Rigidbody2D::InformCollidersOfNewBody()
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go)
        return;
    std::vector<Velto::Component*> colliders;
    GetComponentsInChildren(*go, false, kCollider2DClassID, colliders);
    for (Velto::Component* component : colliders)
    {
        Collider2D* collider = static_cast<Collider2D*>(component);
        if (collider->GetEnabled())
            collider->RecreateCollider(false, nullptr);
    }
}

void Rigidbody2D::RecreateJoints()
{
    if (!m_Body)
        return;
    // Re-creating a joint relinks the body's joint list, so the components are collected first.
    const bool forget = !IsWorldPlaying();
    for (Joint2D* joint : JointsOnBody2D(m_Body))
        joint->ReCreate(forget);
}

void Rigidbody2D::CorrectBodyState()
{
    if (!m_Body)
        return;
    // The body alone goes to the origin; the transform isn't touched. The joints are rebuilt last,
    // so that they see the new pose.
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
    {
        // Without waking: the core's setters would.
        const bool awake = m_Body->IsAwake();
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
        if (!awake)
            m_Body->SetAwake(false);
    }
    RecreateJoints();
}

// Looks on the object itself first, then up through its parents, and returns the nearest hit. A
// body that is excluded or sits on an inactive object doesn't end the search: with the parent's
// body excluded, the grandparent's can still be found.
Rigidbody2D* Rigidbody2D::FindRigidbody(const Velto::GameObject* gameObject, const Rigidbody2D* excluded)
{
    for (const Velto::GameObject* go = gameObject; go;)
    {
        Rigidbody2D* body = static_cast<Rigidbody2D*>(go->QueryComponentExactTypeImplementation(kRigidbody2DClassID));
        if (body && body != excluded && go->IsActive())
            return body;
        Transform* parent = go->QueryComponentTransform() ? go->QueryComponentTransform()->GetParent() : nullptr;
        go = parent ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Transform and root motion

void Rigidbody2D::TransformChanged(int mask)
{
    if (!m_Body)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    // With messages off, the change may be the simulation writing out its own pose: the writing
    // flag marks that, and an awake dynamic body follows the simulation and not its transform.
    // Kinematic and sleeping bodies still follow the transform.
    if (!manager->IsTransformMessageEnabled())
    {
        if (m_MovementState.writing)
            return;
        if (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())
            return;
    }
    if (mask & Transform::kChangedParent)
        manager->AddRigidbodyUpdates(this);

    Transform& transform = GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);

    bool moved = false;
    if (mask & Transform::kChangedPosition)
    {
        // While interpolating, the position bit alone is no proof of a move, so the position is
        // compared with lastPosition, which must therefore not be updated until afterwards. A
        // shift of 0.00005 on both axes is ignored; 0.001 on one of them counts.
        if (m_MovementState.valid && m_Interpolate == kInterpolate2D)
            moved = std::fabs(position.x - m_MovementState.lastPosition.x) >= 0.0001f ||
                    std::fabs(position.y - m_MovementState.lastPosition.y) >= 0.0001f;
        else
            moved = true;
    }
    const bool rotated = (mask & Transform::kChangedRotation) != 0;
    if ((mask & Transform::kChangedPosition) || rotated)
    {
        m_MovementState.lastPosition = position;
        m_MovementState.lastRotation = rotation;
        // A part whose bit isn't set comes from the body and not from the transform, whose pose
        // may differ while interpolating.
        const b2Vec2 bodyPosition = (mask & Transform::kChangedPosition) ? b2Vec2(position.x, position.y)
                                                                          : m_Body->GetPosition();
        const float angle = rotated ? ZAngleOf(rotation) : m_Body->GetAngle();
        if (rotated || moved)
        {
            m_Body->SetTransform(bodyPosition, angle);
            // SetTransform alone does not wake a Box2D body, and a sleeping one would hang in its
            // new place.
            m_Body->SetAwake(true);
            m_MovementState.SetCurrentPose(position, rotation);
        }
        if (manager->IsTransformMessageEnabled())
        {
            // An outside move is a jump: blending from the old pose would smear it, and a turn
            // still running would carry the body past the new angle.
            if (moved)
                m_MovementState.valid = false;
            if (rotated)
                m_MovementState.ResetAngularMoveState();
        }
        RecreateJoints();
    }
    else if (mask & Transform::kChangedScale)
        RecreateJoints();
}

void Rigidbody2D::ApplyRootMotionBuiltin(RootMotionData2D* data)
{
    // didApply lets the motion be used once; the first taker sets it at the end.
    if (!m_Body || data == nullptr || data->didApply)
        return;
    if (m_IsKinematic)
    {
        const b2Vec2 p = m_Body->GetPosition();
        m_Body->SetTransform(b2Vec2(p.x + data->deltaPosition.x, p.y + data->deltaPosition.y),
                             ZAngleOf(data->targetRotation));
    }
    else
    {
        const Quaternionf q = GetGameObject().GetTransform().GetRotation();
        const b2Vec2 v = m_Body->GetLinearVelocity();
        const float weight = data->gravityWeight;
        // Cancels the share of gravity that the animation replaces. With scale 1, mass 2, weight
        // 0.25 and gravity -9.81, k is -1.5 and the force 14.715 upwards against a pull of 19.62,
        // so a quarter remains.
        if (m_GravityScale > 0.0f)
        {
            Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            const Vector2f gravity = settings ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
            const float k = m_GravityScale * m_Mass * -(1.0f - weight);
            AddForce(Vector2f(gravity.x * k, gravity.y * k), kForceMode2DForce);
        }
        TimeManager* time = GetTimeManagerPtr();
        const float inverseDelta = time ? time->GetInvDeltaTime() : 1.0f;
        const Quaternionf inverse = Inverse(q);
        // The displacement becomes a speed, 0.1 at 50 frames per second being 5, and is turned
        // into the object's own axes so that y means its own up direction.
        Vector3f local = RotateVectorByQuat(inverse, data->deltaPosition * inverseDelta);
        const Vector3f current = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0.0f));
        // Weight 1 keeps the body's own vertical speed, weight 0 takes the animation's. With 0.25,
        // a current -4 and an animated 2 give -1 + 1.5 = 0.5.
        local.y = weight * current.y + (1.0f - weight) * local.y;
        const Vector3f world = RotateVectorByQuat(q, local);
        SetVelocity(Vector2f(world.x, world.y));
        m_MovementState.SetAngularMoveState(ZAngleOf(data->targetRotation));
    }
    m_Body->SetAwake(true);
    data->didApply = true;
}

// ---------------------------------------------------------------------------------------------------
// Movement state

RigidbodyMovementState2D::RigidbodyMovementState2D(Rigidbody2D* owner)
    : link(this), rigidbody(owner), previousPosition(0, 0, 0), previousRotation(0, 0, 0, 1),
      currentPosition(0, 0, 0), currentRotation(0, 0, 0, 1), lastPosition(0, 0, 0), lastRotation(0, 0, 0, 1),
      savedAngularVelocity(0.0f), writing(false), valid(false), turning(false)
{
}

// Has to run before the current pose is replaced by a newer one; afterwards both poses would be
// the same and there would be nothing to blend.
void RigidbodyMovementState2D::SetInterpolationState()
{
    previousPosition = currentPosition;
    previousRotation = currentRotation;
    valid = true;
}

// Ends a turn and gives back what it borrowed. Outside a turn nothing happens, so an old saved
// velocity can't overwrite a live one.
void RigidbodyMovementState2D::ResetAngularMoveState()
{
    if (!turning)
        return;
    turning = false;
    b2Body* body = rigidbody->GetBody();
    if (!body)
        return;
    if (body->GetType() != b2_staticBody)
    {
        if (savedAngularVelocity != 0.0f)
            body->SetAwake(true);
        body->SetAngularVelocity(savedAngularVelocity);
    }
    // Read from the component, so a drag set during the turn takes effect now.
    body->SetAngularDamping(rigidbody->GetAngularDrag());
}

void RigidbodyMovementState2D::SetAngularMoveState(float targetAngle)
{
    b2Body* body = rigidbody->GetBody();
    if (!body)
        return;
    const float difference = targetAngle - body->GetAngle();
    // Wraps the difference into -pi to pi so that the body turns the short way. From 10 to 350
    // degrees the raw 340 becomes -20, or -0.349 radians; over 0.02 seconds that is -17.45 radians
    // per second.
    const float a = std::atan2(std::sin(difference), std::cos(difference));
    // A second call during the same turn must not save the turn's own speed as the velocity to
    // restore.
    if (!turning)
        savedAngularVelocity = body->GetAngularVelocity();
    if (body->GetType() != b2_staticBody)
    {
        const float omega = a / BodyFixedDeltaTime();
        if (omega != 0.0f)
            body->SetAwake(true);
        body->SetAngularVelocity(omega);
    }
    // Damping would slow the body and leave it short of the angle at the end of the step.
    body->SetAngularDamping(0.0f);
    turning = true;
}

// ---------------------------------------------------------------------------------------------------
// Registration

namespace
{
void OnRigidbody2DTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(data.GetInt());
}

void OnAnimatorMove(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->ApplyRootMotionBuiltin(data.GetPointer<RootMotionData2D>());
}
} // namespace

void Rigidbody2D::InitializeClass()
{
    // The message type given here must fit how the handler reads its data: GetInt for the first, a
    // root motion pointer for the second.
    Velto::GameObject::RegisterMessageHandler(kRigidbody2DClassID, kTransformChanged, &OnRigidbody2DTransformChanged,
                                              kMessageInt);
    Velto::GameObject::RegisterMessageHandler(kRigidbody2DClassID, kAnimatorMoveBuiltin, &OnAnimatorMove,
                                              kMessageRootMotion);
}

void RegisterClass_Rigidbody2D()
{
    RegisterInitializeClassCallback(kRigidbody2DClassID, &RegisterClassWithSuper<Rigidbody2D>,
                                    &Rigidbody2D::InitializeClass, nullptr, nullptr);
}
