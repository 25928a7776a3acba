// Character controllers: capsules moved by displacement requests, sliding along what they touch,
// climbing steps up to a height and refusing slopes above a limit.
#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxScene.h"

// Declares the public face of the character controllers, whose working state sits in
// NxKitController behind m_Impl. A manager obtained from NxCreateControllerManager turns a filled
// NxCapsuleControllerDesc into a controller, which is then driven by move and answers with
// collision flags and optional callbacks. Constructors and destructors are private, so controllers
// and managers are released through the manager and NxReleaseControllerManager, not with delete.
class NxController;
struct NxKitController;

enum NxControllerType
{
    NX_CONTROLLER_BOX,
    NX_CONTROLLER_CAPSULE,
};

// Only NX_Y is accepted as the up direction by NxCapsuleControllerDesc::isValid.
enum NxHeightFieldAxis
{
    NX_X = 0,
    NX_Y = 1,
    NX_Z = 2,
};

// Several bits can be set by one move, for example SIDES and DOWN when walking along a wall on the
// ground.
enum NxControllerFlag
{
    NXCC_COLLISION_SIDES = 1 << 0,
    NXCC_COLLISION_UP = 1 << 1,
    NXCC_COLLISION_DOWN = 1 << 2,
};

enum NxCCTInteractionFlag
{
    NXIF_INTERACTION_INCLUDE = 0,
    NXIF_INTERACTION_EXCLUDE = 1,
    NXIF_INTERACTION_USE_FILTER = 2,
};

enum NxCapsuleClimbingMode
{
    CLIMB_EASY = 0,
    CLIMB_CONSTRAINED = 1,
};

enum NxControllerAction
{
    NX_ACTION_NONE = 0,
    NX_ACTION_PUSH = 1,
};

struct NxControllerShapeHit
{
    NxController* controller = nullptr;
    NxShape* shape = nullptr;
    NxExtendedVec3 worldPos;
    NxVec3 worldNormal;
    NxU32 id = 0;
    NxVec3 dir;
    // Length of the sweep that was stopped, as requested; dir is its unit direction.
    float length = 0;
};

struct NxControllersHit
{
    NxController* controller = nullptr;
    NxController* other = nullptr;
};

// Called from inside move, after the motion is worked out but before the position is stored. The
// object must outlive the controllers that point to it. The returned action does not alter the
// move.
class NxUserControllerHitReport
{
public:
    virtual ~NxUserControllerHitReport() = default;
    virtual NxControllerAction onShapeHit(const NxControllerShapeHit& hit) = 0;
    virtual NxControllerAction onControllerHit(const NxControllersHit& hit) = 0;
};

// The defaults alone are not valid: radius and height start at 0 and must both be set above it.
struct NxCapsuleControllerDesc
{
    NxExtendedVec3 position;
    NxHeightFieldAxis upDirection = NX_Y;
    float slopeLimit = 0.707f; // cosine of the steepest walkable slope; 0 accepts any slope
    // Gap kept between the capsule and what it hits during sweeps.
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    NxUserControllerHitReport* callback = nullptr;
    NxCCTInteractionFlag interactionFlag = NXIF_INTERACTION_INCLUDE;
    void* userData = nullptr;
    float radius = 0;
    // The full height is height + 2 * radius, so 1.0 with radius 0.4 stands 1.8 tall.
    float height = 0; // between the two sphere centres
    NxCapsuleClimbingMode climbingMode = CLIMB_EASY;
    bool isValid() const;
};

class NxController
{
public:
    NxControllerType getType() const { return NX_CONTROLLER_CAPSULE; }
    // Moves by disp against the shapes of the active groups; fills NxControllerFlag bits.
    void move(const NxVec3& disp, NxU32 activeGroups, float minDist, NxU32& collisionFlags,
              float sharpness = 1.0f, const NxGroupsMask* groupsMask = nullptr);
    bool setPosition(const NxExtendedVec3& position);
    const NxExtendedVec3& getPosition() const;
    const NxExtendedVec3& getFilteredPosition() const;
    const NxExtendedVec3& getDebugPosition() const;
    NxActor* getActor() const;
    void setStepOffset(float offset);
    float getStepOffset() const;
    void setSlopeLimit(float cosine);
    void setCollision(bool enabled);
    void setInteraction(NxCCTInteractionFlag flag);
    NxCCTInteractionFlag getInteraction() const;
    void reportSceneChanged();
    // Capsule size: radius and the height between the sphere centres.
    bool setRadius(float radius);
    bool setHeight(float height);
    float getRadius() const;
    float getHeight() const;
    void* getUserData() const;

    NxKitController* impl() const { return m_Impl; }

private:
    friend struct NxKitController;
    NxController() = default;
    ~NxController() = default;
    NxKitController* m_Impl = nullptr;
};

class NxControllerManager
{
public:
    NxController* createController(NxScene* scene, const NxCapsuleControllerDesc& desc);
    void releaseController(NxController& controller);
    NxU32 getNbControllers() const { return static_cast<NxU32>(m_Controllers.size()); }
    // Returns null past the end. Releasing a controller moves later ones down by one index.
    NxController* getController(NxU32 index) const
    {
        return index < m_Controllers.size() ? m_Controllers[index] : nullptr;
    }
    void purgeControllers();
    void updateControllers() {}

private:
    friend struct NxKitController;
    friend NxControllerManager* NxCreateControllerManager();
    friend void NxReleaseControllerManager(NxControllerManager*);
    NxControllerManager() = default;
    ~NxControllerManager();
    std::vector<NxController*> m_Controllers;
};

NxControllerManager* NxCreateControllerManager();
void NxReleaseControllerManager(NxControllerManager* manager);
