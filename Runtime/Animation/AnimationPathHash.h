// Path hashes (the CRC-32 of a transform path below an avatar root, names joined by "/"), the search for
// a child by path hash and the search for the transform that best matches an avatar's skeleton.
#pragma once

#include <cstdint>
#include <vector>

class Transform;
namespace kinemor
{
namespace skeleton
{
struct Skeleton;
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
// A fresh register: the empty path, whose hash is 0.
constexpr uint32_t kEmptyPathRegister = 0xFFFFFFFFu;

// Extends the path held by `reg` by one name; no "/" before the first name.
uint32_t AppendPathToHash(uint32_t reg, const char* name);
// The hash of the path a register holds.
inline uint32_t PathRegisterToHash(uint32_t reg) { return ~reg; }

// The child whose path (extending `parentReg`) hashes to `hash`, trying the children from `start` round
// the list once; its register goes to `outReg`. Null when none matches.
Transform* FindChildWithID(Transform* parent, uint32_t parentReg, uint32_t hash, uint32_t& outReg, int start);

// Skeleton nodes below `parentNode` found below `candidate` by path.
int HiearchyMatches(Transform* candidate, const kinemor::skeleton::Skeleton* skeleton, int parentNode,
                    uint32_t candidateReg);
// Matches of a flattened hierarchy: direct children whose own name hash is in `nameHashes`.
int HiearchyMatchesOpt(Transform* candidate, const kinemor::skeleton::Skeleton* skeleton, const uint32_t* nameHashes);
// The transform and then its descendants, depth first, parents before children.
void BuildTransformList(Transform& transform, std::vector<Transform*>& out);
// The transform at or below `transform` whose hierarchy best matches the skeleton; null when nothing does.
Transform* FindAvatarRoot(const kinemor::skeleton::Skeleton* skeleton, const uint32_t* nameHashes, Transform& transform,
                          bool hasTransformHierarchy);

// The skeleton node of each bone hash, for an animator whose hierarchy is optimized away. Stops at the
// first unknown hash (its entry 0xFFFF), logs it against the avatar and returns false; false at once when
// the hierarchy is kept or there is no skeleton.
bool PathHashesToIndices(const kinemor::animation::AvatarConstant* avatar, bool hasTransformHierarchy,
                         const char* avatarName, int avatarInstanceID, const uint32_t* hashes, int count,
                         uint16_t* outIndices);
} // namespace Animation
} // namespace VeltoEngine
