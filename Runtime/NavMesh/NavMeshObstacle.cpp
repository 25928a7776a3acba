// NavMeshObstacle: crowd membership, the switch to carving, transform and velocity changes, and the
// rebuild test of the carving side.
#include "Runtime/NavMesh/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LocalAABB.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshManager.h"

namespace
{
// Keeps one obstacle registered with the navigation manager and, through it, with the crowd or the
// carving system. AddToManager registers it and joins the crowd, then AddOrRemoveObstacle moves it
// to carving when m_Carve is set. Transform and velocity messages reach the crowd while the
// obstacle holds a handle, and transform changes also collect in m_ChangeBits. NeedsRebuild weighs
// those bits against the pose of the last cut, and WillRebuildNavmesh stores a new pose and clears
// them. An index or handle of -1 means no membership.
const float kMinObstacleDimension = 0.00001f;

// Null when there is no manager, so callers test the result before they use it.
dtCrowd* GetObstacleCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowdSystem() : nullptr;
}
} // namespace

// The change bits start at kForceRebuild because no cut has been made yet: NeedsRebuild then
// returns true before it compares the transform with the placeholder m_Carved values.
NavMeshObstacle::NavMeshObstacle(ObjectMemLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ManagerIndex(-1), m_ObstacleHandle(-1), m_Velocity(0.0f, 0.0f, 0.0f),
      m_CarvedPosition(0.0f, 0.0f, 0.0f), m_CarvedRotation(0.0f, 0.0f, 0.0f, 1.0f), m_CarvedScale(0.0f, 0.0f, 0.0f),
      m_CarvedSizeSquared(0.0f), m_ChangeBits(kForceRebuild), m_CarvingIndex(-1)
{
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = false;
}

NavMeshObstacle::~NavMeshObstacle()
{
    // Either index alone calls for the cleanup. From a destructor the virtual call binds to this
    // class's RemoveFromManager, not to an override in a derived class.
    if (m_ManagerIndex != -1 || m_CarvingIndex != -1)
        RemoveFromManager();
}

// Puts back only the four stored settings. The handle, the indices and the change bits describe
// live memberships and stay as they are.
void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = false;
}

void NavMeshObstacle::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &bounds))
    {
        // The far corner is measured from the object's origin, not from the middle of the box.
        // Centre (0, 0, 0) with extent (1, 2, 0.5) gives radius 1 and height 4.
        const Vector3f top = bounds.GetCenter() + bounds.GetExtent();
        SetRadius(std::max(top.x, top.z));
        SetHeight(2.0f * top.y);
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated test also catches NaN, for which every ordered comparison is false; a plain
    // "less than" would let it through.
    if (!(m_Radius > kMinObstacleDimension))
        m_Radius = kMinObstacleDimension;
    if (!(m_Height > kMinObstacleDimension))
        m_Height = kMinObstacleDimension;
    if (!(m_MoveThreshold > 0.0f))
        m_MoveThreshold = 0.0f;
}

void NavMeshObstacle::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded values can change m_Carve on an obstacle that is already registered. One that is not
    // yet registered gets the same call from AddToManager.
    if (m_ManagerIndex != -1)
        AddOrRemoveObstacle();
    // Tested after the switch above, which may just have taken the obstacle out of the crowd or
    // put it back.
    if (dtCrowd* crowd = GetObstacleCrowd(); crowd != nullptr && InCrowdSystem())
    {
        const Vector3f position = GetGameObject().GetTransform().GetPosition();
        float radius, height;
        GetScaledDimensions(radius, height);
        crowd->SetObstaclePosition(m_ObstacleHandle, position.x, position.y, position.z);
        crowd->SetObstacleDimensions(m_ObstacleHandle, radius, height);
    }
}

void NavMeshObstacle::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    manager->RegisterObstacle(*this, m_ManagerIndex);
    // The crowd comes first; with m_Carve set, the next call adds the obstacle to carving and
    // takes it out of the crowd again.
    AddToCrowdSystem();
    AddOrRemoveObstacle();
}

void NavMeshObstacle::RemoveFromManager()
{
    RemoveFromCrowdSystem();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager != nullptr)
        manager->UnregisterObstacle(m_ManagerIndex);
    // The indices are cleared even when the manager is already gone, so the destructor finds
    // nothing left to remove.
    m_ManagerIndex = -1;
    if (m_CarvingIndex != -1)
    {
        if (NavMeshCarving* carving = manager != nullptr ? manager->GetCarvingSystem() : nullptr)
            carving->RemoveObstacle(m_CarvingIndex);
        m_CarvingIndex = -1;
    }
}

// The larger horizontal scale widens the radius, and the absolute values keep mirrored objects
// positive. Scale (-2, 3, 1) turns radius 0.5 and height 2 into 1 and 6.
void NavMeshObstacle::GetScaledDimensions(float& radius, float& height) const
{
    const Vector3f scale = GetGameObject().GetTransform().GetWorldScaleLossy();
    radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    height = m_Height * std::fabs(scale.y);
}

void NavMeshObstacle::SetRadius(float radius)
{
    m_Radius = std::max(radius, kMinObstacleDimension);
    if (dtCrowd* crowd = GetObstacleCrowd(); crowd != nullptr && InCrowdSystem())
    {
        float r, h;
        GetScaledDimensions(r, h);
        crowd->SetObstacleDimensions(m_ObstacleHandle, r, h);
    }
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Height = std::max(height, kMinObstacleDimension);
    if (dtCrowd* crowd = GetObstacleCrowd(); crowd != nullptr && InCrowdSystem())
    {
        float r, h;
        GetScaledDimensions(r, h);
        crowd->SetObstacleDimensions(m_ObstacleHandle, r, h);
    }
}

void NavMeshObstacle::SetVelocity(const Vector3f& velocity)
{
    m_Velocity = velocity;
    if (dtCrowd* crowd = GetObstacleCrowd(); crowd != nullptr && InCrowdSystem())
        crowd->SetObstacleVelocity(m_ObstacleHandle, velocity.x, velocity.y, velocity.z);
}

void NavMeshObstacle::AddToCrowdSystem()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtCrowd* crowd = GetObstacleCrowd();
    // Joining needs a playing world and a manager with both a query and a crowd. Otherwise the
    // obstacle stays out, and OnNavMeshChanged tries again later.
    if (!IsWorldPlaying() || manager == nullptr || manager->GetInternalNavMeshQuery() == nullptr || crowd == nullptr)
        return;
    if (!crowd->AddObstacle(m_ObstacleHandle))
    {
        // A refused obstacle must read as outside the crowd, or later updates would use a handle
        // the crowd never gave out.
        m_ObstacleHandle = -1;
        return;
    }
    const Vector3f position = GetGameObject().GetTransform().GetPosition();
    float radius, height;
    GetScaledDimensions(radius, height);
    crowd->SetObstaclePosition(m_ObstacleHandle, position.x, position.y, position.z);
    crowd->SetObstacleDimensions(m_ObstacleHandle, radius, height);
}

// Can be called repeatedly: without a handle nothing is sent to the crowd, and the handle ends at
// -1 even if the crowd no longer exists.
void NavMeshObstacle::RemoveFromCrowdSystem()
{
    if (InCrowdSystem())
        if (dtCrowd* crowd = GetObstacleCrowd())
            crowd->RemoveObstacle(m_ObstacleHandle);
    m_ObstacleHandle = -1;
}

// Compares the wish, m_Carve, with the present state, m_CarvingIndex, and acts only when they
// differ. Without a carving system nothing changes, the change bits included.
void NavMeshObstacle::AddOrRemoveObstacle()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    NavMeshCarving* carving = manager != nullptr ? manager->GetCarvingSystem() : nullptr;
    if (carving == nullptr)
        return;
    if (m_Carve && m_CarvingIndex == -1)
    {
        carving->AddObstacle(*this, m_CarvingIndex);
        RemoveFromCrowdSystem();
    }
    else if (!m_Carve && m_CarvingIndex != -1)
    {
        carving->RemoveObstacle(m_CarvingIndex);
        AddToCrowdSystem();
    }
    // Set even when no switch took place, so the next NeedsRebuild returns true whatever the move
    // threshold is.
    m_ChangeBits |= kForceRebuild;
}

// A changed mesh gives an obstacle outside the crowd another chance to join, and forces the next
// rebuild test to succeed even if the object never moved.
void NavMeshObstacle::OnNavMeshChanged()
{
    if (!InCrowdSystem())
        AddToCrowdSystem();
    m_ChangeBits |= kForceRebuild;
}

void NavMeshObstacle::OnNavMeshCleanup()
{
    RemoveFromCrowdSystem();
}

// A false result leaves the bits set, and distances are taken from the last cut, so small moves
// add up. With threshold 0.5, a move of 0.4 gives 0.16 against 0.25 and is ignored; 0.2 further
// the same way gives 0.36 and triggers.
bool NavMeshObstacle::NeedsRebuild() const
{
    if (m_ChangeBits == 0)
        return false;
    if (m_ChangeBits & kForceRebuild)
        return true;
    const Transform& transform = GetGameObject().GetTransform();
    const float threshold = m_MoveThreshold * m_MoveThreshold;
    if ((m_ChangeBits & kMoved) && SqrMagnitude(transform.GetPosition() - m_CarvedPosition) > threshold)
        return true;
    if (m_ChangeBits & kRotated)
    {
        // Angle times size times scale estimates how far the turn carries the outer parts, which
        // makes it comparable with the move threshold. All factors are squared, so no root is
        // needed: angle 0.1, squared size 4 and squared scale 3 give 0.12.
        const float angle = AngularDistance(m_CarvedRotation, transform.GetRotation());
        if (angle * angle * m_CarvedSizeSquared * SqrMagnitude(m_CarvedScale) > threshold)
            return true;
    }
    if ((m_ChangeBits & kScaled) &&
        SqrMagnitude(m_CarvedScale - transform.GetWorldScaleLossy()) * m_CarvedSizeSquared > threshold)
        return true;
    return false;
}

// Fills the cut's data and records the same pose as the new reference for NeedsRebuild. Clearing
// the bits without recording the pose would measure later moves from an outdated cut.
void NavMeshObstacle::WillRebuildNavmesh(CarveData& data)
{
    CalculateTransformAndSize(data.transform, data.size);
    const Transform& transform = GetGameObject().GetTransform();
    m_CarvedPosition = transform.GetPosition();
    m_CarvedRotation = transform.GetRotation();
    m_CarvedScale = transform.GetWorldScaleLossy();
    m_CarvedSizeSquared = SqrMagnitude(data.size);
    m_ChangeBits = 0;
}

// The result tells where the size came from: true for the object's local bounds, false for the
// radius and height. Both paths fill the two outputs, so WillRebuildNavmesh can ignore it.
bool NavMeshObstacle::CalculateTransformAndSize(Matrix4x4f& transform, Vector3f& size) const
{
    transform = GetGameObject().GetTransform().GetLocalToWorldMatrix();
    AABB bounds;
    if (CalculateLocalAABB(GetGameObject(), &bounds))
    {
        size = bounds.GetExtent();
        return true;
    }
    size = Vector3f(m_Radius, m_Height, m_Radius);
    return false;
}

// The bits are gathered before the crowd test because carving needs them from obstacles that hold
// no crowd handle. A rotation only sets its bit; nothing about it is sent to the crowd.
void NavMeshObstacle::OnTransformChanged(int mask)
{
    if (mask & Transform::kChangedPosition)
        m_ChangeBits |= kMoved;
    if (mask & Transform::kChangedRotation)
        m_ChangeBits |= kRotated;
    if (mask & Transform::kChangedScale)
        m_ChangeBits |= kScaled;
    dtCrowd* crowd = GetObstacleCrowd();
    if (crowd == nullptr || !InCrowdSystem())
        return;
    if (mask & Transform::kChangedPosition)
    {
        const Vector3f position = GetGameObject().GetTransform().GetPosition();
        crowd->SetObstaclePosition(m_ObstacleHandle, position.x, position.y, position.z);
    }
    if (mask & Transform::kChangedScale)
    {
        float radius, height;
        GetScaledDimensions(radius, height);
        crowd->SetObstacleDimensions(m_ObstacleHandle, radius, height);
    }
}

// The cast relies on InitializeClass registering this handler under the obstacle's own class ID.
// The integer in the message is the mask of changed transform parts.
void NavMeshObstacle::HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(data.GetInt());
}

void NavMeshObstacle::HandleVelocityChanged(Object* receiver, int, MessageData& data)
{
    // A message without data is dropped and the last velocity stays.
    if (const Vector3f* velocity = reinterpret_cast<const Vector3f*>(data.data))
        static_cast<NavMeshObstacle*>(receiver)->SetVelocity(*velocity);
}

void NavMeshObstacle::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kNavMeshObstacleClassID, kTransformChanged, &HandleTransformChanged,
                                              kMessageInt);
    Velto::GameObject::RegisterMessageHandler(kNavMeshObstacleClassID, kDidVelocityChange, &HandleVelocityChanged,
                                              kMessageVelocity);
}

template<class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
    // Pads after the single bool, so whatever is stored next starts aligned.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

void RegisterClass_NavMeshObstacle()
{
    RegisterInitializeClassCallback(kNavMeshObstacleClassID, &RegisterClassWithSuper<NavMeshObstacle>,
                                    &NavMeshObstacle::InitializeClass, nullptr, nullptr);
}
