// What an animator's bindings tell its controller: the layout of the values it evaluates (a prefix of the
// binding table's values), those values at their defaults, per skeleton node the value indices of its
// translation, rotation and scale, and per layer whether it moves the root-motion bone. Also the
// conversions between skeleton poses and value arrays through that node map.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/animation/ValueArray.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"

namespace kinemor
{
namespace animation
{
struct AvatarConstant;
struct ControllerConstant;
struct AnimationSet;

struct SkeletonTQSMap
{
    int32_t m_TIndex = -1;
    int32_t m_QIndex = -1;
    int32_t m_SIndex = -1;
};

struct ControllerBindingConstant
{
    ValueArrayConstant* m_DynamicValuesConstant = nullptr;
    ValueArray* m_DynamicValuesDefault = nullptr;
    uint32_t m_SkeletonTQSMapCount = 0;
    SkeletonTQSMap* m_SkeletonTQSMap = nullptr;  // null without a skeleton of at least one node
    uint32_t m_RootMotionLayerMaskCount = 0;
    bool* m_RootMotionLayerMask = nullptr;
    const AvatarConstant* m_Avatar = nullptr;
    const ControllerConstant* m_Controller = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
};

// The first `valueCount` values of the set's value layout. Null when the set has no value layout or an
// allocation fails (nothing is left behind).
ControllerBindingConstant* CreateControllerBindingConstant(const ControllerConstant* controller, const AnimationSet* set,
                                                           uint32_t valueCount, const AvatarConstant* avatar,
                                                           memory::Allocator& alloc);
// Null is ignored.
void DestroyControllerBindingConstant(ControllerBindingConstant* constant, memory::Allocator& alloc);

// Chain form: `node`, its parent and so on up to (not including) `stop` (or -1), parents first. Node n of
// `skeleton` reads avatar node index[n] through `map`; components without a value come from `defaults`.
void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaults,
                           const ValueArray& values, const SkeletonTQSMap* map, const int32_t* index,
                           skeleton::SkeletonPose& out, int32_t node, int32_t stop);
// Full form: every node from `first` on whose skip entry is -1 (or every node without a skip array).
void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaults,
                           const ValueArray& values, const SkeletonTQSMap* map, skeleton::SkeletonPose& out,
                           const int32_t* skip, int32_t first);
// The reverse of both forms: pose components into the values at the map's indices (-1 skipped).
void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose,
                           const SkeletonTQSMap* map, const int32_t* index, ValueArray& values, int32_t node,
                           int32_t stop);
void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose,
                           const SkeletonTQSMap* map, ValueArray& values);
} // namespace animation
} // namespace kinemor
