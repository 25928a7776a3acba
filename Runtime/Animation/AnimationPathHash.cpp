// Path hashes and the avatar root search.
#include "Runtime/Animation/AnimationPathHash.h"

#include <cstring>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

namespace VeltoEngine
{
namespace Animation
{
namespace
{
// Hashes transform paths with a running CRC-32 and uses those hashes to match a transform
// hierarchy against an avatar skeleton. The register is kept uninverted between calls, so a
// child's path continues from its parent's register instead of being hashed from the root again,
// and it is inverted only for comparison with a stored hash. FindAvatarRoot lists the hierarchy,
// scores each candidate by path or by bare name, and keeps the best. PathHashesToIndices needs no
// transforms and looks hashes up in the skeleton directly.
uint32_t FeedPathBytes(uint32_t reg, const char* bytes, size_t length)
{
    const uint32_t* table = kinemor::GetCRC32Table().crc_table;
    for (size_t i = 0; i < length; ++i)
        reg = table[(reg ^ static_cast<uint8_t>(bytes[i])) & 0xFFu] ^ (reg >> 8);
    return reg;
}
} // namespace

uint32_t AppendPathToHash(uint32_t reg, const char* name)
{
    // The separator goes in front of a name, not after it, so a finished path has no trailing "/".
    // From the empty register, "a" then "b" feeds the bytes of "a/b".
    if (reg != kEmptyPathRegister)
        reg = FeedPathBytes(reg, "/", 1);
    return FeedPathBytes(reg, name, std::strlen(name));
}

Transform* FindChildWithID(Transform* parent, uint32_t parentReg, uint32_t hash, uint32_t& outReg, int start)
{
    const int count = parent ? parent->GetChildrenCount() : 0;
    if (count <= 0)
        return nullptr;
    // Wraps the hint into the child range: start 5 with 3 children tries 2, 0, 1. The count is
    // above zero here, so the modulo is valid.
    const int first = start < 0 ? 0 : start % count;
    for (int k = 0; k < count; ++k)
    {
        Transform& child = parent->GetChild((first + k) % count);
        const uint32_t reg = AppendPathToHash(parentReg, child.GetName());
        if (PathRegisterToHash(reg) == hash)
        {
            outReg = reg;
            return &child;
        }
    }
    return nullptr;
}

// Each matched child is searched in turn with its own register, so a node counts only if its
// parent matched too. The name of the first candidate is not part of the path. The scan can begin
// at parentNode because it relies on children being stored after their parent.
int HiearchyMatches(Transform* candidate, const kinemor::skeleton::Skeleton* skeleton, int parentNode,
                    uint32_t candidateReg)
{
    int count = 0;
    int hint = 0;
    for (uint32_t j = static_cast<uint32_t>(parentNode); j < skeleton->m_Count; ++j)
    {
        if (skeleton->m_Node[j].m_ParentId != parentNode)
            continue;
        uint32_t childReg = 0;
        // The hint advances with each match, so when siblings have the same order in both
        // hierarchies the first child tried is usually the right one. It affects speed, and the
        // result only if siblings share a name.
        Transform* child = FindChildWithID(candidate, candidateReg, skeleton->m_ID[j], childReg, hint);
        if (child)
        {
            count += 1 + HiearchyMatches(child, skeleton, static_cast<int>(j), childReg);
            ++hint;
        }
    }
    return count;
}

// Looks one level deep and compares bare names, not paths. Each equal pair of child and node
// counts, so a name that occurs twice in nameHashes scores 2.
int HiearchyMatchesOpt(Transform* candidate, const kinemor::skeleton::Skeleton* skeleton, const uint32_t* nameHashes)
{
    int count = 0;
    for (int c = 0; c < candidate->GetChildrenCount(); ++c)
    {
        const uint32_t nameHash = kinemor::ComputeCRC32(candidate->GetChild(c).GetName());
        for (uint32_t i = 0; i < skeleton->m_Count; ++i)
            if (nameHashes[i] == nameHash)
                ++count;
    }
    return count;
}

void BuildTransformList(Transform& transform, std::vector<Transform*>& out)
{
    out.push_back(&transform);
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
        BuildTransformList(transform.GetChild(c), out);
}

Transform* FindAvatarRoot(const kinemor::skeleton::Skeleton* skeleton, const uint32_t* nameHashes, Transform& transform,
                          bool hasTransformHierarchy)
{
    if (skeleton == nullptr || (!hasTransformHierarchy && nameHashes == nullptr))
        return nullptr;
    std::vector<Transform*> list;
    list.reserve(static_cast<size_t>(skeleton->m_Count) * 2);
    BuildTransformList(transform, list);
    Transform* best = nullptr;
    size_t bestScore = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const int score = hasTransformHierarchy ? HiearchyMatches(list[i], skeleton, 0, kEmptyPathRegister)
                                                : HiearchyMatchesOpt(list[i], skeleton, nameHashes);
        // The strict comparison keeps the earliest of equal candidates, which puts a parent ahead
        // of its descendants, and a score of 0 never wins. The search can end early: with 10
        // transforms, a score of 6 at index 3 stops it, since 6 transforms remain.
        if (score > 0 && static_cast<size_t>(score) > bestScore)
        {
            bestScore = static_cast<size_t>(score);
            best = list[i];
        }
        // No later candidate has more descendants than there are transforms after this one.
        if (bestScore >= list.size() - i - 1)
            break;
    }
    return best;
}

bool PathHashesToIndices(const kinemor::animation::AvatarConstant* avatar, bool hasTransformHierarchy,
                         const char* avatarName, int avatarInstanceID, const uint32_t* hashes, int count,
                         uint16_t* outIndices)
{
    if (hasTransformHierarchy || avatar == nullptr || avatar->m_AvatarSkeleton.IsNull())
        return false;
    const kinemor::skeleton::Skeleton* skeleton = avatar->m_AvatarSkeleton.Get();
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = kinemor::skeleton::SkeletonFindNode(skeleton, hashes[i]);
        // Indices are 16 bits wide, with 0xFFFF marking an unknown bone. After a failure the
        // entries past this one are left unwritten, so the caller must not read them.
        outIndices[i] = static_cast<uint16_t>(node < 0 ? 0xFFFF : node);
        if (node < 0)
        {
            VELTO_LOG(Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar "
                             "is generated in optimized mode, or if the Avatar is valid for the attached "
                             "SkinnedMeshRenderer.",
                             avatarName ? avatarName : ""),
                      kError, avatarInstanceID);
            return false;
        }
    }
    return true;
}
} // namespace Animation
} // namespace VeltoEngine
