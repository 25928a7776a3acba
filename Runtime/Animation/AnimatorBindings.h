// An animator's binding of its controller's table to its own hierarchy: transform curves, float and
// object-reference curves with their targets, the root indices, and the write-back of evaluated values.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"

class Transform;
namespace kinemor
{
struct ValueArray;
namespace skeleton
{
struct SkeletonPose;
}
namespace animation
{
struct AvatarConstant;
struct ControllerConstant;
struct ControllerBindingConstant;
} // namespace animation
namespace memory
{
class Allocator;
}
} // namespace kinemor
class Object;

namespace VeltoEngine
{
namespace Animation
{
struct TransformMapEntry
{
    uint32_t path;
    Transform* transform;
    int index;  // skeleton node (hierarchy kept) or name index (optimized), -1 for none
};

// {path hash, transform, index} for `transform` and every descendant, depth first in child order.
void GenerateTransformBindingMapRecursive(Transform& transform, uint32_t reg, std::vector<TransformMapEntry>& out,
                                          const kinemor::animation::AvatarConstant* avatar, bool useSkeleton);

// The avatar's skeleton nodes bound to transforms (hierarchy kept), or the exposed direct children of the
// avatar root bound to skeleton nodes (optimized hierarchy).
struct FlattenedSkeletonTransform
{
    Transform* transform;
    int32_t nameIndex;
    int32_t skeletonIndex;
};

struct AvatarBindingConstant
{
    std::vector<Transform*> skeletonBindings;  // one per avatar skeleton node, null when unbound
    uint32_t transformChangedMask = 0;
    std::vector<FlattenedSkeletonTransform> flattenedSkeletonTransforms;
    // The objects the destruction callback was added to: those it must be taken from again, even after
    // their slots were cleared.
    std::vector<Object*> registeredObjects;
};

AvatarBindingConstant* CreateAvatarBindingConstant(Transform& avatarRoot, const kinemor::animation::AvatarConstant* avatar);
AvatarBindingConstant* CreateAvatarBindingConstantOpt(Transform& avatarRoot, const kinemor::animation::AvatarConstant* avatar);
// Unregisters and frees; null is ignored.
void DestroyAvatarBindingConstant(AvatarBindingConstant* constant);
void RegisterAvatarBindingObjects(AvatarBindingConstant& constant);
void UnregisterAvatarBindingObjects(AvatarBindingConstant& constant);

struct AnimatorGenericBindingConstant
{
    std::vector<BoundCurve> transformBindings;  // targetType = bind type; targetObject = transform or null
    std::vector<BoundCurve> genericBindings;
    std::vector<BoundCurve> genericPPtrBindings;
    uint32_t transformChangedMask = 0;
    bool hasRectTransform = false;
    bool constantCurvesAtDefault = false;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    // Values the animator evaluates: all of the table's, less the constant transform bindings cut.
    uint32_t valueCount = 0;
    // Null when the table carries no animation set (or its value layout could not be copied).
    kinemor::animation::ControllerBindingConstant* controllerBindingConstant = nullptr;
    std::vector<Object*> registeredObjects;
};

// Binds `table` below `avatarRoot`. `optimized`: the hierarchy is flattened, no transform curves; float
// and reference bindings go to the direct child whose name index is the skeleton node of their path.
// The controller binding constant comes from `alloc` and holds the default values read from the hierarchy.
AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& table, Transform& avatarRoot,
                                                              const kinemor::animation::AvatarConstant* avatar,
                                                              const kinemor::animation::ControllerConstant* controller,
                                                              bool allowConstantOptimization, bool optimized,
                                                              kinemor::memory::Allocator& alloc);
// Unregisters and frees; null is ignored.
void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* constant, kinemor::memory::Allocator& alloc);
void RegisterGenericBindingObjects(AnimatorGenericBindingConstant& constant);
void UnregisterGenericBindingObjects(AnimatorGenericBindingConstant& constant);

// Transform bindings kept: the animated ones plus the constant ones up to the last that differs from the
// transform's current value (by 1e-5 or more, or NaN).
size_t CalculateTransformBindingSizeBasedOnConstantOptimization(const AnimationSetBindings& table,
                                                                const std::vector<Transform*>& matched);

// Write job: stores values and pending-change bits only; `skip` (the animator's own transform) is left out.
void SetGenericTransformPropertyValues(const AnimatorGenericBindingConstant& constant, const kinemor::ValueArray& values,
                                       Transform* skip);
bool HasGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant);
void SetGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant,
                                           const kinemor::ValueArray& values, Transform& root);
// Humanoid write: nodes 1 .. count-1 with a bound transform get the pose's translation and rotation.
void SetHumanTransformPropertyValues(const AvatarBindingConstant& constant, const kinemor::skeleton::SkeletonPose& pose);
// Optimized hierarchy: every exposed transform takes its skeleton node of the global pose (notifying).
void SetFlattenedSkeletonTransformsMainThread(const AvatarBindingConstant& constant,
                                              const kinemor::skeleton::SkeletonPose& globalPose);
// One notification below `transform` when anything was bound.
void SetTransformPropertyApplyMainThread(Transform& transform, uint32_t genericMask, uint32_t avatarMask);
// Float and reference write-back; a target whose curves are consecutive is woken once.
void SetGenericFloatPropertyValues(const AnimatorGenericBindingConstant& constant, const kinemor::ValueArray& values);
void SetGenericPPtrPropertyValues(const AnimatorGenericBindingConstant& constant, const kinemor::ValueArray& values);
} // namespace Animation
} // namespace VeltoEngine
