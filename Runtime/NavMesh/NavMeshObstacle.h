// NavMeshObstacle: marks its game object as something agents must not walk through: a moving cylinder of
// the crowd, or, with m_Carve set, a box the carving system cuts out of the tiles.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Holds the obstacle's stored settings together with its run-time memberships and the pose of its
// last cut. The manager index, crowd handle and carving index are independent, each -1 while
// unused. Callbacks for mesh changes and cleanup keep the crowd handle in step with the mesh,
// while NeedsRebuild and WillRebuildNavmesh form a pair: ask first, then take the data, which
// resets the change state.
class NavMeshObstacle : public Behaviour
{
public:
    typedef Behaviour Super;

    // Change bits since the last cut.
    enum
    {
        kMoved = 1,
        kRotated = 2,
        kScaled = 4,
        // Overrides the threshold: NeedsRebuild returns true without looking at the transform.
        kForceRebuild = 8,
    };

    // What one cut needs: the object's local-to-world matrix and a size in local space, so the
    // scale comes from the matrix.
    struct CarveData
    {
        Matrix4x4f transform;
        Vector3f size;
    };

    NavMeshObstacle(ObjectMemLabel label, ObjectCreationMode mode);
    ~NavMeshObstacle() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kNavMeshObstacleClassID; }
    int GetClassIDVirtualInternal() const override { return kNavMeshObstacleClassID; }

    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    int CalculateSupportedMessages() override { return 32; }
    void AddToManager() override;
    void RemoveFromManager() override;

    void SetRadius(float radius);
    void SetHeight(float height);
    void SetVelocity(const Vector3f& velocity);
    void SetCarving(bool carve) { m_Carve = carve; }
    void SetMoveThreshold(float threshold) { m_MoveThreshold = threshold; }
    // (radius, height) scaled by the world lossy scale.
    void GetScaledDimensions(float& radius, float& height) const;

    void OnNavMeshChanged();
    void OnNavMeshCleanup();
    bool NeedsRebuild() const;
    // Call it only when the cut is really being made, since it clears the change bits.
    void WillRebuildNavmesh(CarveData& data);
    bool CalculateTransformAndSize(Matrix4x4f& transform, Vector3f& size) const;

    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetCarvingIndex(int index) { m_CarvingIndex = index; }
    int GetCarvingIndex() const { return m_CarvingIndex; }
    int GetObstacleHandle() const { return m_ObstacleHandle; }
    // Must hold before the handle is passed to the crowd.
    bool InCrowdSystem() const { return m_ObstacleHandle != -1; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    uint32_t GetChangeBits() const { return m_ChangeBits; }

    // Unscaled, like the height; GetScaledDimensions applies the object's scale.
    float m_Radius;
    float m_Height;
    // A distance the object must exceed, not just reach, before it is cut anew; at 0 any real
    // movement counts.
    float m_MoveThreshold;
    bool m_Carve;

private:
    void AddToCrowdSystem();
    void RemoveFromCrowdSystem();
    void AddOrRemoveObstacle();
    void OnTransformChanged(int mask);
    static void HandleTransformChanged(Object* receiver, int messageID, MessageData& data);
    static void HandleVelocityChanged(Object* receiver, int messageID, MessageData& data);

    int m_ManagerIndex;
    int m_ObstacleHandle;
    Vector3f m_Velocity;
    // The pose at the last cut, meaningless until WillRebuildNavmesh has run once.
    Vector3f m_CarvedPosition;
    Quaternionf m_CarvedRotation;
    Vector3f m_CarvedScale;
    // Squared length of the cut's local size; turns rotation and scale changes into distances.
    float m_CarvedSizeSquared;
    uint32_t m_ChangeBits;
    int m_CarvingIndex;
};

void RegisterClass_NavMeshObstacle();
