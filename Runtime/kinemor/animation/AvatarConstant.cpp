// The avatar constant: the human's defaults, building a constant at run time, node matching and the
// damage check run on every constant read from a file.
#include "Runtime/kinemor/animation/AvatarConstant.h"

namespace kinemor
{
namespace human
{
// Sets up a human's default values, builds the node maps between an avatar's skeleton and its
// human or root-motion skeleton, and checks a finished constant. The maps hold node indices with
// -1 for no partner, and both the builder and the check rest on that convention.
// FindAvatarConstantDamage works through the avatar, the human and the root motion and returns the
// text of the first damage it meets; its helpers test that an array is present before its entries
// are read.
const float kDefaultBoneMass[kLastBone] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f,
                                           0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};

Human::Human()
{
    // The table adds up to 82.5, so the first bone's 12 is stored as about 0.145 and the shares
    // add up to 1, apart from rounding.
    float total = 0;
    for (float mass : kDefaultBoneMass)
        total += mass;
    for (int i = 0; i < kLastBone; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_HumanBoneMass[i] = kDefaultBoneMass[i] / total;
        m_ColliderIndex[i] = -1;
    }
}
} // namespace human

namespace animation
{
using skeleton::Skeleton;
using skeleton::SkeletonPose;

// A human without a skeleton, or with an empty one, makes this false although m_Human is set.
bool AvatarConstant::IsHuman() const
{
    const human::Human* human = m_Human.Get();
    const Skeleton* humanSkeleton = human ? human->m_Skeleton.Get() : nullptr;
    return humanSkeleton != nullptr && humanSkeleton->m_Count > 0;
}

// `out` needs room for from.m_Count entries. Identifiers {7, 9, 4} matched against {4, 7, 7} give
// {1, -1, 0}: the first 7 wins and 9 has no partner.
void MatchSkeletonNodes(const Skeleton& from, const Skeleton& to, int32_t* out)
{
    const uint32_t* fromIDs = from.m_ID.Get();
    const uint32_t* toIDs = to.m_ID.Get();
    for (uint32_t i = 0; i < from.m_Count; ++i)
    {
        out[i] = -1;
        // The null tests sit in the loop condition so that every entry still becomes -1 when
        // either identifier array is missing.
        for (uint32_t j = 0; fromIDs && toIDs && j < to.m_Count; ++j)
            if (toIDs[j] == fromIDs[i])
            {
                out[i] = static_cast<int32_t>(j);
                break;
            }
    }
}

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     human::Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX, memory::Allocator& alloc)
{
    AvatarConstant* constant = alloc.Construct<AvatarConstant>(16);
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton = skeleton;
    constant->m_AvatarSkeletonPose = skeletonPose;
    constant->m_DefaultPose = defaultPose;
    constant->m_Human = human;
    constant->m_RootMotionSkeleton = rootMotionSkeleton;
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;

    const uint32_t avatarCount = skeleton ? skeleton->m_Count : 0;
    const Skeleton* humanSkeleton = human ? human->m_Skeleton.Get() : nullptr;
    if (humanSkeleton)
    {
        int32_t* indices = alloc.ConstructArray<int32_t>(humanSkeleton->m_Count, 4);
        constant->m_HumanSkeletonIndexArray = indices;
        // A failed allocation doesn't make the whole call fail: the map is left out and its count
        // is 0.
        constant->m_HumanSkeletonIndexCount = indices ? humanSkeleton->m_Count : 0;
        if (indices && skeleton)
            MatchSkeletonNodes(*humanSkeleton, *skeleton, indices);
        else if (indices)
            for (uint32_t k = 0; k < humanSkeleton->m_Count; ++k)
                indices[k] = -1;

        int32_t* reverse = alloc.ConstructArray<int32_t>(avatarCount, 4);
        constant->m_HumanSkeletonReverseIndexArray = reverse;
        constant->m_HumanSkeletonReverseIndexCount = reverse ? avatarCount : 0;
        // Avatar nodes that no human node maps to are not visited by the inverting loop, so they
        // need their -1 first.
        for (uint32_t m = 0; reverse && m < avatarCount; ++m)
            reverse[m] = -1;
        // Inverts the map: indices {2, 0, -1} over four avatar nodes give {1, -1, 0, -1}. If two
        // human nodes share an avatar node, the later one stays.
        for (uint32_t k = 0; reverse && indices && k < humanSkeleton->m_Count; ++k)
            if (indices[k] != -1)
                reverse[indices[k]] = static_cast<int32_t>(k);
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton && skeleton)
    {
        // Reached only without a human skeleton, so a constant built here has either the human
        // maps or this one, never both.
        int32_t* indices = alloc.ConstructArray<int32_t>(rootMotionSkeleton->m_Count, 4);
        constant->m_RootMotionSkeletonIndexArray = indices;
        constant->m_RootMotionSkeletonIndexCount = indices ? rootMotionSkeleton->m_Count : 0;
        if (indices)
            MatchSkeletonNodes(*rootMotionSkeleton, *skeleton, indices);
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    // The arrays are found through pointers stored in the constant, so it has to go last.
    alloc.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    alloc.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    alloc.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    alloc.Deallocate(constant);
}

namespace
{
bool InRange(int32_t index, uint32_t count)
{
    // The sign is tested before the cast, since -1 as unsigned would be the largest value. With a
    // count of 5, -1 to 4 pass and -2 and 5 fail; with 0, only -1 passes.
    return index >= -1 && (index < 0 || static_cast<uint32_t>(index) < count);
}

// A count of 0 passes without reading `indices`, which may then be null.
bool AllInRange(const int32_t* indices, uint32_t count, uint32_t limit)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!InRange(indices[i], limit))
            return false;
    return true;
}

// An array that claims elements must have them.
template<class T>
bool Holds(const OffsetPtr<T>& array, uint32_t count)
{
    return count == 0 || !array.IsNull();
}

const char* FindSkeletonDamage(const Skeleton* skeleton)
{
    if (skeleton == nullptr)
        return nullptr;
    if (!Holds(skeleton->m_Node, skeleton->m_Count) || !Holds(skeleton->m_ID, skeleton->m_Count))
        return "skeleton nodes and identifiers differ in number";
    if (!Holds(skeleton->m_AxesArray, skeleton->m_AxesCount))
        return "skeleton axes are missing";
    const skeleton::Node* nodes = skeleton->m_Node.Get();
    // A parent's limit is the node's own index rather than the node count: node 3 may name -1, 0,
    // 1 or 2, and a node naming itself is refused.
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
    {
        // Parents come before their children, so walking up always ends at the root.
        if (!InRange(nodes[i].m_ParentId, i))
            return "a skeleton node's parent is out of range";
        if (!InRange(nodes[i].m_AxesId, skeleton->m_AxesCount))
            return "a skeleton node's axes index is out of range";
    }
    return nullptr;
}

uint32_t NodeCount(const Skeleton* skeleton)
{
    // 0 for an absent skeleton makes -1 the only index that passes against it, and an empty pose
    // the only one that fits.
    return skeleton ? skeleton->m_Count : 0;
}

const char* FindPoseDamage(const SkeletonPose* pose, const Skeleton* skeleton)
{
    if (pose == nullptr)
        return nullptr;
    if (!Holds(pose->m_X, pose->m_Count))
        return "a pose is missing its transforms";
    if (pose->m_Count != NodeCount(skeleton))
        return "a pose does not match its skeleton";
    return nullptr;
}

const char* FindHumanDamage(const human::Human& human)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (const char* damage = FindSkeletonDamage(skeleton))
        return damage;
    if (const char* damage = FindPoseDamage(human.m_SkeletonPose.Get(), skeleton))
        return damage;
    if (!Holds(human.m_Handles, human.m_HandlesCount) || !Holds(human.m_ColliderArray, human.m_ColliderCount))
        return "human handles or colliders are missing";
    const uint32_t nodes = NodeCount(skeleton);
    // Human bones and finger bones index the human's own skeleton, not the avatar's, so both are
    // held against its node count.
    if (!AllInRange(human.m_HumanBoneIndex, human::kLastBone, nodes))
        return "a human bone index is out of range";
    if (!AllInRange(human.m_ColliderIndex, human::kLastBone, human.m_ColliderCount))
        return "a human collider index is out of range";
    for (const hand::Hand* hand : {human.m_LeftHand.Get(), human.m_RightHand.Get()})
        if (hand && !AllInRange(hand->m_HandBoneIndex, hand::kLastFingerBone, nodes))
            return "a finger bone index is out of range";
    return nullptr;
}
} // namespace

const char* FindAvatarConstantDamage(const AvatarConstant& constant)
{
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const uint32_t nodes = NodeCount(skeleton);
    if (const char* damage = FindSkeletonDamage(skeleton))
        return damage;
    if (const char* damage = FindPoseDamage(constant.m_AvatarSkeletonPose.Get(), skeleton))
        return damage;
    if (const char* damage = FindPoseDamage(constant.m_DefaultPose.Get(), skeleton))
        return damage;
    // Must precede the range checks below, which read as many entries as each count claims.
    if (!Holds(constant.m_SkeletonNameIDArray, constant.m_SkeletonNameIDCount) ||
        !Holds(constant.m_HumanSkeletonIndexArray, constant.m_HumanSkeletonIndexCount) ||
        !Holds(constant.m_HumanSkeletonReverseIndexArray, constant.m_HumanSkeletonReverseIndexCount) ||
        !Holds(constant.m_RootMotionSkeletonIndexArray, constant.m_RootMotionSkeletonIndexCount))
        return "an index array is missing";

    const human::Human* human = constant.m_Human.Get();
    const uint32_t humanNodes = human ? NodeCount(human->m_Skeleton.Get()) : 0;
    if (human)
        if (const char* damage = FindHumanDamage(*human))
            return damage;
    // The two maps run in opposite directions, so their limits swap: these entries name avatar
    // nodes, while the reverse entries name human nodes.
    if (!AllInRange(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexCount, nodes))
        return "a human skeleton index is out of range";
    if (!AllInRange(constant.m_HumanSkeletonReverseIndexArray.Get(), constant.m_HumanSkeletonReverseIndexCount, humanNodes))
        return "a reverse skeleton index is out of range";
    // Humanoid evaluation looks up the reverse map per avatar node.
    if (humanNodes > 0 && constant.m_HumanSkeletonReverseIndexCount != nodes)
        return "the reverse skeleton index does not cover the skeleton";

    const Skeleton* rootMotion = constant.m_RootMotionSkeleton.Get();
    if (const char* damage = FindSkeletonDamage(rootMotion))
        return damage;
    if (const char* damage = FindPoseDamage(constant.m_RootMotionSkeletonPose.Get(), rootMotion))
        return damage;
    // The bone is a node of the avatar skeleton, not of the root-motion skeleton, and so are the
    // entries of the map tested next.
    if (!InRange(constant.m_RootMotionBoneIndex, nodes))
        return "the root-motion bone is out of range";
    if (!AllInRange(constant.m_RootMotionSkeletonIndexArray.Get(), constant.m_RootMotionSkeletonIndexCount, nodes))
        return "a root-motion skeleton index is out of range";
    return nullptr;
}
} // namespace animation
} // namespace kinemor
