// NavMeshAgent: crowd membership, destinations, braking and re-planning, and the transform write-back.
#include "Runtime/NavMesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LocalAABB.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Ties one game object to one crowd agent and keeps the two in step in both directions.
// AddToManager registers the component and tries to join the crowd, and m_AgentHandle stays -1
// while it is not a member. SetDestination snaps a point to the mesh and gives the crowd a target;
// UpdateState then brakes, resumes or re-plans, and UpdateTransform copies the crowd's position
// and a smoothed heading to the transform. Transform changes made elsewhere flow back through
// OnTransformChanged, which a shared flag mutes during the write-back. Infinity serves as the "not
// known" value for destinations, heading and remaining distance.
const float kAgentInfinity = std::numeric_limits<float>::infinity();
const float kMinDimension = 0.00001f;
const float kMaxSpeed = 1e15f;
const float kTwoPi = 6.2831853071795864f;
// Means that no target is set, which forces the next SetDestination to request a full path. It
// differs from 0, the reference that a failed polygon search leaves.
const uint32_t kNoPolygon = 0xFFFFFFFFu;
// The agent's own write-back must not come back to it as a transform change.
bool s_TransformHandlerEnabled = true;

dtCrowd* GetCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowdSystem() : nullptr;
}
} // namespace

NavMeshAgent::NavMeshAgent(ObjectMemLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Destination(kAgentInfinity, kAgentInfinity, kAgentInfinity),
      m_RequestedDestination(kAgentInfinity, kAgentInfinity, kAgentInfinity), m_Heading(0.0f), m_AgentHandle(-1), m_ManagerIndex(-1),
      m_TargetPolygon(kNoPolygon), m_StateBits(kUpdatePosition | kUpdateRotation)
{
    // These defaults are repeated in Reset, and the radius, height and offset again in SmartReset,
    // so a change has to be made in each place.
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
}

NavMeshAgent::~NavMeshAgent()
{
    // Destroyed without a deactivation (a registry torn down under it): leave nothing dangling.
    if (m_ManagerIndex != -1)
        RemoveFromManager();
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    // Only the update and stopped-rotation bits are touched; braking, stopped and
    // requested-destination survive. For example 56 (32 + 16 + 8) becomes 40 after the mask and 43
    // after both update bits are set.
    m_StateBits = (m_StateBits & ~(kUpdatePosition | kUpdateRotation | kStoppedRotation)) | kUpdatePosition |
                  kUpdateRotation;
}

void NavMeshAgent::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    float radius = 0.5f, height = 2.0f, offset = 0.0f;
    if (GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &bounds))
    {
        // The upper corner of the box is measured from the object's origin. A box centred there
        // with extents (0.5, 1, 0.3) gives radius 0.5, height 2 and offset 1, which puts the feet
        // at its bottom.
        const Vector3f top = bounds.GetCenter() + bounds.GetExtent();
        radius = std::max(std::max(top.x, top.z), kMinDimension);
        height = std::max(2.0f * top.y, kMinDimension);
        offset = top.y;
    }
    m_Radius = radius;
    m_Height = height;
    // Sends radius and height first; the base offset is not a crowd parameter, so SetBaseOffset
    // applies it by moving the transform.
    UpdateActiveAgentParameters();
    SetBaseOffset(offset);
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, 99);
    // The negated comparisons here and below are also true for NaN, so NaN is replaced as well; a
    // plain "less than zero" test would let it through.
    if (!(m_Speed >= 0.0f))
        m_Speed = 0.0f;
    // Turns an infinite speed into a finite one; 1e15 squared is 1e30, which still fits in a
    // float.
    m_Speed = std::min(m_Speed, kMaxSpeed);
    if (!(m_StoppingDistance > 0.0f))
        m_StoppingDistance = 0.0f;
    if (!(m_Acceleration > 0.0f))
        m_Acceleration = 0.0f;
    if (!(m_AngularSpeed > 0.0f))
        m_AngularSpeed = 0.0f;
    if (!(m_Height > kMinDimension))
        m_Height = kMinDimension;
    if (!(m_Radius > kMinDimension))
        m_Radius = kMinDimension;
}

void NavMeshAgent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    // Registration comes before joining and does not depend on it, so an agent that finds no mesh
    // now can still be added by a later OnNavMeshChanged.
    manager->RegisterAgent(*this, m_ManagerIndex);
    AddToCrowdSystem();
}

void NavMeshAgent::RemoveFromManager()
{
    // Leaves the crowd first, and uses the manager index before it is reset, since unregistering
    // needs the old value.
    RemoveFromCrowdSystem();
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterAgent(m_ManagerIndex);
    m_ManagerIndex = -1;
}

Vector3f NavMeshAgent::GetFeetPosition() const
{
    // The offset is a local vector, so the object's scale and rotation apply. With offset 1,
    // vertical scale 2 and an unrotated object at y 5, the feet are at y 3.
    return GetGameObject().GetTransform().TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

void NavMeshAgent::FillAgentParams(dtCrowdAgentParams& params) const
{
    const Vector3f scale = GetGameObject().GetTransform().GetWorldScaleLossy();
    // A round agent has one radius, so the larger horizontal scale wins, and fabs keeps mirrored
    // objects positive: radius 0.5 under scale (2, 1, -3) becomes 1.5.
    const float radiusScale = std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float heightScale = std::fabs(scale.y);
    params = dtCrowdAgentParams();
    params.radius = std::max(m_Radius * radiusScale, kMinDimension);
    params.height = std::max(m_Height * heightScale, kMinDimension);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    // The crowd's scale runs the other way: 0 here becomes 99 there, and 50 becomes 49.
    params.avoidancePriority = 99 - m_AvoidancePriority;
    uint8_t flags = 0;
    if (m_ObstacleAvoidanceType != 0)
        flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (m_AutoTraverseOffMeshLink)
        flags |= DT_CROWD_AUTO_TRAVERSE_OFFMESH;
    if (m_AutoBraking)
        flags |= DT_CROWD_AUTO_BRAKING;
    params.updateFlags = flags;
    params.obstacleAvoidanceType = static_cast<uint8_t>(m_ObstacleAvoidanceType);
    params.includeFlags = m_WalkableMask;
}

void NavMeshAgent::AddToCrowdSystem()
{
    // Outside play mode there is no crowd membership, and this is not reported as a failure.
    if (!IsWorldPlaying())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtCrowd* crowd = GetCrowd();
    if (manager == nullptr || crowd == nullptr || manager->GetInternalNavMeshQuery() == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    dtCrowdAgentParams params;
    FillAgentParams(params);
    const Vector3f feet = GetFeetPosition();
    if (!crowd->addAgent(m_AgentHandle, &feet.x, &params))
    {
        // Puts the handle back to -1 whatever the failed call left in it, because InCrowdSystem
        // tests nothing else.
        m_AgentHandle = -1;
        VELTO_LOG("Failed to create agent because it is not close enough to the NavMesh", kScriptingWarning,
                  GetInstanceID());
        return;
    }
    const dtCrowdAgent* agent = crowd->getAgent(m_AgentHandle);
    // The target starts as the polygon the agent stands on, so a first destination inside it
    // adjusts the target instead of requesting a path, unless the path is stale.
    m_TargetPolygon = agent->corridor.getPathCount() > 0 ? agent->corridor.getPath()[0] : 0;
    const float* pos = agent->corridor.getPos();
    // Leaving the crowd does not clear the requested-destination bit. Resetting both points to the
    // agent's own position keeps a re-plan after rejoining from heading for an old goal.
    m_Destination = m_RequestedDestination = Vector3f(pos[0], pos[1], pos[2]);
    // Makes the next UpdateRotation read the yaw from the transform.
    m_Heading = kAgentInfinity;

    float costs[NavMeshLayers::kLayerCount];
    NavMeshLayers* layers = GetNavMeshLayersPtr();
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
        costs[i] = layers != nullptr ? layers->GetLayerCost(i) : 1.0f;
    crowd->initializeAgentFilter(m_AgentHandle, costs, NavMeshLayers::kLayerCount);
}

void NavMeshAgent::RemoveFromCrowdSystem()
{
    if (InCrowdSystem())
        if (dtCrowd* crowd = GetCrowd())
            crowd->removeAgent(m_AgentHandle);
    // Cleared even when the crowd itself is already gone, so that no handle into a destroyed crowd
    // is kept.
    m_AgentHandle = -1;
    m_TargetPolygon = kNoPolygon;
}

void NavMeshAgent::OnNavMeshChanged()
{
    if (!InCrowdSystem())
        AddToCrowdSystem();
    else
        ReinstateInCrowdSystem();
}

void NavMeshAgent::ReinstateInCrowdSystem()
{
    dtCrowd* crowd = GetCrowd();
    if (!InCrowdSystem() || crowd == nullptr)
        return;
    // The old target polygon may not exist in the changed mesh. Dropping it makes SetDestination
    // below request a new path, and without auto-repath HasPath stays false until a destination is
    // set.
    m_TargetPolygon = kNoPolygon;
    // If the agent's place cannot be carried over to the new mesh it leaves the crowd, and a later
    // OnNavMeshChanged will try to add it again.
    if (!crowd->remapAgentPathStart(m_AgentHandle))
    {
        RemoveFromCrowdSystem();
        return;
    }
    if (m_AutoRepath && (m_StateBits & kRequestedDestination))
    {
        // SetDestination wakes a stopped agent and turns position updates on, which a mesh change
        // must not do. From bits 40 (requested, stopped) it leaves 33; the next two lines restore
        // 41 and then 40.
        const uint8_t remembered = m_StateBits;
        SetDestination(m_RequestedDestination);
        m_StateBits = (m_StateBits & ~kStopped) | (remembered & kStopped);
        SetUpdatePosition((remembered & kUpdatePosition) != 0);
    }
}

bool NavMeshAgent::SetDestination(const Vector3f& point)
{
    dtCrowd* crowd = GetCrowd();
    if (!InCrowdSystem() || crowd == nullptr)
    {
        VELTO_LOG("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.", kError,
                  GetInstanceID());
        return false;
    }
    // The raw point is recorded before anything can fail, so auto-repath can try it again later;
    // m_Destination changes only on success and holds the snapped point.
    m_RequestedDestination = point;
    m_StateBits |= kRequestedDestination;

    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    dtPolyRef polygon = 0;
    float nearest[3];
    // The search covers only the crowd's query extents around the point and uses this agent's own
    // filter, so a point too far from walkable polygons leaves the reference at 0.
    query->findNearestPoly(&point.x, crowd->getQueryExtents(), crowd->getAgentFilter(m_AgentHandle), &polygon, nearest);
    if (polygon == 0)
        return false;
    // A new path is requested only when the polygon changed or the old path is unusable. A goal
    // moving within one polygon takes the cheaper adjustment below.
    if (m_TargetPolygon == kNoPolygon || m_TargetPolygon != polygon || IsPathStale())
    {
        if (!crowd->requestMoveTarget(m_AgentHandle, polygon, nearest))
            return false;
        m_TargetPolygon = polygon;
    }
    else if (!crowd->adjustMoveTarget(m_AgentHandle, m_TargetPolygon, nearest))
        return false;
    m_Destination = Vector3f(nearest[0], nearest[1], nearest[2]);
    if (m_StateBits & kStopped)
    {
        m_StateBits &= ~kStopped;
        SetUpdatePosition(true);
    }
    return true;
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    dtCrowd* crowd = GetCrowd();
    if (!InCrowdSystem() || crowd == nullptr || !(m_StateBits & kUpdatePosition))
        return;
    // The crowd agent stays where it is and the object moves instead, so its feet meet the agent
    // under the new offset. With position updates off only the field changes.
    const float* npos = crowd->getAgent(m_AgentHandle)->npos;
    Transform& transform = GetGameObject().GetTransform();
    transform.SetPosition(
        transform.TransformPointWithLocalOffset(Vector3f(npos[0], npos[1], npos[2]), Vector3f(0.0f, -offset, 0.0f)));
}

void NavMeshAgent::SetUpdatePosition(bool on)
{
    const bool was = (m_StateBits & kUpdatePosition) != 0;
    m_StateBits = on ? (m_StateBits | kUpdatePosition) : (m_StateBits & ~kUpdatePosition);
    // While updates were off the crowd agent and the object could drift apart. Moving the agent to
    // the object's feet at the switch keeps the next UpdateTransform from jumping the object to
    // the agent.
    if (on && !was && InCrowdSystem())
        if (dtCrowd* crowd = GetCrowd())
        {
            const Vector3f feet = GetFeetPosition();
            crowd->updateAgentPosition(m_AgentHandle, &feet.x);
        }
}

void NavMeshAgent::SetUpdateRotation(bool on)
{
    m_StateBits = on ? (m_StateBits | kUpdateRotation) : (m_StateBits & ~kUpdateRotation);
}

void NavMeshAgent::UpdateActiveAgentParameters()
{
    // Clamps the fields even when there is no crowd agent to send them to.
    CheckConsistency();
    dtCrowd* crowd = GetCrowd();
    if (!InCrowdSystem() || crowd == nullptr)
        return;
    dtCrowdAgentParams params;
    FillAgentParams(params);
    crowd->updateAgentParameters(m_AgentHandle, &params);
}

float NavMeshAgent::GetRemainingDistance() const
{
    dtCrowd* crowd = GetCrowd();
    if (!InCrowdSystem() || crowd == nullptr)
    {
        VELTO_LOG("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.",
                  kError, GetInstanceID());
        // Infinity compares greater than any stopping distance, so a caller does not take a
        // missing agent for one that has arrived.
        return kAgentInfinity;
    }
    return crowd->CalculateRemainingPath(m_AgentHandle);
}

bool NavMeshAgent::HasPath() const
{
    dtCrowd* crowd = GetCrowd();
    if (!InCrowdSystem() || crowd == nullptr || m_TargetPolygon == kNoPolygon)
        return false;
    const dtCrowdAgent* agent = crowd->getAgent(m_AgentHandle);
    // Walking counts as having a path only while there are corners left to steer to; both off-mesh
    // states count without them.
    return agent->state == DT_CROWDAGENT_STATE_OFFMESH || agent->state == DT_CROWDAGENT_STATE_WAITING_OFFMESH ||
           (agent->state == DT_CROWDAGENT_STATE_WALKING && agent->ncorners > 0);
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    dtCrowd* crowd = GetCrowd();
    return InCrowdSystem() && crowd != nullptr && crowd->getAgent(m_AgentHandle)->state == DT_CROWDAGENT_STATE_OFFMESH;
}

bool NavMeshAgent::IsPathValid() const
{
    dtCrowd* crowd = GetCrowd();
    return InCrowdSystem() && crowd != nullptr && crowd->getAgent(m_AgentHandle)->corridor.isValid();
}

bool NavMeshAgent::IsPathPartial() const
{
    dtCrowd* crowd = GetCrowd();
    return InCrowdSystem() && crowd != nullptr && crowd->getAgent(m_AgentHandle)->corridor.isPathPartial();
}

bool NavMeshAgent::IsPathStale() const
{
    dtCrowd* crowd = GetCrowd();
    return InCrowdSystem() && crowd != nullptr && crowd->getAgent(m_AgentHandle)->corridor.isPathStale();
}

uint32_t NavMeshAgent::GetInternalAnimationPolyRef() const
{
    dtCrowd* crowd = GetCrowd();
    return InCrowdSystem() && crowd != nullptr ? crowd->getAgentAnimation(m_AgentHandle)->polyRef : 0;
}

void NavMeshAgent::SetInternalAnimationPolyRef(uint32_t ref)
{
    if (dtCrowd* crowd = GetCrowd(); crowd != nullptr && InCrowdSystem())
        crowd->setAgentAnimationPolyRef(m_AgentHandle, ref);
}

Vector3f NavMeshAgent::GetNextPosition() const
{
    dtCrowd* crowd = GetCrowd();
    if (!InCrowdSystem() || crowd == nullptr)
        return GetGameObject().GetTransform().GetPosition();
    // This is the point on the mesh without the base offset, whereas the fallback above is the
    // object's own position, so the two can differ by that offset.
    const float* npos = crowd->getAgent(m_AgentHandle)->npos;
    return Vector3f(npos[0], npos[1], npos[2]);
}

void NavMeshAgent::UpdateState()
{
    if (!InCrowdSystem())
        return;
    const float remaining = GetRemainingDistance();
    // Braking is settled first, from the same distance that the stuck test then uses.
    StopOrResume(remaining);
    if (m_AutoRepath && (m_StateBits & kRequestedDestination))
        RepathIfStuck(remaining);
}

void NavMeshAgent::StopOrResume(float remaining)
{
    dtCrowd* crowd = GetCrowd();
    // The comparison is strict, so a stopping distance of 0 never brakes at a remaining distance
    // of 0 or more.
    const bool braking = remaining < m_StoppingDistance && HasPath();
    m_StateBits = braking ? (m_StateBits | kBraking) : (m_StateBits & ~kBraking);
    if (!(m_StateBits & kStopped))
        m_StateBits &= ~kStoppedRotation;
    // Sent again at each update, so stopping the crowd agent directly, without setting a state
    // bit, lasts only until the next UpdateState.
    if (m_StateBits & (kBraking | kStopped))
        crowd->stopAgent(m_AgentHandle);
    else
        crowd->resumeAgent(m_AgentHandle);
}

void NavMeshAgent::RepathIfStuck(float remaining)
{
    dtCrowd* crowd = GetCrowd();
    const dtCrowdAgent* agent = crowd->getAgent(m_AgentHandle);
    // An invalid path is re-planned at once. A partial one must also be stale, off any link and
    // nearly used up: with a crowd radius of 0.5, 0.4 remaining re-plans while 3 remaining walks
    // on.
    const bool replan = !IsPathValid() || (IsPathPartial() && IsPathStale() && !IsOnOffMeshLink() &&
                                           remaining <= agent->params.radius);
    if (!replan)
        return;
    // Without this a goal in the same polygon could be merely adjusted, which would keep the path
    // that has failed.
    m_TargetPolygon = kNoPolygon;
    SetDestination(m_RequestedDestination);
}

void NavMeshAgent::UpdateTransform(float delta)
{
    dtCrowd* crowd = GetCrowd();
    if (!InCrowdSystem() || crowd == nullptr)
        return;
    Transform& transform = GetGameObject().GetTransform();
    int changed = 0;
    if (m_StateBits & kUpdatePosition)
    {
        const float* npos = crowd->getAgent(m_AgentHandle)->npos;
        // Both parts are written silently and announced once below with a combined mask, so
        // listeners get one message for position and rotation together.
        transform.SetPositionWithoutNotification(transform.TransformPointWithLocalOffset(
            Vector3f(npos[0], npos[1], npos[2]), Vector3f(0.0f, -m_BaseOffset, 0.0f)));
        changed |= Transform::kChangedPosition;
    }
    if ((m_StateBits & kUpdateRotation) && !(m_StateBits & kStoppedRotation))
    {
        UpdateRotation(transform, delta);
        changed |= Transform::kChangedRotation;
    }
    if (changed == 0)
        return;
    // If the handler ran here it would push the position back into the crowd and discard the
    // smoothed heading. The flag is shared, so no agent reacts during this send.
    s_TransformHandlerEnabled = false;
    transform.SendTransformChanged(changed);
    s_TransformHandlerEnabled = true;
}

void NavMeshAgent::UpdateRotation(Transform& transform, float delta)
{
    // An infinite heading means the rotation was set from outside or the agent has just joined, so
    // turning starts from the object's present yaw.
    if (std::isinf(m_Heading))
        m_Heading = QuaternionToEuler(transform.GetRotation()).y;
    const float* v = GetCrowd()->getAgent(m_AgentHandle)->vel;
    const float speedSquared = v[0] * v[0] + v[2] * v[2];
    // Below a speed of about 0.03 the direction of the velocity is mostly noise, so the heading is
    // held.
    if (speedSquared > 0.001f)
    {
        // Yaw 0 faces +z and grows towards +x, hence x before z.
        const float target = std::atan2(v[0], v[2]);
        float d = target - m_Heading;
        // Wraps the difference so that the turn goes the short way. From 350 to 10 degrees the raw
        // -340 becomes 20; from 10 to 350 the raw 340 becomes -20.
        d -= std::floor(d / kTwoPi) * kTwoPi;
        if (d > kTwoPi * 0.5f)
            d -= kTwoPi;
        const float magnitude = std::fabs(d);
        // The rate is the smaller of the angular speed and one that shrinks with the angle left,
        // which eases the turn out. At 120 degrees per second and a delta of 0.02 the cap is 2.4
        // degrees; the outer minimum prevents overshooting on a long frame.
        const float step = std::min(
            std::min(m_AngularSpeed / 360.0f * kTwoPi, magnitude * (std::sqrt(speedSquared) + 1.0f)) * delta,
            magnitude);
        m_Heading += d < 0.0f ? -step : step;
    }
    // Built from yaw alone, so pitch and roll are removed even while the agent stands still.
    transform.SetRotationWithoutNotification(
        Quaternionf(0.0f, std::sin(m_Heading * 0.5f), 0.0f, std::cos(m_Heading * 0.5f)));
}

void NavMeshAgent::OnTransformChanged(int mask)
{
    dtCrowd* crowd = GetCrowd();
    if (!InCrowdSystem() || crowd == nullptr)
        return;
    if (mask & Transform::kChangedPosition)
    {
        const Vector3f feet = GetFeetPosition();
        crowd->updateAgentPosition(m_AgentHandle, &feet.x);
    }
    if (mask & Transform::kChangedRotation)
        m_Heading = kAgentInfinity;
    // Scale feeds the crowd radius and height in FillAgentParams, so they have to be sent again.
    if (mask & Transform::kChangedScale)
        UpdateActiveAgentParameters();
}

void NavMeshAgent::HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    if (s_TransformHandlerEnabled)
        static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetInt());
}

void NavMeshAgent::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kNavMeshAgentClassID, kTransformChanged, &HandleTransformChanged,
                                              kMessageInt);
}

template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    // Three bools precede this point, so the stream is aligned before the next float. Handle,
    // destinations, heading and state bits are not stored.
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

void RegisterClass_NavMeshAgent()
{
    RegisterInitializeClassCallback(kNavMeshAgentClassID, &RegisterClassWithSuper<NavMeshAgent>,
                                    &NavMeshAgent::InitializeClass, nullptr, nullptr);
}
