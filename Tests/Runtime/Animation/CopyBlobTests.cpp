// Blob copies of record trees: one block that survives a byte copy, null pointers, cached pointers and
// identical arrays stored once.
#include "Runtime/kinemor/memory/CopyBlob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tools/DataBuilder/AvatarData.h"

using namespace kinemor;

namespace
{
class CopyBlobTest : public ObjectModelFixture
{
protected:
    void TearDown() override
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        ObjectModelFixture::TearDown();
    }
};

// The parts of two constants that the tests compare, read through their offset pointers.
void ExpectSameConstant(const animation::AvatarConstant& a, const animation::AvatarConstant& b)
{
    const skeleton::Skeleton& sa = *a.m_AvatarSkeleton;
    const skeleton::Skeleton& sb = *b.m_AvatarSkeleton;
    ASSERT_EQ(sa.m_Count, sb.m_Count);
    for (uint32_t i = 0; i < sa.m_Count; ++i)
    {
        EXPECT_EQ(sa.m_Node[i].m_ParentId, sb.m_Node[i].m_ParentId);
        EXPECT_EQ(sa.m_ID[i], sb.m_ID[i]);
        EXPECT_EQ(a.m_AvatarSkeletonPose->m_X[i].t[1], b.m_AvatarSkeletonPose->m_X[i].t[1]);
    }
    const human::Human& ha = *a.m_Human;
    const human::Human& hb = *b.m_Human;
    EXPECT_EQ(0, std::memcmp(ha.m_HumanBoneIndex, hb.m_HumanBoneIndex, sizeof(ha.m_HumanBoneIndex)));
    EXPECT_EQ(0, std::memcmp(ha.m_RightHand->m_HandBoneIndex, hb.m_RightHand->m_HandBoneIndex, 15 * 4));
    EXPECT_EQ(ha.m_Skeleton->m_AxesCount, hb.m_Skeleton->m_AxesCount);
    EXPECT_EQ(ha.m_Skeleton->m_AxesArray[3].m_Length, hb.m_Skeleton->m_AxesArray[3].m_Length);
    EXPECT_EQ(ha.m_ColliderArray[1].m_MaxLimitX, hb.m_ColliderArray[1].m_MaxLimitX);
    EXPECT_EQ(ha.m_Handles[0].m_ID, hb.m_Handles[0].m_ID);
    EXPECT_EQ(a.m_HumanSkeletonReverseIndexCount, b.m_HumanSkeletonReverseIndexCount);
    EXPECT_EQ(a.m_HumanSkeletonIndexArray[7], b.m_HumanSkeletonIndexArray[7]);
}
} // namespace

TEST_F(CopyBlobTest, CopiedTreeResolvesEveryPointerAfterAByteCopy)
{
    Avatar* avatar = MakeHumanoidRigAvatar();
    const animation::AvatarConstant& source = *avatar->GetAsset();
    KinemorAllocator alloc(kMemAnimation);
    size_t size = 0;
    animation::AvatarConstant* blob = memory::CopyBlob(const_cast<animation::AvatarConstant&>(source), alloc, size);
    ASSERT_NE(nullptr, blob);
    EXPECT_EQ(avatar->GetAvatarSize(), size);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blob) % 16);
    // The cached word after each offset already names the target in the new block.
    EXPECT_EQ(blob->m_Human.Get(), blob->m_Human.GetCachedPointer());
    EXPECT_EQ(blob->m_Human->m_Skeleton.Get(), blob->m_Human->m_Skeleton.GetCachedPointer());

    // Moved elsewhere byte for byte, the original wiped: every pointer resolves inside the copy.
    std::vector<uint8_t> moved(size + 16);
    uint8_t* place = moved.data() + (16 - reinterpret_cast<uintptr_t>(moved.data()) % 16) % 16;
    std::memcpy(place, blob, size);
    const animation::AvatarConstant& copy = *reinterpret_cast<const animation::AvatarConstant*>(place);
    ExpectSameConstant(source, copy);
    const uint8_t* skeleton = reinterpret_cast<const uint8_t*>(copy.m_Human->m_Skeleton.Get());
    EXPECT_TRUE(skeleton > place && skeleton < place + size);
    std::memset(static_cast<void*>(blob), 0, size);
    alloc.Deallocate(blob);
    ExpectSameConstant(source, copy);
}

TEST_F(CopyBlobTest, NullPointersStayNullAndIdenticalArraysCanBeSharedOnce)
{
    memory::ChainedAllocator alloc(4096);
    skeleton::Skeleton* skeleton = alloc.Construct<skeleton::Skeleton>();
    skeleton::SkeletonPose* pose = alloc.Construct<skeleton::SkeletonPose>();
    skeleton::SkeletonPose* same = alloc.Construct<skeleton::SkeletonPose>();
    for (skeleton::SkeletonPose* p : {pose, same})
    {
        math::xform* x = alloc.ConstructArray<math::xform>(8);
        for (int i = 0; i < 8; ++i)
            x[i].t = math::float4(static_cast<float>(i), 1, 2, 0);
        p->m_Count = 8;
        p->m_X = x;
    }
    animation::AvatarConstant* constant =
        animation::CreateAvatarConstant(skeleton, pose, same, nullptr, nullptr, -1, math::xform(), alloc);

    KinemorAllocator heap(kMemAnimation);
    size_t plainSize = 0, sharedSize = 0;
    animation::AvatarConstant* plain = memory::CopyBlob(*constant, heap, plainSize);
    animation::AvatarConstant* shared = memory::CopyBlob(*constant, heap, sharedSize, kBlobReduceCopy);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, shared);
    EXPECT_TRUE(plain->m_Human.IsNull());
    EXPECT_EQ(nullptr, plain->m_Human.Get());
    EXPECT_TRUE(shared->m_RootMotionSkeleton.IsNull());
    EXPECT_LE(sharedSize + 8 * sizeof(math::xform), plainSize);
    EXPECT_EQ(shared->m_AvatarSkeletonPose->m_X.Get(), shared->m_DefaultPose->m_X.Get());
    EXPECT_EQ(shared->m_DefaultPose->m_X.Get(), shared->m_DefaultPose->m_X.GetCachedPointer());
    EXPECT_NE(plain->m_AvatarSkeletonPose->m_X.Get(), plain->m_DefaultPose->m_X.Get());
    EXPECT_EQ(7.0f, shared->m_DefaultPose->m_X[7].t[0]);
    heap.Deallocate(plain);
    heap.Deallocate(shared);
}
