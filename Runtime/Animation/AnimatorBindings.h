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
}
} // namespace kinemor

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
};

// Binds `table` below `avatarRoot`. `optimized`: the hierarchy is flattened, no transform curves; float
// and reference bindings go to the direct child whose name index is the skeleton node of their path.
AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& table, Transform& avatarRoot,
                                                              const kinemor::animation::AvatarConstant* avatar,
                                                              bool allowConstantOptimization, bool optimized);
// Unregisters and frees; null is ignored.
void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* constant);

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
void SetHumanTransformPropertyValues(Transform* const* slots, uint32_t count, const kinemor::skeleton::SkeletonPose& pose);
// One notification below `transform` when anything was bound.
void SetTransformPropertyApplyMainThread(Transform& transform, uint32_t genericMask, uint32_t avatarMask);
// Float and reference write-back; a target whose curves are consecutive is woken once.
void SetGenericFloatPropertyValues(const AnimatorGenericBindingConstant& constant, const kinemor::ValueArray& values);
void SetGenericPPtrPropertyValues(const AnimatorGenericBindingConstant& constant, const kinemor::ValueArray& values);
} // namespace Animation
} // namespace VeltoEngine
