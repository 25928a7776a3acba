// Rigidbody: stored layout, the actor's creation and release, the settings forwarded to it, forces and
// moves, and transform changes reaching the actor.
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// All six freeze bits: 2 + 4 + 8 + 16 + 32 + 64 = 126. Masking with it keeps stray bits in
// m_Constraints from reaching unrelated body flags.
const int kFreezeMask = kFreezeAll;
// The one wake counter used both when an actor is created and when a setter wakes it, so a body
// stays awake equally long either way.
const float kBodyWakeCounter = 0.4f;
const float kMinMass = 1e-7f;
// Transform change bits the body looks at; 16 is the legacy animation moving it in physics mode.
const int kChangedByAnimation = 16;

// Registered under the Rigidbody class ID, which is what makes the unchecked cast of the receiver
// valid. The integer payload is the change mask.
void OnBodyTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(data.GetInt());
}

void OnBodyAnimatorMove(Object* receiver, int, MessageData& data)
{
    // A message without motion data is ignored.
    if (RootMotionData* motion = data.GetPointer<RootMotionData>())
        static_cast<Rigidbody*>(receiver)->ApplyRootMotionBuiltin(*motion);
}
} // namespace

Rigidbody::Rigidbody(ObjectMemLabel label, ObjectCreationMode mode)
    : Velto::Component(label, mode), m_Mass(1), m_Drag(0), m_AngularDrag(0.05f), m_UseGravity(true),
      m_IsKinematic(false), m_Interpolate(0), m_Constraints(0), m_CollisionDetection(0), m_Actor(nullptr),
      m_InActiveScene(false), m_TransformDrivesPose(false), m_AppliedCollisionDetection(0),
      m_InterpolationInfo(nullptr)
{
    // The node is what gets linked into the manager's sorted list, so it needs the way back to its
    // body before UpdateSortedBody can hand it over.
    m_SortedNode.body = this;
}

Rigidbody::~Rigidbody()
{
    // No rebuild here: the colliders only let go of their shapes, since no actor will follow to
    // carry them.
    CleanupInternal(false);
}

// The order of the calls is the stored layout, so moving, adding or dropping one changes how
// existing data reads.
template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", kDynamicsSimpleMeta);
    transfer.Transfer(m_Drag, "m_Drag", kDynamicsSimpleMeta);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kDynamicsSimpleMeta);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kDynamicsSimpleMeta);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Three one-byte values come just before, so padding is needed to bring the integer that
    // follows back to its boundary.
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", static_cast<TransferMetaFlags>(0x400001));
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    // Repair belongs to reading only; writing leaves the fields as they are. It is needed besides
    // CheckConsistency because std::max(NaN, limit) compares false and returns the NaN. The
    // replacements are the constructor's defaults.
    if (transfer.IsReading())
    {
        RepairNonFinite(m_Mass, 1, "Rigidbody", "m_Mass");
        RepairNonFinite(m_Drag, 0, "Rigidbody", "m_Drag");
        RepairNonFinite(m_AngularDrag, 0.05f, "Rigidbody", "m_AngularDrag");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::InitializeClass()
{
    // Handlers are registered once for the class, not per body. The payload type given here must
    // agree with what the handler takes out of the message: an integer here, a RootMotionData
    // pointer below.
    Velto::GameObject::RegisterMessageHandler(kRigidbodyClassID, kTransformChanged, &OnBodyTransformChanged,
                                              kMessageInt);
    Velto::GameObject::RegisterMessageHandler(kRigidbodyClassID, kAnimatorMoveBuiltin, &OnBodyAnimatorMove,
                                              kMessageRootMotion);
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored mass of 0 or -5 becomes 1e-7, so a loaded body has a positive mass.
    m_Mass = std::max(m_Mass, kMinMass);
    // Damping below zero would make the kit speed bodies up.
    m_Drag = std::max(m_Drag, 0.0f);
    m_AngularDrag = std::max(m_AngularDrag, 0.0f);
}

// ---------------------------------------------------------------------------------------------------
// The actor

void Rigidbody::Create(bool activeScene)
{
    // Already in the wanted scene: nothing to do. This lets AwakeFromLoad call it on every pass
    // without losing the actor's velocities. A missing scene leaves the present actor alone too.
    if (m_Actor && m_InActiveScene == activeScene)
        return;
    NxScene* scene = activeScene ? GetDynamicsScene() : GetInactiveDynamicsScene();
    if (!scene)
        return;

    // Starting values for the description. For a moved actor saveBodyToDesc writes the body's
    // state over them; for a new one the stored settings follow in the else branch.
    NxBodyDesc body;
    body.wakeUpCounter = kBodyWakeCounter;
    body.linearDamping = 0;
    body.angularDamping = 0.05f;
    body.maxAngularVelocity = -1;
    body.sleepLinearVelocity = body.sleepAngularVelocity = body.sleepEnergyThreshold = -1;
    body.CCDMotionThreshold = 0;
    body.flags = NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST;
    body.contactReportThreshold = NX_MAX_F32;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The manager's setting is read at creation, with 6 standing in while there is no manager.
    body.solverIterationCount = manager ? manager->GetSolverIterationCount() : 6;

    NxMat34 pose;
    if (m_Actor)
    {
        // Moving between scenes keeps the body's state; the pose goes with it.
        m_Actor->saveBodyToDesc(body);
        // State and pose must both be read before CleanupInternal, which releases the actor they
        // come from.
        pose = m_Actor->getGlobalPose();
        CleanupInternal(true);
    }
    else
    {
        // A new actor has no shapes to derive inertia from yet, so it starts with a unit tensor;
        // UpdateMassDistribution replaces it once solid shapes are there.
        body.massSpaceInertia = NxVec3(1, 1, 1);
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        if (!m_UseGravity)
            body.flags |= NX_BF_DISABLE_GRAVITY;
        if (m_IsKinematic)
            body.flags |= NX_BF_KINEMATIC;
        // The freeze bits equal the kit's flags and can be merged directly: X position with Z
        // rotation frozen is 2 | 64 = 66.
        body.flags |= m_Constraints & kFreezeMask;
    }

    NxActorDesc desc;
    desc.globalPose = pose;
    desc.body = &body;
    desc.userData = this;
    m_Actor = scene->createActor(desc);
    // On failure the component is left without an actor, a state the other methods test for. After
    // a move the former actor is already gone by then.
    if (!m_Actor)
        return;
    m_Actor->userData = this;
    // Has to be set before UpdateInterpolationNode, which grants a record only to a body in the
    // active scene.
    m_InActiveScene = activeScene;
    // The contact group sits on the actor, so a new one needs it set again from the messages the
    // game object supports.
    if (activeScene)
        SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
    UpdateInterpolationNode();
}

// The colliders whose shapes sit on the actor.
static void CollectColliders(NxActor& actor, std::vector<Collider*>& out)
{
    NxShape* const* shapes = actor.getShapes();
    for (NxU32 i = 0, n = actor.getNbShapes(); i < n; ++i)
        if (Collider* collider = static_cast<Collider*>(shapes[i]->userData))
            out.push_back(collider);
}

// Releases the actor and what hangs on it: shapes, interpolation record and place in the sorted
// list. Create passes true when the body changes scene, the destructor false.
void Rigidbody::CleanupInternal(bool rebuildColliders)
{
    if (m_Actor)
    {
        std::vector<Collider*> colliders;
        // The list is taken first because the shapes, and with them the way to their colliders, go
        // away during the cleanup below.
        CollectColliders(*m_Actor, colliders);
        NxActor* actor = m_Actor;
        // The colliders release their shapes from an actor that is going away: no mass update on it.
        m_Actor = nullptr;
        for (Collider* collider : colliders)
            collider->Cleanup();
        // Released only after the colliders have given up their shapes, so that none of them works
        // on a shape of a dead actor.
        actor->getScene().releaseActor(*actor);
        if (rebuildColliders)
            for (Collider* collider : colliders)
                collider->RecreateCollider(this);
        // With m_Actor null the record is no longer wanted, so this call erases it from the
        // manager's list.
        UpdateInterpolationNode();
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    // Outside the test on purpose of order: a body without an actor is unlinked as well, so the
    // list keeps no pointer to a destroyed body.
    m_SortedNode.RemoveFromList();
}

void Rigidbody::ForgetActor()
{
    // Pointers are only dropped here: no actor is released and no record erased, unlike in
    // CleanupInternal. Afterwards the methods behave as for a body that has no actor.
    m_Actor = nullptr;
    m_InterpolationInfo = nullptr;
    m_SortedNode.RemoveFromList();
}

void Rigidbody::SupportedMessagesDidChange(int mask)
{
    if (!m_Actor)
        return;
    // The wider need is tested first: an object that supports both stay and enter or exit messages
    // gets group 2, not 1.
    if (mask & kSupportsCollisionStay)
        m_Actor->setGroup(2);
    else if (mask & kSupportsCollisionEnterExit)
        m_Actor->setGroup(1);
    else
        m_Actor->setGroup(0);
}

// Brings the actor in line with the component after loading, activation or a change of stored
// values. The order matters: the actor must be in its scene before settings are sent, and settings
// must be sent before the pose is fetched.
void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go)
        return;
    const bool active = go->IsActive();
    Create(active);
    if (!m_Actor)
        return;
    // Create fills a new actor from the fields but returns early for one already in the right
    // scene, so changed fields have to be sent explicitly here.
    if (!(mode & kDidLoadFromDisk))
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        m_Actor->setLinearDamping(m_Drag);
        m_Actor->setAngularDamping(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        // Not a comparison of the field with itself: the setter tests against the mode last
        // applied, so a newly stored mode still rebuilds the shapes.
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    // Comes after SetIsKinematic, which clears m_TransformDrivesPose; for a kinematic body this
    // call sets it again. An inactive body does not take the transform's pose here.
    if (active)
        FetchPoseFromTransform();
    if (!m_IsKinematic)
        m_TransformDrivesPose = false;
    // Sent once the actor is in the active scene, so colliders rebuilt in answer find the body
    // where it will stay.
    if (mode & kActivateAwakeFromLoad)
    {
        MessageData data;
        GetComponentTransform().BroadcastMessageAny(kForceRecreateCollider, data);
    }
    UpdateSortedBody();
}

void Rigidbody::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The actor is parked in the inactive scene rather than released, which keeps velocity, mass
    // and pose for a later activation. When the game object is being destroyed the move would be
    // wasted work.
    if (operation != Velto::kWillDestroyGameObjectDeactivate)
        Create(false);
    m_SortedNode.RemoveFromList();
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Interpolate = kNoInterpolation;
    // Without an actor there is nothing to forward to, so the defaults go straight into the
    // fields, applied mode included. With one, the code below brings both sides to the same
    // values.
    if (!m_Actor)
    {
        m_Mass = 1;
        m_Drag = 0;
        m_AngularDrag = 0.05f;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_Constraints = 0;
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
        return;
    }
    SetMass(1);
    SetAngularDrag(0.05f);
    SetDrag(0);
    SetConstraints(0);
    m_Actor->clearBodyFlag(NX_BF_KINEMATIC);
    m_IsKinematic = false;
    // Also acts on the m_Interpolate reset above: the record, if there was one, is erased here.
    UpdateInterpolationNode();
    m_TransformDrivesPose = false;
    m_Actor->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
    m_Actor->wakeUp(kBodyWakeCounter);
    m_UseGravity = true;
    SetCollisionDetectionMode(0);
}

// ---------------------------------------------------------------------------------------------------
// Stored settings

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    // Mass goes through the distribution because centre and inertia depend on it as well as the
    // plain number.
    UpdateMassDistribution();
}

float Rigidbody::GetMass() const
{
    // Reads the live actor first, so the result may differ from m_Mass when the kit holds another
    // value.
    return m_Actor ? m_Actor->getMass() : m_Mass;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    if (m_Actor)
    {
        if (use)
        {
            m_Actor->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
            // A body asleep in mid-air would not start to fall by the flag alone. Switching
            // gravity off needs no wake.
            m_Actor->wakeUp(kBodyWakeCounter);
        }
        else
            m_Actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    }
    m_UseGravity = use;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor)
    {
        if (kinematic)
            m_Actor->raiseBodyFlag(NX_BF_KINEMATIC);
        else
            m_Actor->clearBodyFlag(NX_BF_KINEMATIC);
    }
    m_IsKinematic = kinematic;
    UpdateInterpolationNode();
    // Cleared on either change; a kinematic body gets it back with the next pose taken from its
    // transform.
    m_TransformDrivesPose = false;
}

// Example: 14 (all positions) stored and 10 passed. 14 & ~10 = 4, so the Y freeze is being
// released and the body wakes; the loop then raises 2 and 8 and clears 4, 16, 32 and 64. The old
// m_Constraints is needed for that test, so it is overwritten last.
void Rigidbody::SetConstraints(int constraints)
{
    const int freezes = constraints & kFreezeMask;
    if (m_Actor)
    {
        // Releasing a freeze lets a resting body move again, so it must wake; adding one need not.
        if (m_Constraints & ~freezes)
            m_Actor->wakeUp(kBodyWakeCounter);
        for (int bit = kFreezePositionX; bit <= kFreezeRotationZ; bit <<= 1)
        {
            if (freezes & bit)
                m_Actor->raiseBodyFlag(static_cast<NxBodyFlag>(bit));
            else
                m_Actor->clearBodyFlag(static_cast<NxBodyFlag>(bit));
        }
    }
    m_Constraints = freezes;
}

int Rigidbody::GetConstraints() const
{
    // The actor's flags hold more than freezes, so they are masked before being returned.
    return m_Actor ? static_cast<int>(m_Actor->getBodyFlags()) & kFreezeMask : m_Constraints;
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Rebuilding shapes is costly, so it is skipped when the shapes were already built for this
    // mode.
    if (mode == m_AppliedCollisionDetection)
        return;
    // Stored before the rebuild, so a collider that asks the body during ReCreate gets the new
    // mode.
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    if (!m_Actor)
        return;
    std::vector<Collider*> colliders;
    // A separate list, because recreating a collider can change the shape array being walked.
    CollectColliders(*m_Actor, colliders);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = static_cast<uint8_t>(mode);
    UpdateInterpolationNode();
}

// Lets the kit derive centre and inertia from the shapes when at least one is solid, and otherwise
// sets them by hand. Triggers and raycast colliders do not count as solid; a non-trigger shape
// without a collider does.
void Rigidbody::UpdateMassDistribution()
{
    if (!m_Actor)
        return;
    bool anySolid = false;
    NxShape* const* shapes = m_Actor->getShapes();
    for (NxU32 i = 0, n = m_Actor->getNbShapes(); i < n; ++i)
    {
        const Collider* collider = static_cast<const Collider*>(shapes[i]->userData);
        if (!(shapes[i]->getFlags() & NX_TRIGGER_ENABLE) &&
            !(collider && collider->IsDerivedFrom(kRaycastColliderClassID)))
            anySolid = true;
    }
    if (anySolid)
    {
        // Density 0 together with a total mass makes the kit spread m_Mass over the shapes.
        m_Actor->updateMassFromShapes(0, m_Mass);
        return;
    }
    // With no solid volume to compute from, the centre goes to the actor's origin and the inertia
    // to one on each axis, so torques still have a defined effect.
    m_Actor->setMass(m_Mass);
    m_Actor->setCMassOffsetLocalPosition(NxVec3(0, 0, 0));
    m_Actor->setMassSpaceInertiaTensor(NxVec3(1, 1, 1));
}

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // A record exists exactly while these conditions hold, so this must be called after a change
    // to the mode, the actor or its scene. Repeated calls are harmless: both branches test whether
    // the record is there.
    const bool wanted = m_Interpolate != kNoInterpolation && m_Actor && m_InActiveScene && manager;
    if (wanted && !m_InterpolationInfo)
    {
        InterpolationInfoList& list = manager->GetInterpolationInfos();
        list.push_back(RigidbodyInterpolationInfo());
        // Pointer and iterator are kept across later insertions, which relies on a list that does
        // not move its elements. The iterator has meaning only while m_InterpolationInfo is set.
        m_InterpolationIterator = std::prev(list.end());
        m_InterpolationInfo = &*m_InterpolationIterator;
        m_InterpolationInfo->body = this;
    }
    else if (!wanted && m_InterpolationInfo)
    {
        // Without a manager there is no list to erase from, and only the pointer is dropped.
        if (manager)
            manager->GetInterpolationInfos().erase(m_InterpolationIterator);
        m_InterpolationInfo = nullptr;
    }
}

void Rigidbody::UpdateSortedBody()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!m_Actor || !m_InActiveScene || !manager)
    {
        m_SortedNode.RemoveFromList();
        return;
    }
    // Filed by depth in the transform hierarchy, so the manager can tell parents from children.
    manager->AddBody(GetTransformDepth(GetComponentTransform()), m_SortedNode);
}

// ---------------------------------------------------------------------------------------------------
// The actor's state

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor ? NxToVec3(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    // Velocity has no stored copy, so a value set without an actor is lost.
    if (m_Actor)
        m_Actor->setLinearVelocity(Vec3ToNx(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor ? NxToVec3(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor)
        m_Actor->setAngularVelocity(Vec3ToNx(velocity));
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // The mode is handed on as the kit's own force mode number, unchecked; callers must pass one
    // of its values.
    if (m_Actor && !m_IsKinematic)
        m_Actor->addForce(Vec3ToNx(force), static_cast<NxForceMode>(mode));
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor && !m_IsKinematic)
        m_Actor->addLocalForce(Vec3ToNx(force), static_cast<NxForceMode>(mode));
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor && !m_IsKinematic)
        m_Actor->addTorque(Vec3ToNx(torque), static_cast<NxForceMode>(mode));
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor && !m_IsKinematic)
        m_Actor->addLocalTorque(Vec3ToNx(torque), static_cast<NxForceMode>(mode));
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor && !m_IsKinematic)
        m_Actor->addForceAtPos(Vec3ToNx(force), Vec3ToNx(position), static_cast<NxForceMode>(mode));
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor ? NxToVec3(m_Actor->getGlobalPosition()) : Vector3f(0, 0, 0);
}

Quaternionf Rigidbody::GetRotation() const
{
    // Without an actor this is the identity rotation, which callers can still invert or multiply.
    return m_Actor ? NxToQuat(m_Actor->getGlobalOrientationQuat()) : Quaternionf(0, 0, 0, 1);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (!m_Actor)
        return;
    if (m_IsKinematic)
    {
        // Setting the position jumps there at once; the move target is set to the same point so
        // that an earlier target does not pull the body away again.
        m_Actor->setGlobalPosition(Vec3ToNx(position));
        m_Actor->moveGlobalPosition(Vec3ToNx(position));
        m_TransformDrivesPose = false;
        return;
    }
    // A jump is not motion to be smoothed, so the interpolation record is marked disabled.
    if (m_InterpolationInfo)
        m_InterpolationInfo->disabled = 1;
    m_Actor->setGlobalPosition(Vec3ToNx(position));
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!m_Actor)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setGlobalOrientationQuat(QuatToNx(rotation));
        m_Actor->moveGlobalOrientationQuat(QuatToNx(rotation));
        m_TransformDrivesPose = false;
        return;
    }
    if (m_InterpolationInfo)
        m_InterpolationInfo->disabled = 1;
    m_Actor->setGlobalOrientationQuat(QuatToNx(rotation));
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (!m_Actor)
        return;
    if (m_IsKinematic)
    {
        // Only the target is set, so the kit carries the body there in its step, whereas
        // SetPosition jumps. A dynamic body has no such target and is placed directly, its
        // interpolation record left alone.
        m_Actor->moveGlobalPosition(Vec3ToNx(position));
        m_TransformDrivesPose = false;
    }
    else
        m_Actor->setGlobalPosition(Vec3ToNx(position));
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!m_Actor)
        return;
    const NxMat33 orientation(QuatToNx(rotation));
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalOrientation(orientation);
        m_TransformDrivesPose = false;
    }
    else
        m_Actor->setGlobalOrientation(orientation);
}

void Rigidbody::ApplyRootMotionBuiltin(RootMotionData& motion)
{
    // didApply lets one receiver consume the motion; a second call with the same data does
    // nothing.
    if (!m_Actor || motion.didApply)
        return;
    if (m_IsKinematic)
    {
        // A kinematic body ignores forces and velocity, so the step is added to its position
        // directly and the rotation is taken as an absolute target.
        SetPosition(GetPosition() + motion.deltaPosition);
        SetRotation(motion.targetRotation);
        motion.didApply = true;
        return;
    }
    const float w = motion.gravityWeight;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_UseGravity && manager != nullptr)
        AddForce(-(1.0f - w) * manager->GetGravity());
    // Horizontal motion comes from the animation; the vertical mixes the body's fall with the animation's
    // by the gravity weight, in the body's own frame.
    const TimeManager* time = GetTimeManagerPtr();
    const Quaternionf toLocal = Inverse(GetRotation());
    const Vector3f v = RotateVectorByQuat(toLocal, GetVelocity());
    // Turns the step into a speed: 0.1 units at an inverse frame time of 50 gives 5 units per
    // second. Without a time manager the animation contributes no speed.
    const Vector3f m = RotateVectorByQuat(toLocal, motion.deltaPosition * (time ? time->GetInvDeltaTime() : 0.0f));
    // With w = 0.25, a fall of -4 and an animation speed of 2, the vertical is 0.25 * -4 + 0.75 *
    // 2 = 0.5. A weight of 1 keeps the body's own vertical speed, 0 takes the animation's.
    const Vector3f local(m.x, w * v.y + (1.0f - w) * m.y, m.z);
    // Turned back with the rotation the vectors were brought in with, so this has to precede
    // MoveRotation, which changes it.
    SetVelocity(RotateVectorByQuat(GetRotation(), local));
    MoveRotation(motion.targetRotation);
    motion.didApply = true;
}

void Rigidbody::WakeUp()
{
    if (m_Actor)
        m_Actor->wakeUp(kBodyWakeCounter);
}

bool Rigidbody::IsSleeping() const
{
    // A body without an actor counts as asleep, since nothing moves it.
    return m_Actor ? m_Actor->isSleeping() : true;
}

// Tests all twelve numbers of the pose. Callers give up on false, leaving the actor where it was.
// The flag is not reset afterwards, so a body that stays broken logs one error rather than one per
// change.
bool Rigidbody::PoseIsFinite(const NxMat34& pose)
{
    bool finite = pose.t.isFinite();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            finite = finite && std::isfinite(pose.M.m[r][c]);
    if (!finite && !m_PoseNotFiniteSaid)
    {
        m_PoseNotFiniteSaid = true;
        const std::string message = Format("The Rigidbody of '%s' keeps its last pose: its position or rotation is "
                                           "not a finite number (infinity or NaN)",
                                           GetGameObject().GetName());
        DebugStringToFile(message.c_str(), 0, "", __LINE__, kError, GetInstanceID());
    }
    return finite;
}

void Rigidbody::FetchPoseFromTransform()
{
    if (!m_Actor)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetComponentTransform().GetPositionAndRotation(position, rotation);
    const NxMat34 pose = PoseToNx(position, rotation);
    if (!PoseIsFinite(pose))
        return;
    m_Actor->setGlobalPose(pose);
    if (m_IsKinematic)
    {
        // The target follows the jump, so the next step does not move the body back towards an
        // older one.
        m_Actor->moveGlobalPose(pose);
        m_TransformDrivesPose = true;
    }
}

void Rigidbody::TransformChanged(int changeMask)
{
    if (!m_Actor)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // During the write-back an awake dynamic body caused the change itself.
    if (manager && !manager->IsTransformMessageEnabled() && !m_IsKinematic && !m_Actor->isSleeping())
        return;

    // A scale change is treated as a change of both position and rotation. The three cases exclude
    // each other, and a mask with none of these bits ends the method.
    const bool both = ((changeMask & Transform::kChangedPosition) && (changeMask & Transform::kChangedRotation)) ||
                      (changeMask & Transform::kChangedScale);
    const bool rotationOnly = !both && (changeMask & Transform::kChangedRotation);
    const bool positionOnly = !both && !rotationOnly && (changeMask & Transform::kChangedPosition);
    if (!both && !rotationOnly && !positionOnly)
        return;

    Vector3f position;
    Quaternionf rotation;
    GetComponentTransform().GetPositionAndRotation(position, rotation);
    const NxMat34 pose = PoseToNx(position, rotation);
    // The whole pose is tested, so a bad rotation also holds back a change of position alone.
    if (!PoseIsFinite(pose))
        return;
    if (m_IsKinematic)
    {
        // Movement by animation skips the jump and sets only the target below, so the kit moves
        // the body through the step instead of placing it.
        if (!(changeMask & kChangedByAnimation))
        {
            if (both)
                m_Actor->setGlobalPose(pose);
            else if (rotationOnly)
                m_Actor->setGlobalOrientationQuat(QuatToNx(rotation));
            else
                m_Actor->setGlobalPosition(Vec3ToNx(position));
        }
        if (both)
            m_Actor->moveGlobalPose(pose);
        else if (rotationOnly)
            m_Actor->moveGlobalOrientationQuat(QuatToNx(rotation));
        else
            m_Actor->moveGlobalPosition(Vec3ToNx(position));
        m_TransformDrivesPose = true;
        return;
    }
    // Only the changed half is written. After a pure move the actor keeps its own rotation, which
    // may be newer or more exact than the transform's.
    if (both)
        m_Actor->setGlobalPose(pose);
    else if (rotationOnly)
        m_Actor->setGlobalOrientationQuat(QuatToNx(rotation));
    else
        m_Actor->setGlobalPosition(Vec3ToNx(position));
    if (m_InterpolationInfo)
        m_InterpolationInfo->disabled = 1;
}

void RegisterClass_Rigidbody()
{
    RegisterInitializeClassCallback(kRigidbodyClassID, &RegisterClassWithSuper<Rigidbody>, &Rigidbody::InitializeClass,
                                    nullptr, nullptr);
}
