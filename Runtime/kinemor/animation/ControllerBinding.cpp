// Controller binding constants and the pose <-> value conversions through their node map.
#include "Runtime/kinemor/animation/ControllerBinding.h"

#include "Runtime/kinemor/animation/AnimationSet.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/ControllerConstant.h"

namespace kinemor
{
namespace animation
{
namespace
{
// The value at `index` of a list of `count`, or null when the index is -1 or outside the list.
const math::float4* ValueAt(const OffsetPtr<math::float4>& list, uint32_t count, int32_t index)
{
    // The sign is tested before the cast, and valid indices run from 0 to count - 1: a list of 3
    // accepts 0, 1 and 2. An empty or null list yields null for every index, so callers need no
    // check of their own.
    if (index < 0 || static_cast<uint32_t>(index) >= count || list.IsNull())
        return nullptr;
    return &list.Get()[index];
}

math::float4* ValueAt(OffsetPtr<math::float4>& list, uint32_t count, int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= count || list.IsNull())
        return nullptr;
    return &list.Get()[index];
}

// Each component is looked up on its own: a node with a rotation value but no scale value takes q
// from `values` and s from the defaults. A negative `a` or a null map gives an entry of three -1
// indices, so the whole transform comes from the fallback. The map arrives without a count, so it
// must have an entry for every non-negative `a` passed in.
void NodeFromValues(const skeleton::SkeletonPose& defaults, const ValueArray& values, const SkeletonTQSMap* map,
                    int32_t a, math::xform& out)
{
    const bool inDefaults = a >= 0 && static_cast<uint32_t>(a) < defaults.m_Count;
    const SkeletonTQSMap entry = map && a >= 0 ? map[a] : SkeletonTQSMap();
    const math::float4* t = ValueAt(values.m_PositionValues, values.m_PositionCount, entry.m_TIndex);
    const math::float4* q = ValueAt(values.m_QuaternionValues, values.m_QuaternionCount, entry.m_QIndex);
    const math::float4* s = ValueAt(values.m_ScaleValues, values.m_ScaleCount, entry.m_SIndex);
    // A node outside the default pose falls back to a default-constructed transform instead of
    // reading past the end of `defaults`.
    const math::xform fallback = inDefaults ? defaults.m_X[a] : math::xform();
    out.t = t ? *t : fallback.t;
    out.q = q ? *q : fallback.q;
    out.s = s ? *s : fallback.s;
}

// Writes just the components that have a value slot; the others are dropped and the array keeps
// what it held. `x` is not read at all without a map or for a negative node.
void NodeToValues(const math::xform& x, const SkeletonTQSMap* map, int32_t a, ValueArray& values)
{
    if (map == nullptr || a < 0)
        return;
    const SkeletonTQSMap& entry = map[a];
    if (math::float4* t = ValueAt(values.m_PositionValues, values.m_PositionCount, entry.m_TIndex))
        *t = x.t;
    if (math::float4* q = ValueAt(values.m_QuaternionValues, values.m_QuaternionCount, entry.m_QIndex))
        *q = x.q;
    if (math::float4* s = ValueAt(values.m_ScaleValues, values.m_ScaleCount, entry.m_SIndex))
        *s = x.s;
}

// The chain from `node` up to (not including) `stop`, root-most first; at most the node count long.
template<class F>
void ForChainParentsFirst(const skeleton::Skeleton& skeleton, int32_t node, int32_t stop, F f)
{
    // The walk runs from child to parent but `f` must see parents first, so the nodes are stored
    // and then replayed backwards. Skeletons of up to 256 nodes use the stack buffer, larger ones
    // a heap array freed after the replay.
    int32_t chain[256];
    int32_t* nodes = chain;
    int32_t* heap = nullptr;
    if (skeleton.m_Count > 256)
        nodes = heap = new int32_t[skeleton.m_Count];
    uint32_t n = 0;
    // The bound on `n` keeps the writes inside the buffer and ends the walk even if parent links
    // form a loop. With parents 5 -> 2 -> 0 and stop -1 it stores 5, 2, 0 and `f` gets 0, 2, 5;
    // with stop 0 it gets 2, 5.
    for (int32_t i = node; i != stop && i >= 0 && static_cast<uint32_t>(i) < skeleton.m_Count && n < skeleton.m_Count;
         i = skeleton.m_Node[i].m_ParentId)
        nodes[n++] = i;
    while (n > 0)
        f(nodes[--n]);
    delete[] heap;
}
} // namespace

// The avatar, controller and set are stored as plain pointers and not released by the destroy
// function, so they must outlive the constant. The value layout, the defaults, the node map and
// the layer mask belong to the constant.
ControllerBindingConstant* CreateControllerBindingConstant(const ControllerConstant* controller, const AnimationSet* set,
                                                           uint32_t valueCount, const AvatarConstant* avatar,
                                                           memory::Allocator& alloc)
{
    if (set == nullptr || set->m_DynamicFullValuesConstant == nullptr)
        return nullptr;
    ControllerBindingConstant* constant = alloc.Construct<ControllerBindingConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->m_Avatar = avatar;
    constant->m_Controller = controller;
    constant->m_AnimationSet = set;
    constant->m_DynamicValuesConstant = CreateValueArrayConstantCopy(set->m_DynamicFullValuesConstant, valueCount, alloc);
    constant->m_DynamicValuesDefault =
        constant->m_DynamicValuesConstant ? CreateValueArray(constant->m_DynamicValuesConstant, alloc) : nullptr;
    const skeleton::Skeleton* skeleton =
        avatar && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;
    // The defaults are built from the layout copy, so this one test covers a failure of either.
    // Later failures are added to the flag and handled once at the end.
    bool failed = constant->m_DynamicValuesDefault == nullptr;
    if (skeleton && skeleton->m_Count > 0)
    {
        constant->m_SkeletonTQSMap = alloc.ConstructArray<SkeletonTQSMap>(skeleton->m_Count);
        // The count follows the pointer, so it never promises entries that were not allocated. No
        // value index is written into the map here.
        constant->m_SkeletonTQSMapCount = constant->m_SkeletonTQSMap ? skeleton->m_Count : 0;
        failed |= constant->m_SkeletonTQSMap == nullptr;
    }
    const uint32_t layers = controller ? controller->m_LayerCount : 0;
    if (layers > 0)
    {
        constant->m_RootMotionLayerMask = alloc.ConstructArray<bool>(layers);
        constant->m_RootMotionLayerMaskCount = constant->m_RootMotionLayerMask ? layers : 0;
        failed |= constant->m_RootMotionLayerMask == nullptr;
        const int32_t bone = avatar ? avatar->m_RootMotionBoneIndex : -1;
        const uint32_t boneHash = bone >= 0 && skeleton && static_cast<uint32_t>(bone) < skeleton->m_Count ? skeleton->m_ID[bone] : 0;
        for (uint32_t l = 0; l < constant->m_RootMotionLayerMaskCount; ++l)
        {
            const LayerConstant* layer = controller->m_LayerArray[l].Get();
            const SkeletonMask* mask = layer && !layer->m_SkeletonMask.IsNull() ? layer->m_SkeletonMask.Get() : nullptr;
            // A layer without a skeleton mask masks nothing out, as its value mask does.
            bool moves = mask == nullptr || mask->m_Count == 0;
            // A mask with elements starts from false, so a bone it does not list is not moved by
            // the layer. The first element with the bone's hash decides: weight 0 gives false, 0.5
            // gives true.
            for (uint32_t e = 0; !moves && e < mask->m_Count; ++e)
                if (mask->m_Data[e].m_PathHash == boneHash)
                {
                    moves = mask->m_Data[e].m_Weight > 0;
                    break;
                }
            constant->m_RootMotionLayerMask[l] = moves;
        }
    }
    if (failed)
    {
        DestroyControllerBindingConstant(constant, alloc);
        return nullptr;
    }
    return constant;
}

// The constant itself goes last because the lines before it still read its members.
void DestroyControllerBindingConstant(ControllerBindingConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    DestroyValueArray(constant->m_DynamicValuesDefault, alloc);
    DestroyValueArrayConstant(constant->m_DynamicValuesConstant, alloc);
    alloc.Deallocate(constant->m_SkeletonTQSMap);
    alloc.Deallocate(constant->m_RootMotionLayerMask);
    alloc.Deallocate(constant);
}

// Just the chain's nodes are written; the rest of `out` keeps its contents. Without an `index`
// array the skeleton's own node numbers go to the map.
void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaults,
                           const ValueArray& values, const SkeletonTQSMap* map, const int32_t* index,
                           skeleton::SkeletonPose& out, int32_t node, int32_t stop)
{
    ForChainParentsFirst(skeleton, node, stop, [&](int32_t n) {
        if (static_cast<uint32_t>(n) < out.m_Count)
            NodeFromValues(defaults, values, map, index ? index[n] : n, out.m_X[n]);
    });
}

void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaults,
                           const ValueArray& values, const SkeletonTQSMap* map, skeleton::SkeletonPose& out,
                           const int32_t* skip, int32_t first)
{
    // A negative `first` counts as 0. With skip {-1, 3, -1} nodes 0 and 2 are written and node 1
    // keeps its transform.
    for (uint32_t n = first < 0 ? 0u : static_cast<uint32_t>(first); n < skeleton.m_Count && n < out.m_Count; ++n)
        if (skip == nullptr || skip[n] == -1)
            NodeFromValues(defaults, values, map, static_cast<int32_t>(n), out.m_X[n]);
}

void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose,
                           const SkeletonTQSMap* map, const int32_t* index, ValueArray& values, int32_t node, int32_t stop)
{
    // Nodes beyond the pose are passed over, so a pose shorter than the skeleton is accepted.
    ForChainParentsFirst(skeleton, node, stop, [&](int32_t n) {
        if (static_cast<uint32_t>(n) < pose.m_Count)
            NodeToValues(pose.m_X[n], map, index ? index[n] : n, values);
    });
}

void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose,
                           const SkeletonTQSMap* map, ValueArray& values)
{
    for (uint32_t n = 0; n < skeleton.m_Count && n < pose.m_Count; ++n)
        NodeToValues(pose.m_X[n], map, static_cast<int32_t>(n), values);
}
} // namespace animation
} // namespace kinemor
