// Operations on skeletons and their poses: creating and copying poses, finding and mapping nodes, local
// and global poses (whole, along a chain, rotations only), joint rotations to and from muscle values,
// aligning a joint, and the two-bone limb solver with its stretch. Nothing here allocates except
// CreateSkeletonPose, and nothing reports: indices and counts are trusted.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/skeleton/Skeleton.h"

namespace kinemor
{
namespace skeleton
{
// Every entry the identity; a skeleton of 0 nodes gives count 0 and no array.
SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& alloc);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& alloc);

// Copies min(source count, destination count) entries.
void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination);
// destination[index[i]] = source[i] for i below count.
void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination, uint32_t count, const int32_t* index);

// The lowest node with this identifier, or -1.
int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id);
// out[i] = the lowest node of b with a's node i identifier, or -1.
void SkeletonBuildIndexArray(int32_t* out, const Skeleton* a, const Skeleton* b);
// out per node of b: the (highest) node of a mapped onto it through index, or -1.
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* index, const Skeleton* a, const Skeleton* b);

// Whole pose; parents come before children and node 0 is the root.
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global);
// The chain from stopIndex (itself or an ancestor of index) down to index, from the global of
// stopIndex's parent, which must be valid.
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global,
                               int32_t index, int32_t stopIndex);
void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global,
                                int32_t index, int32_t stopIndex);
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local,
                              int32_t index, int32_t stopIndex);
void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local,
                               int32_t index, int32_t stopIndex);

// The node's three muscle values (x twist, y, z; w 0) from its local rotation and axes.
math::float4 SkeletonGetDoF(const Skeleton* skeleton, const SkeletonPose* local, int32_t index);
// The node's local rotation from three muscle values; translation and scale stay.
void SkeletonSetDoF(const Skeleton* skeleton, SkeletonPose* local, const math::float4& values, int32_t index);
// Turns `rotation` so the joint's x axis lies along the reference's.
void SkeletonAlign(const Skeleton* skeleton, const math::float4& reference, math::float4& rotation, int32_t index);

// Lengthens a limb that cannot reach its goal by at most the stretch fraction.
void Skeleton2BoneAdjustLength(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end,
                               const math::float4& goal, float stretch, SkeletonPose* local, const SkeletonPose* global);
// Bends and aims a two-segment limb so its end reaches the goal. The globals of top and of its parent must be
// valid on entry; the caller recomputes the globals it needs afterwards.
void Skeleton2BoneIK(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const math::float4& goal,
                     float weight, SkeletonPose* local, SkeletonPose* global);
} // namespace skeleton
} // namespace kinemor
