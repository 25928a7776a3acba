// Path hashes against zlib's crc32, the child search by hash, the avatar root search and bone hashes to
// skeleton nodes.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationPathHash.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/memory/Allocator.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"
#include "Tests/Support/LogCapture.h"

using namespace VeltoEngine::Animation;
using namespace kinemor;

namespace
{
class AnimationPathHashTest : public SceneFixture
{
protected:
    // A skeleton of (parent, path) nodes, parents first.
    skeleton::Skeleton* MakeSkeleton(const std::vector<std::pair<int, const char*>>& nodes)
    {
        skeleton::Skeleton* s = m_Alloc.Construct<skeleton::Skeleton>();
        s->m_Count = static_cast<uint32_t>(nodes.size());
        skeleton::Node* n = m_Alloc.ConstructArray<skeleton::Node>(nodes.size());
        uint32_t* ids = m_Alloc.ConstructArray<uint32_t>(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            n[i].m_ParentId = nodes[i].first;
            ids[i] = ComputeCRC32(nodes[i].second);
        }
        s->m_Node = n;
        s->m_ID = ids;
        return s;
    }
    Transform& T(const char* name, Transform* parent) { return MakeGameObject(name, parent)->GetTransform(); }

    memory::ChainedAllocator m_Alloc{8192};
};
} // namespace

TEST_F(AnimationPathHashTest, PathHashesEqualZlibCrc32)
{
    // zlib.crc32(b"Hips") and zlib.crc32(b"Hips/Spine") from Python.
    const uint32_t hips = AppendPathToHash(kEmptyPathRegister, "Hips");
    EXPECT_EQ(0u, PathRegisterToHash(kEmptyPathRegister));
    EXPECT_EQ(0xDED10611u, PathRegisterToHash(hips));
    EXPECT_EQ(0x8C21C2CEu, PathRegisterToHash(AppendPathToHash(hips, "Spine")));
    // An empty first name leaves the register fresh, so no separator comes before the next name.
    EXPECT_EQ(ComputeCRC32("Spine"),
              PathRegisterToHash(AppendPathToHash(AppendPathToHash(kEmptyPathRegister, ""), "Spine")));
}

TEST_F(AnimationPathHashTest, FindChildWithIDVisitsEveryChildFromAnyStart)
{
    Transform& root = T("Root", nullptr);
    T("A", &root);
    T("B", &root);
    Transform& c = T("C", &root);
    for (int start : {0, 2, 3, 7})
    {
        uint32_t reg = 0;
        EXPECT_EQ(&c, FindChildWithID(&root, kEmptyPathRegister, ComputeCRC32("C"), reg, start)) << start;
        EXPECT_EQ(ComputeCRC32("C"), PathRegisterToHash(reg));
        EXPECT_EQ(nullptr, FindChildWithID(&root, kEmptyPathRegister, ComputeCRC32("D"), reg, start));
    }
    uint32_t reg = 0;
    EXPECT_EQ(nullptr, FindChildWithID(&c, kEmptyPathRegister, 0, reg, 0));
}

TEST_F(AnimationPathHashTest, AvatarRootIsTheBestMatchingTransformEarliestOnTies)
{
    skeleton::Skeleton* s = MakeSkeleton({{-1, ""}, {0, "Hips"}, {1, "Hips/Spine"}, {0, "Prop"}});
    // The skeleton hangs below an extra transform "Rig".
    Transform& top = T("Top", nullptr);
    Transform& rig = T("Rig", &top);
    Transform& hips = T("Hips", &rig);
    T("Spine", &hips);
    T("Prop", &rig);
    EXPECT_EQ(&rig, FindAvatarRoot(s, nullptr, top, true));
    EXPECT_EQ(3, HiearchyMatches(&rig, s, 0, kEmptyPathRegister));

    // Two equal copies: the first in depth-first order wins.
    Transform& twins = T("Twins", nullptr);
    Transform& first = T("First", &twins);
    T("Spine", &T("Hips", &first));
    Transform& second = T("Second", &twins);
    T("Spine", &T("Hips", &second));
    EXPECT_EQ(&first, FindAvatarRoot(s, nullptr, twins, true));

    skeleton::Skeleton* nothing = MakeSkeleton({{-1, ""}, {0, "Tail"}});
    EXPECT_EQ(nullptr, FindAvatarRoot(nothing, nullptr, top, true));

    // Flattened: direct children counted by their own name's hash.
    const uint32_t names[] = {0, ComputeCRC32("Hips"), ComputeCRC32("Spine"), ComputeCRC32("Prop")};
    EXPECT_EQ(&rig, FindAvatarRoot(s, names, top, false));
    EXPECT_EQ(2, HiearchyMatchesOpt(&rig, s, names));

    // Flattened with repeated bone names a child can outscore its parent although it has fewer
    // descendants, so the search still weighs the transform right after the leader.
    skeleton::Skeleton* repeated = MakeSkeleton({{-1, ""}, {0, "P"}, {0, "P"}, {1, "A"}, {2, "A"}, {1, "B"}});
    const uint32_t repeatedNames[] = {0, ComputeCRC32("P"), ComputeCRC32("P"), ComputeCRC32("A"), ComputeCRC32("A"),
                                      ComputeCRC32("B")};
    Transform& flat = T("Flat", nullptr);
    Transform& p = T("P", &flat);
    T("A", &p);
    T("B", &p);
    EXPECT_EQ(2, HiearchyMatchesOpt(&flat, repeated, repeatedNames));
    EXPECT_EQ(&p, FindAvatarRoot(repeated, repeatedNames, flat, false));
}

TEST_F(AnimationPathHashTest, PathHashesToIndicesStopsAtTheFirstUnknownBone)
{
    skeleton::Skeleton* s = MakeSkeleton({{-1, ""}, {0, "Hips"}, {1, "Hips/Spine"}});
    animation::AvatarConstant avatar;
    avatar.m_AvatarSkeleton = s;
    const uint32_t hashes[] = {ComputeCRC32("Hips/Spine"), 12345, ComputeCRC32("Hips")};
    uint16_t out[3] = {7, 7, 7};
    {
        LogCapture cap;
        EXPECT_FALSE(PathHashesToIndices(&avatar, false, "Hero", 42, hashes, 3, out));
        ASSERT_EQ(1u, cap.Count());
        EXPECT_EQ(1u, cap.CountContaining("The input bones do not match the skeleton of the Avatar(Hero).\nPlease check"));
        EXPECT_EQ(LogType_Error, cap.Entries()[0].type);
    }
    EXPECT_EQ(2, out[0]);
    EXPECT_EQ(0xFFFF, out[1]);
    EXPECT_EQ(7, out[2]);
    EXPECT_TRUE(PathHashesToIndices(&avatar, false, "Hero", 42, hashes, 1, out));
    EXPECT_TRUE(PathHashesToIndices(&avatar, false, "Hero", 42, hashes, 0, out));
    // A kept hierarchy never maps bones, nor does a missing avatar.
    EXPECT_FALSE(PathHashesToIndices(&avatar, true, "Hero", 42, hashes, 1, out));
    EXPECT_FALSE(PathHashesToIndices(nullptr, false, "Hero", 42, hashes, 1, out));
}
