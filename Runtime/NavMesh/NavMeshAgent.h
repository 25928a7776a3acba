// NavMeshAgent: the component that moves its game object over the navigation mesh through one agent of
// the crowd: it sends its parameters, turns destinations into move targets, brakes and re-plans, and
// writes the crowd agent's position and heading back into the transform.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Separates public tuning fields, which are stored with the component, from private run-time state
// that lasts only while it is live. Writing a tuning field does not reach the crowd by itself:
// UpdateActiveAgentParameters clamps the values and sends them. The manager drives the rest,
// calling UpdateState and UpdateTransform during play and OnNavMeshChanged when the mesh is
// replaced.
struct dtCrowdAgentParams;

// Most operations need crowd membership. Without it the path queries return false, SetDestination
// and GetRemainingDistance also log an error, and the parameter setters change only the component.
class NavMeshAgent : public Behaviour
{
public:
    typedef Behaviour Super;

    // State bits.
    enum
    {
        // Each value is a separate bit, and all must fit in the uint8_t m_StateBits; 64 and 128
        // are free.
        kUpdatePosition = 1,
        kUpdateRotation = 2,
        kBraking = 4,
        kStopped = 8,
        kStoppedRotation = 16,
        kRequestedDestination = 32,
    };

    NavMeshAgent(ObjectMemLabel label, ObjectCreationMode mode);
    ~NavMeshAgent() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kNavMeshAgentClassID; }
    int GetClassIDVirtualInternal() const override { return kNavMeshAgentClassID; }

    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    bool SetDestination(const Vector3f& point);
    void SetBaseOffset(float offset);
    void SetUpdatePosition(bool on);
    void SetUpdateRotation(bool on);
    void UpdateActiveAgentParameters();
    void FillAgentParams(dtCrowdAgentParams& params) const;

    float GetRemainingDistance() const;
    bool HasPath() const;
    bool IsOnOffMeshLink() const;
    bool IsPathValid() const;
    bool IsPathPartial() const;
    bool IsPathStale() const;
    uint32_t GetInternalAnimationPolyRef() const;
    void SetInternalAnimationPolyRef(uint32_t ref);

    // The manager's calls.
    void OnNavMeshChanged();
    void RemoveFromCrowdSystem();
    void UpdateState();
    void UpdateTransform(float delta);
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetManagerIndex() const { return m_ManagerIndex; }

    // Tests the handle alone, so callers also check that the crowd itself exists.
    bool InCrowdSystem() const { return m_AgentHandle != -1; }
    int GetAgentHandle() const { return m_AgentHandle; }
    const Vector3f& GetDestination() const { return m_Destination; }
    const Vector3f& GetRequestedDestination() const { return m_RequestedDestination; }
    // Radians, or infinity when the yaw must be read again from the transform.
    float GetHeading() const { return m_Heading; }
    void SetHeading(float heading) { m_Heading = heading; }
    uint8_t GetStateBits() const { return m_StateBits; }
    // The crowd agent's position, or the transform's when not in the crowd.
    Vector3f GetNextPosition() const;

    float m_Radius;
    float m_Height;
    // Local units from the feet up to the object's origin; use SetBaseOffset to move a live
    // agent's object at once.
    float m_BaseOffset;
    float m_Speed;
    // Degrees per second. Like m_StoppingDistance and m_AutoRepath, it is read straight from the
    // component, so a change needs no sending.
    float m_AngularSpeed;
    float m_Acceleration;
    float m_StoppingDistance;
    int m_ObstacleAvoidanceType;
    uint32_t m_WalkableMask;
    // Kept within 0 to 99 by CheckConsistency, which the inversion in FillAgentParams relies on.
    int m_AvoidancePriority;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;

private:
    void AddToCrowdSystem();
    void ReinstateInCrowdSystem();
    void StopOrResume(float remaining);
    void RepathIfStuck(float remaining);
    void UpdateRotation(Transform& transform, float delta);
    Vector3f GetFeetPosition() const;
    void OnTransformChanged(int mask);
    static void HandleTransformChanged(Object* receiver, int messageID, MessageData& data);

    Vector3f m_Destination;
    // The point as the caller gave it, kept for re-planning, while m_Destination is its nearest
    // point on the mesh.
    Vector3f m_RequestedDestination;
    float m_Heading;
    int m_AgentHandle;
    int m_ManagerIndex;
    uint32_t m_TargetPolygon;
    uint8_t m_StateBits;
};

void RegisterClass_NavMeshAgent();
