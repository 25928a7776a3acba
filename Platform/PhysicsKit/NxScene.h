// A simulated world: actors, joints, materials, filtering, stepping, reports and queries.
#pragma once

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxJoint.h"
#include "Platform/PhysicsKit/NxMaterial.h"
#include "Platform/PhysicsKit/NxShape.h"

class NxPhysicsSDK;
struct NxKitScene;

struct NxSceneDesc
{
    NxVec3 gravity;
    float maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
    NxUserTriggerReport* userTriggerReport = nullptr;
    NxUserContactReport* userContactReport = nullptr;
    NxUserNotify* userNotify = nullptr;
    void setToDefault() { *this = NxSceneDesc(); }
    bool isValid() const;
};

class NxScene
{
public:
    NxPhysicsSDK& getPhysicsSDK() const;

    void setGravity(const NxVec3& g);
    void getGravity(NxVec3& g) const;
    // Fixed: simulate advances in whole steps of maxTimestep (at most maxIter per call) and
    // keeps the remainder; variable: each simulate is one step of the elapsed time.
    void setTiming(float maxTimestep = 1.0f / 60.0f, NxU32 maxIter = 8,
                   NxTimeStepMethod method = NX_TIMESTEP_FIXED);
    void getTiming(float& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const;

    // Steps run inside simulate; results and reports are handed out by fetchResults.
    void simulate(float elapsedTime);
    void flushStream();
    bool fetchResults(NxSimulationStatus status, bool block = false, NxU32* errorState = nullptr);
    bool checkResults(NxSimulationStatus status, bool block = false);
    void flushCaches();
    // Number of whole steps the last simulate ran.
    NxU32 getLastStepCount() const;

    NxActor* createActor(const NxActorDesc& desc);
    void releaseActor(NxActor& actor);
    NxU32 getNbActors() const;
    // The scene's actor limit (0: none); creation beyond it fails.
    void setMaxActors(NxU32 maxActors);
    NxActor** getActors();
    NxU32 getNbStaticShapes() const;
    NxU32 getNbDynamicShapes() const;

    NxJoint* createJoint(const NxJointDesc& desc);
    void releaseJoint(NxJoint& joint);
    NxU32 getNbJoints() const;

    // Cloths step with the scene; their results reach their mesh data in fetchResults.
    NxCloth* createCloth(const NxClothDesc& desc);
    void releaseCloth(NxCloth& cloth);
    NxU32 getNbCloths() const;
    NxCloth** getCloths();

    // Material 0 is the default material and always exists.
    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    void releaseMaterial(NxMaterial& material);
    NxMaterial* getMaterialFromIndex(NxMaterialIndex index);
    NxU32 getNbMaterials() const;
    NxMaterialIndex getHighestMaterialIndex() const;

    void setGroupCollisionFlag(NxCollisionGroup g1, NxCollisionGroup g2, bool enable);
    bool getGroupCollisionFlag(NxCollisionGroup g1, NxCollisionGroup g2) const;
    void setActorGroupPairFlags(NxActorGroup g1, NxActorGroup g2, NxU32 flags);
    NxU32 getActorGroupPairFlags(NxActorGroup g1, NxActorGroup g2) const;
    void setActorPairFlags(NxActor& a, NxActor& b, NxU32 flags);
    NxU32 getActorPairFlags(NxActor& a, NxActor& b) const;
    void setShapePairFlags(NxShape& a, NxShape& b, NxU32 flags);
    NxU32 getShapePairFlags(NxShape& a, NxShape& b) const;

    void setUserTriggerReport(NxUserTriggerReport* report);
    NxUserTriggerReport* getUserTriggerReport() const;
    void setUserContactReport(NxUserContactReport* report);
    NxUserContactReport* getUserContactReport() const;
    void setUserNotify(NxUserNotify* notify);
    NxUserNotify* getUserNotify() const;

    // Queries. groups is a mask of shape groups to test; ray directions must be unit length.
    NxShape* raycastClosestShape(const NxRay& ray, NxShapesType type, NxRaycastHit& hit,
                                 NxU32 groups = 0xffffffff, float maxDist = NX_MAX_F32,
                                 NxU32 hintFlags = 0xffffffff, const NxGroupsMask* groupsMask = nullptr) const;
    // Reports every hit, one per shape, in the order found; returns the number reported.
    NxU32 raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, NxShapesType type,
                           NxU32 groups = 0xffffffff, float maxDist = NX_MAX_F32,
                           NxU32 hintFlags = 0xffffffff, const NxGroupsMask* groupsMask = nullptr) const;
    bool raycastAnyShape(const NxRay& ray, NxShapesType type, NxU32 groups = 0xffffffff,
                         float maxDist = NX_MAX_F32) const;

    // Overlap tests: the shapes go into the array (up to nbShapes) and to the report; the
    // result is the number found.
    NxU32 overlapSphereShapes(const NxSphere& sphere, NxShapesType type, NxU32 nbShapes, NxShape** shapes,
                              NxUserEntityReport<NxShape*>* report, NxU32 groups = 0xffffffff,
                              const NxGroupsMask* groupsMask = nullptr) const;
    NxU32 overlapCapsuleShapes(const NxCapsule& capsule, NxShapesType type, NxU32 nbShapes, NxShape** shapes,
                               NxUserEntityReport<NxShape*>* report, NxU32 groups = 0xffffffff,
                               const NxGroupsMask* groupsMask = nullptr) const;
    NxU32 overlapOBBShapes(const NxBox& box, NxShapesType type, NxU32 nbShapes, NxShape** shapes,
                           NxUserEntityReport<NxShape*>* report, NxU32 groups = 0xffffffff,
                           const NxGroupsMask* groupsMask = nullptr) const;
    // Shapes whose world bounds overlap the box (a broad test).
    NxU32 overlapAABBShapes(const NxBounds3& bounds, NxShapesType type, NxU32 nbShapes, NxShape** shapes,
                            NxUserEntityReport<NxShape*>* report, NxU32 groups = 0xffffffff,
                            const NxGroupsMask* groupsMask = nullptr) const;
    bool checkOverlapSphere(const NxSphere& sphere, NxShapesType type = NX_ALL_SHAPES,
                            NxU32 groups = 0xffffffff, const NxGroupsMask* groupsMask = nullptr) const;
    bool checkOverlapCapsule(const NxCapsule& capsule, NxShapesType type = NX_ALL_SHAPES,
                             NxU32 groups = 0xffffffff, const NxGroupsMask* groupsMask = nullptr) const;
    bool checkOverlapOBB(const NxBox& box, NxShapesType type = NX_ALL_SHAPES, NxU32 groups = 0xffffffff,
                         const NxGroupsMask* groupsMask = nullptr) const;

    void* userData = nullptr;

    NxKitScene* impl() const { return m_Impl; }

private:
    friend class NxPhysicsSDK;
    NxScene() = default;
    ~NxScene() = default;
    NxKitScene* m_Impl = nullptr;
};
