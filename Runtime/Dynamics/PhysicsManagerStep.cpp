// The physics manager's player-loop steps: the fixed step with the transform write-back by depth, the
// per-frame interpolation, the refresh while time stands still, the cloth step, and the switch that keeps
// the poses physics writes from coming back as transform changes.
#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The game object's supported-message bit of components that follow body velocity.
const int kSupportsVelocityChanged = 1 << 5;
// Step length used when there is no time manager.
const float kDefaultFixedDeltaTime = 0.02f;

float FixedDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetFixedDeltaTime() : kDefaultFixedDeltaTime;
}

// The rotation an angular velocity turns through in dt (identity for a negligible spin).
Quaternionf ExtrapolatedSpin(const Vector3f& omega, float dt)
{
    // The axis is omega / r and the angle r * dt, so the vector part is omega * sin(angle / 2) /
    // r. The early return below keeps that division away from zero. For example, a spin of 2 rad/s
    // over 0.01 s turns 0.02 rad, and the half angle is 0.01.
    const float r = Magnitude(omega);
    if (r <= 1e-5f)
        return Quaternionf(0, 0, 0, 1);
    const float s = std::sin(dt * r * 0.5f) / r;
    const Quaternionf q(omega.x * s, omega.y * s, omega.z * s, std::cos(dt * r * 0.5f));
    const float length = Magnitude(q);
    return length < 1e-5f ? Quaternionf(0, 0, 0, 1) : q / length;
}

// Runs one blocking step: flushStream gets the queued work going and fetchResults with true waits
// for the end, so actor poses can be read as soon as this returns.
void StepScene(NxScene& scene, float elapsed)
{
    scene.simulate(elapsed);
    scene.flushStream();
    scene.fetchResults(NX_RIGID_BODY_FINISHED, true);
}
} // namespace

// Puts moving interpolated bodies back on their actors' poses, undoing the in-between pose
// InterpolateBodies showed. No notification is sent, since the actor already is at this pose and
// must not be moved by it.
void PhysicsManager::ResetInterpolatedTransformPosition()
{
    if (!GetDynamicsSDK())
        return;
    for (RigidbodyInterpolationInfo& info : m_InterpolationInfos)
    {
        NxActor* actor = info.body->GetActor();
        if (!actor || actor->isSleeping())
            continue;
        info.body->GetComponentTransform().SetPositionAndRotationSafeWithoutNotification(
            NxToVec3(actor->getGlobalPosition()), NxToQuat(actor->getGlobalOrientationQuat()));
    }
}

// Order matters here: the start poses are saved before the step, the transforms are written after
// it, and the reports go out last, when scripts can already see the new poses.
void PhysicsManager::FixedUpdate()
{
    NxScene* scene = GetDynamicsScene();
    if (!GetDynamicsSDK() || !scene)
        return;
    for (RigidbodyInterpolationInfo& info : m_InterpolationInfos)
    {
        // A new record starts out disabled and has no valid start pose; from this point
        // InterpolateBodies may show the body.
        info.disabled = 0;
        NxActor* actor = info.body->GetActor();
        if (actor && info.body->GetInterpolation() == kInterpolate)
        {
            // The pose before the step becomes the start of the blend, with the actor's pose after
            // the step as its end. Extrapolated bodies need no start pose, as they work from the
            // latest pose and velocity.
            info.position = NxToVec3(actor->getGlobalPosition());
            info.rotation = NxToQuat(actor->getGlobalOrientationQuat());
        }
    }
    if (NxScene* inactive = GetInactiveDynamicsScene())
        inactive->flushCaches();
    StepScene(*scene, FixedDeltaTime());

    // Colliders must not take the poses written next for moves made by a script. Messages are on
    // again before the reports are delivered, so that a transform moved in a handler does reach
    // the colliders.
    SetTransformMessageEnabled(false);
    WriteBackBodies();
    SetTransformMessageEnabled(true);
    ProcessRecordedReports();
}

void PhysicsManager::WriteBackBodies()
{
    // Buckets are walked from depth 0 upwards, so a parent body is placed before its nested ones.
    // In the other order, moving the parent would carry along a child whose world pose had already
    // been set.
    for (RigidbodyListNode& bucket : m_Buckets)
    {
        // The next link is read before a body is handled: a message handler may take bodies out.
        for (RigidbodyListNode* node = bucket.next; node != &bucket;)
        {
            RigidbodyListNode* next = node->next;
            Rigidbody& body = *node->body;
            NxActor* actor = body.GetActor();
            // Sleeping actors have not moved, and a body whose transform drives its pose must not
            // be overwritten by the actor.
            if (actor && !actor->isSleeping() && !body.GetTransformDrivesPose())
            {
                body.GetComponentTransform().SetPositionAndRotationSafe(
                    NxToVec3(actor->getGlobalPosition()), NxToQuat(actor->getGlobalOrientationQuat()));
                Velto::GameObject& go = body.GetGameObject();
                if (go.GetSupportedMessages() & kSupportsVelocityChanged)
                {
                    // The message carries a pointer to this local, so a receiver has to copy the
                    // velocity if it needs it after the handler returns.
                    Vector3f velocity = NxToVec3(actor->getLinearVelocity());
                    MessageData data;
                    data.SetPointer(&velocity, kMessageVelocity);
                    go.SendMessageAny(kDidVelocityChange, data);
                }
            }
            node = next;
        }
    }
}

void PhysicsManager::Update()
{
    if (!GetDynamicsSDK())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (!time)
        return;
    const float dt = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime().m_CurTime);
    InterpolateBodies(dt, time->GetFixedDeltaTime());
}

void PhysicsManager::InterpolateBodies(float dt, float fixedDeltaTime)
{
    if (!GetDynamicsSDK())
        return;
    // Neither colliders nor bodies react to the poses shown.
    MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    SetTransformMessageEnabled(false);
    // The switch above covers only the collider classes, so the body class is turned off
    // separately. Otherwise a shown pose would be fed back into the actor and change the
    // simulation.
    handler.SetMessageEnabled(kRigidbodyClassID, kTransformChanged.messageID, false);

    // With dt 0.005 and a fixed step of 0.02, t is 0.25: a quarter of the latest pose and three
    // quarters of the one before the step. Interpolated bodies thus trail the simulation by up to
    // one step. A fixed step of zero gives t = 1, the latest pose.
    const float t = fixedDeltaTime > 0 ? std::clamp(dt / fixedDeltaTime, 0.0f, 1.0f) : 1.0f;
    for (RigidbodyInterpolationInfo& info : m_InterpolationInfos)
    {
        NxActor* actor = info.body->GetActor();
        if (info.disabled || !actor || actor->isSleeping())
            continue;
        const Vector3f position = NxToVec3(actor->getGlobalPosition());
        const Quaternionf rotation = NxToQuat(actor->getGlobalOrientationQuat());
        Vector3f shownPosition;
        Quaternionf shownRotation;
        if (info.body->GetInterpolation() == kExtrapolate)
        {
            // Extrapolation uses the plain dt, not the clamped t, so the body runs ahead of its
            // latest simulated pose.
            shownPosition = position + NxToVec3(actor->getLinearVelocity()) * dt;
            shownRotation = ExtrapolatedSpin(NxToVec3(actor->getAngularVelocity()), dt) * rotation;
        }
        else
        {
            shownPosition = position * t + info.position * (1.0f - t);
            shownRotation = Slerp(info.rotation, rotation, t);
        }
        info.body->GetComponentTransform().SetPositionAndRotationSafe(shownPosition, shownRotation);
    }

    SetTransformMessageEnabled(true);
    handler.SetMessageEnabled(kRigidbodyClassID, kTransformChanged.messageID, true);
}

void PhysicsManager::RefreshWhenPaused()
{
    NxScene* scene = GetDynamicsScene();
    if (!GetDynamicsSDK() || !scene)
        return;
    // A step of zero length advances nothing, yet lets the kit take in changes made since the last
    // step.
    scene->simulate(0);
    scene->flushCaches();
    scene->flushStream();
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    // Reports a script caused while time stands still (a trigger it moved) are delivered all the same.
    ProcessRecordedReports();
}

void PhysicsManager::UpdateSkinnedClothes()
{
    if (!GetDynamicsSDK())
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float delta = time ? time->GetDeltaTime() : 0;
    // A running average that takes 1% of each new frame, so one slow frame hardly changes the
    // cloth step. The first delta seeds it: zero means no value yet. From 0.02, a frame of 0.03
    // gives 0.0198 + 0.0003 = 0.0201.
    m_SmoothedClothTime = m_SmoothedClothTime == 0 ? delta : 0.99f * m_SmoothedClothTime + 0.01f * delta;
    m_SkinnedClothRenderers.clear();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth, &m_SkinnedClothRenderers);

    std::vector<NxScene*>& scenes = ClothSceneSlots();
    // Submitted jobs point into this vector, so FinishUpdatingSkinnedClothes must have waited for
    // them before this runs again. Nothing may be added once the first job is submitted.
    m_ClothJobs.clear();
    m_ClothJobs.reserve(scenes.size());
    const float fixedDelta = time ? time->GetFixedDeltaTime() : 0;
    for (NxScene*& scene : scenes)
    {
        if (!scene)
            continue;
        // A scene that lost its last cloth is released and its slot emptied; GetClothingScene
        // fills the slot again on demand.
        if (scene->getNbCloths() == 0)
        {
            GetDynamicsSDK()->releaseScene(*scene);
            scene = nullptr;
            continue;
        }
        m_ClothJobs.push_back({scene, fixedDelta, m_SmoothedClothTime, m_Gravity});
    }
    // Without a scheduler (or without work) the scenes step right here.
    JobScheduler* scheduler = m_ClothJobs.empty() ? nullptr : GetJobSchedulerPtr();
    if (!scheduler)
    {
        for (ClothSceneJob& job : m_ClothJobs)
            SimulateClothScene(&job);
        return;
    }
    // The slot count is an upper bound for the group, as each slot yields at most one job. A job
    // the scheduler refuses is run at once on this thread.
    m_ClothJobGroup = scheduler->BeginGroup(int(scenes.size()));
    for (ClothSceneJob& job : m_ClothJobs)
        if (!scheduler->SubmitJob(m_ClothJobGroup, &SimulateClothScene, &job, nullptr))
            SimulateClothScene(&job);
}

void* SimulateClothScene(void* data)
{
    const ClothSceneJob& job = *static_cast<const ClothSceneJob*>(data);
    NxScene& scene = *job.scene;
    // Gravity and accelerations are scaled so a frame-long step feels like fixed steps of the body scene.
    const float k = job.frameTime > 0 ? job.fixedDeltaTime / job.frameTime : 1;
    // A step of frameTime under gravity * k adds the velocity gravity * fixedDeltaTime. With a
    // fixed step of 0.02 and a frame of 0.01, k is 2. A frame time of zero leaves gravity
    // unscaled.
    scene.setGravity(NxVec3(job.gravity.x * k, job.gravity.y * k, job.gravity.z * k));
    for (NxU32 i = 0; i < scene.getNbCloths(); ++i)
    {
        NxCloth* cloth = scene.getCloths()[i];
        cloth->setExternalAcceleration(cloth->getExternalAcceleration() * k);
    }
    scene.simulate(job.frameTime);
    scene.flushStream();
    scene.fetchResults(NX_RIGID_BODY_FINISHED, true);
    for (NxU32 i = 0; i < scene.getNbCloths(); ++i)
        if (void* owner = scene.getCloths()[i]->userData)
            static_cast<SkinnedCloth*>(static_cast<Velto::Cloth*>(owner))->ReadBackSkinnedBuffers();
    return nullptr;
}

void PhysicsManager::FinishUpdatingSkinnedClothes()
{
    // The jobs write the cloth results, so all of them must be done before the upload reads the
    // renderers.
    if (m_ClothJobGroup >= 0 && GetJobSchedulerPtr())
        GetJobSchedulerPtr()->WaitForGroup(m_ClothJobGroup);
    m_ClothJobGroup = -1;
    SkinnedMeshRenderer::UploadSkinnedClothes(m_SkinnedClothRenderers);
    m_SkinnedClothRenderers.clear();
}

NxScene* PhysicsManager::GetClothingScene()
{
    NxPhysicsSDK* sdk = GetDynamicsSDK();
    if (!sdk)
        return nullptr;
    NxScene* best = nullptr;
    NxU32 fewest = 0;
    // Slots are tried in order, and the first empty one ends the search because its new scene has
    // no particles. Scenes therefore fill up one by one before any is shared. If a scene can't be
    // created, the search moves on, and null comes back only when no slot has a scene.
    for (NxScene*& scene : ClothSceneSlots())
    {
        if (!scene)
        {
            NxSceneDesc desc;
            desc.gravity = NxVec3(0, -9.81f, 0);
            scene = sdk->createScene(desc);
            if (!scene)
                continue;
            // Variable timing makes the kit take each elapsed time as a single step, which suits a
            // frame time that changes.
            scene->setTiming(1.0f, 8, NX_TIMESTEP_VARIABLE);
        }
        NxU32 particles = 0;
        for (NxU32 i = 0; i < scene->getNbCloths(); ++i)
            particles += scene->getCloths()[i]->getNumberOfParticles();
        if (particles == 0)
            return scene;
        if (!best || particles < fewest)
        {
            best = scene;
            fewest = particles;
        }
    }
    return best;
}

// A plain switch that does not count: one call with true turns the messages on again, however many
// calls with false came before.
void PhysicsManager::SetTransformMessageEnabled(bool enabled)
{
    MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    for (int classID : m_ColliderClasses)
        handler.SetMessageEnabled(classID, kTransformChanged.messageID, enabled);
    m_TransformMessageEnabled = enabled;
}

// Each bucket is a ring with m_Buckets[i] as its head, which must already be linked when a node is
// added. The node goes in at the tail, so bodies of equal depth keep the order they were added in.
void PhysicsManager::AddBody(int depth, RigidbodyListNode& node)
{
    // Unlinking first lets a body be added again after its depth changed, without leaving it in
    // two rings.
    node.RemoveFromList();
    if (depth >= kMaxDepth - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        // Deeper bodies share the last bucket, where parent before child is no longer assured:
        // depths 70 and 65 both land in 63.
        depth = kMaxDepth - 1;
    }
    RigidbodyListNode& bucket = m_Buckets[std::max(depth, 0)];
    node.previous = bucket.previous;
    node.next = &bucket;
    bucket.previous->next = &node;
    bucket.previous = &node;
}

// ---------------------------------------------------------------------------------------------------
// Delivery of the recorded reports: triggers, then contacts, then joint breaks, each in recording order.

namespace
{
void SendTo(Velto::Component& receiver, const MessageIdentifier& message, MessageData& data)
{
    if (Velto::GameObject* go = receiver.GetGameObjectPtr())
        go->SendMessageAny(message, data);
}

void SendCollider(Velto::Component& receiver, const MessageIdentifier& message, Collider* parameter)
{
    MessageData data;
    data.SetPointer(parameter, kColliderClassID);
    SendTo(receiver, message, data);
}

// Both sides hear of the overlap, each receiving the other's collider. The trigger's own object is
// told first, then the other side through its body if it has one.
void DeliverTrigger(const RecordedTrigger& record)
{
    Collider* trigger = record.trigger;
    Collider* other = record.other;
    if (!trigger || !other)
        return;
    // Status 1 is enter and 2 is exit; any other value is delivered as stay.
    const MessageIdentifier& message =
        record.status == 1 ? kEnterTrigger : record.status == 2 ? kExitTrigger : kStayTrigger;
    SendCollider(*trigger, message, other);
    Rigidbody* otherBody = other->GetRigidbody();
    SendCollider(otherBody ? static_cast<Velto::Component&>(*otherBody) : *other, message, trigger);
    // The body took the message above, so a collider on a child object would miss it. It is told
    // as well, but only if it is a trigger itself; the object comparison prevents a double
    // delivery.
    if (otherBody && otherBody->GetGameObjectPtr() != other->GetGameObjectPtr() && other->GetIsTrigger())
        SendCollider(*other, message, trigger);
    Rigidbody* triggerBody = trigger->GetRigidbody();
    if (triggerBody && triggerBody->GetGameObjectPtr() != trigger->GetGameObjectPtr())
        SendCollider(*triggerBody, message, other);
}

void DeliverContact(Collision& record)
{
    const MessageIdentifier* messages[3] = {&kEnterContact, &kExitContact, &kStayContact};
    const NxU32 events[3] = {NX_NOTIFY_ON_START_TOUCH, NX_NOTIFY_ON_END_TOUCH, NX_NOTIFY_ON_TOUCH};
    for (int e = 0; e < 3; ++e)
    {
        // One record may carry several events: with the start and touch bits both set, each side
        // gets enter first and stay afterwards.
        if (!(record.events & events[e]))
            continue;
        for (int side = 0; side < 2; ++side)
        {
            // Both sides share one record, and the flag tells which side is reading it, so it must
            // be set before each send.
            record.flipped = side == 1;
            Velto::Component* receiver = record.rigidbody[side]
                                             ? static_cast<Velto::Component*>(record.rigidbody[side])
                                             : record.collider[side];
            if (!receiver)
                continue;
            MessageData data;
            data.SetPointer(&record, kMessageCollision);
            SendTo(*receiver, *messages[e], data);
        }
    }
}
} // namespace

void PhysicsManager::ProcessRecordedReports()
{
    // Objects a script destroys inside a message stay valid until the delivery ends.
    SetDisableImmediateDestruction(true);
    // Loops go by index and read the size anew each time, because a handler may cause further
    // reports that are appended and may move the vector's storage.
    for (size_t i = 0; i < m_Triggers.size(); ++i)
        DeliverTrigger(m_Triggers[i]);
    m_Triggers.clear();
    for (size_t i = 0; i < m_Contacts.size(); ++i)
    {
        // Handlers get a pointer to this local record, which stays put even if m_Contacts grows
        // during the delivery.
        Collision record = std::move(m_Contacts[i]);
        DeliverContact(record);
    }
    m_Contacts.clear();
    for (size_t i = 0; i < m_JointBreaks.size(); ++i)
    {
        const RecordedJointBreak record = m_JointBreaks[i];
        Velto::Component* joint = dynamic_cast<Velto::Component*>(Object::IDToPointerNoThreadCheck(record.jointInstanceID));
        Velto::GameObject* go = joint ? joint->GetGameObjectPtr() : nullptr;
        if (go && go->IsActive())
        {
            MessageData data;
            data.SetFloat(record.force);
            go->SendMessageAny(kJointBreak, data);
        }
        // Looked up again by ID because the handler may have destroyed the joint; the earlier
        // pointer can't be relied on here.
        joint = dynamic_cast<Velto::Component*>(Object::IDToPointerNoThreadCheck(record.jointInstanceID));
        if (joint && joint->GetGameObjectPtr())
        {
            // Immediate destruction is allowed just for this call, so that the broken joint really
            // goes, and is blocked again before the next handler runs.
            SetDisableImmediateDestruction(false);
            DestroyObjectHighLevel(joint);
            SetDisableImmediateDestruction(true);
        }
    }
    m_JointBreaks.clear();
    SetDisableImmediateDestruction(false);
}
