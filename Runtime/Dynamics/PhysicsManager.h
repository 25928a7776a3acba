// PhysicsManager: the global manager that owns the 3D physics world (the kit's SDK, the active scene that
// is stepped and the inactive scene that never is), its stored settings, the layer matrix, the fixed step
// with its transform write-back and per-frame interpolation, and the scene rebuild after a level unload.
//
// Sections: module state (SDK, scenes) · body lists · the manager class · class registration.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class NxPhysicsSDK;
class NxScene;
class Collider;
class PhysicMaterial;
class Rigidbody;
class Ray;
class SkinnedMeshRenderer;

// ---- Module state ----
NxPhysicsSDK* GetDynamicsSDK();
NxScene* GetDynamicsScene();
NxScene* GetInactiveDynamicsScene();
// Creates the inactive scene when missing and a new active scene.
void CreateDynamicsScene();
// Makes the next class initialisation fail to create the SDK, so tests can see the no-op mode.
void SetPhysicsSDKCreationFailsForTests(bool fails);
// The cloth scene slot count for a processor count: 1 below two processors, else min(4 x count, 32).
int GetClothSceneSlotCount(int processorCount);
// The cloth scene slots (all empty until the kit has cloth).
const std::vector<NxScene*>& GetClothScenes();
std::vector<NxScene*>& ClothSceneSlots();

// One cloth scene's step on a job worker: the step's length, the gravity and acceleration scale.
struct ClothSceneJob
{
    NxScene* scene;
    float fixedDeltaTime;
    float frameTime;
    Vector3f gravity;
};
// Steps the scene by the smoothed frame time, then hands each skinned cloth its results.
void* SimulateClothScene(void* job);

// ---- Body lists ----
// A link of one of the 64 depth buckets; the body owns it.
struct RigidbodyListNode
{
    RigidbodyListNode* previous = nullptr;
    RigidbodyListNode* next = nullptr;
    Rigidbody* body = nullptr;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList();
};

// The interpolation record of a body whose mode is not None and whose actor is in the active scene.
struct RigidbodyInterpolationInfo
{
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 1};
    Rigidbody* body = nullptr;
    int disabled = 1;
};
typedef std::list<RigidbodyInterpolationInfo> InterpolationInfoList;

// ---- The manager ----
class PhysicsManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static const int kMaxDepth = 64;

    PhysicsManager(ObjectMemLabel label, ObjectCreationMode mode);
    ~PhysicsManager() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kPhysicsManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kPhysicsManagerClassID; }

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    void SetupDefaultMaterial();
    PhysicMaterial* GetCachedDefaultMaterial() const { return m_CachedDefaultMaterial; }
    void SetupCollisionLayerMatrix();
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Both directions of the stored matrix; the scene follows when one exists.
    void SetIgnoreLayerCollision(int layer1, int layer2, bool ignore);

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    void WakeUpScene();
    // The two colliders' shapes ignore each other (or collide again); lost when either rebuilds its shape.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }

    // The five settings the kit keeps (the stored values; with an SDK they are read back from it).
    float GetBounceThreshold() const;
    float GetSleepVelocity() const;
    float GetSleepAngularVelocity() const;
    float GetMaxAngularVelocity() const;
    float GetMinPenetrationForPenalty() const;

    // The player-loop steps (hook slots 8, 4, 5, 6 and 7).
    void ResetInterpolatedTransformPosition();
    void FixedUpdate();
    void Update();
    // Shows interpolated bodies dt after the latest fixed step (Update passes the time manager's values).
    void InterpolateBodies(float dt, float fixedDeltaTime);
    void RefreshWhenPaused();
    void UpdateSkinnedClothes();
    void FinishUpdatingSkinnedClothes();
    // The cloth scene a new skinned cloth goes into: an empty slot gets a new scene; else the scene
    // with no particles, or with the fewest (the first on ties).
    NxScene* GetClothingScene();

    void SetTransformMessageEnabled(bool enabled);
    bool IsTransformMessageEnabled() const { return m_TransformMessageEnabled; }
    void AddBody(int depth, RigidbodyListNode& node);
    InterpolationInfoList& GetInterpolationInfos() { return m_InterpolationInfos; }

    // After a level unload: rebuilds the active scene when nothing lives in it any more.
    void RecreateScene();
    // The report callbacks of the active scene, and the delivery of what they recorded during a step.
    void CreateReports();
    void CleanupReports();
    void ProcessRecordedReports();
    const std::vector<Collision>& GetRecordedContacts() const { return m_Contacts; }

    // Scene queries on the active scene (main thread). The ray's direction must be unit length; a
    // distance of +infinity means no limit. A miss leaves `hit` as it was.
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int layerMask) const;
    // Every hit in the kit's report order (not sorted); the list is reused, valid until the next call.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float distance, int layerMask) const;
    bool SphereTest(const Vector3f& center, float radius, int layerMask) const;

    // Stored members (transfer order).
    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    int m_SolverIterationCount;
    bool m_RaycastsHitTriggers;
    std::vector<uint32_t> m_LayerCollisionMatrix;

private:
    void ApplyKitSettings();
    void WriteBackBodies();

    // The kit-backed settings as stored; pushed to the SDK when it exists.
    float m_BounceThreshold;
    float m_SleepVelocity;
    float m_SleepAngularVelocity;
    float m_MaxAngularVelocity;
    float m_MinPenetrationForPenalty;

    PhysicMaterial* m_CachedDefaultMaterial;
    bool m_TransformMessageEnabled;
    std::vector<int> m_ColliderClasses;
    InterpolationInfoList m_InterpolationInfos;
    RigidbodyListNode m_Buckets[kMaxDepth];
    float m_SmoothedClothTime;
    // The renderers skinned for cloth this frame and the job group stepping the cloth scenes.
    dynamic_array<SkinnedMeshRenderer*> m_SkinnedClothRenderers;
    int m_ClothJobGroup = -1;
    std::vector<ClothSceneJob> m_ClothJobs;

    std::vector<RecordedTrigger> m_Triggers;
    std::vector<Collision> m_Contacts;
    std::vector<RecordedJointBreak> m_JointBreaks;
    std::unique_ptr<TriggerMessage> m_TriggerReport;
    std::unique_ptr<ContactMessage> m_ContactReport;
    std::unique_ptr<BrokenJointMessage> m_JointReport;
};

// The manager in slot 9 of the manager context, or null.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

void RegisterClass_PhysicsManager();
