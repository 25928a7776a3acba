// Blob copies of record trees: one block that survives a byte copy, null pointers, cached pointers and
// identical arrays stored once.
#include "Runtime/Animation/CopyBlob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tools/DataBuilder/AvatarData.h"

using namespace kinemor;

namespace
{
// Copies record trees with CopyBlob and checks that the single resulting block holds everything
// the source held. One test moves a copied humanoid constant to another address and wipes the
// first block, to show that its pointers are relative. Another compares a plain copy with one that
// stores identical arrays once. The last fills the source's padding with a marker and expects
// zeros there in the copy. Blobs are freed through the allocator that was passed to CopyBlob,
// while avatars are destroyed by the fixture.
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
    // Stops this helper before the loop can run past the shorter skeleton; the calling test goes
    // on.
    ASSERT_EQ(sa.m_Count, sb.m_Count);
    for (uint32_t i = 0; i < sa.m_Count; ++i)
    {
        EXPECT_EQ(sa.m_Node[i].m_ParentId, sb.m_Node[i].m_ParentId);
        EXPECT_EQ(sa.m_ID[i], sb.m_ID[i]);
        EXPECT_EQ(a.m_AvatarSkeletonPose->m_X[i].t[1], b.m_AvatarSkeletonPose->m_X[i].t[1]);
    }
    // From here on the constant must have a human, a right hand, at least four axes, two
    // colliders, one handle and eight human nodes, since fixed elements are read without a check.
    // The humanoid rig provides them; a generic rig would not do.
    const human::Human& ha = *a.m_Human;
    const human::Human& hb = *b.m_Human;
    EXPECT_EQ(0, std::memcmp(ha.m_HumanBoneIndex, hb.m_HumanBoneIndex, sizeof(ha.m_HumanBoneIndex)));
    // The hand's array is reached through an offset pointer, so this also shows that a pointer two
    // levels down still leads to the right record.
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
    // The size comes back through the last argument, and the byte copy below relies on it covering
    // the whole tree.
    animation::AvatarConstant* blob = memory::CopyBlob(const_cast<animation::AvatarConstant&>(source), alloc, size);
    ASSERT_NE(nullptr, blob);
    EXPECT_EQ(avatar->GetAvatarSize(), size);
    // The block must start on a 16-byte boundary, and the place chosen for the moved copy keeps to
    // the same alignment.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blob) % 16);
    // The cached word after each offset already names the target in the new block.
    EXPECT_EQ(blob->m_Human.Get(), blob->m_Human.GetCachedPointer());
    EXPECT_EQ(blob->m_Human->m_Skeleton.Get(), blob->m_Human->m_Skeleton.GetCachedPointer());

    // Moved elsewhere byte for byte, the original wiped: every pointer resolves inside the copy.
    std::vector<uint8_t> moved(size + 16);
    // Rounds up to the next multiple of 16. An address ending in 4 moves by 16 - 4 = 12 bytes; for
    // an aligned one the outer remainder turns 16 into 0, so it does not move.
    uint8_t* place = moved.data() + (16 - reinterpret_cast<uintptr_t>(moved.data()) % 16) % 16;
    std::memcpy(place, blob, size);
    const animation::AvatarConstant& copy = *reinterpret_cast<const animation::AvatarConstant*>(place);
    ExpectSameConstant(source, copy);
    const uint8_t* skeleton = reinterpret_cast<const uint8_t*>(copy.m_Human->m_Skeleton.Get());
    // The lower bound is strict because the constant itself occupies the start of the block.
    EXPECT_TRUE(skeleton > place && skeleton < place + size);
    // The cached words were copied too and still name the old block. Clearing it before it is
    // freed means that a read through such a word would find zeros, so the second comparison
    // passes only if pointers resolve by their offsets.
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
    // Both poses get the same eight transforms, but in separate arrays, so the source itself
    // shares nothing.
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
    // Storing the second pose's array only once must save at least its eight transforms.
    EXPECT_LE(sharedSize + 8 * sizeof(math::xform), plainSize);
    EXPECT_EQ(shared->m_AvatarSkeletonPose->m_X.Get(), shared->m_DefaultPose->m_X.Get());
    // A pointer to a shared array needs its cached word set as well, not just the pointer for
    // which the array was first stored.
    EXPECT_EQ(shared->m_DefaultPose->m_X.Get(), shared->m_DefaultPose->m_X.GetCachedPointer());
    EXPECT_NE(plain->m_AvatarSkeletonPose->m_X.Get(), plain->m_DefaultPose->m_X.Get());
    // Element 7 was given x = 7, so this finds an array that is shared but cut short or misplaced.
    EXPECT_EQ(7.0f, shared->m_DefaultPose->m_X[7].t[0]);
    heap.Deallocate(plain);
    heap.Deallocate(shared);
}

namespace
{
// Fills an element's bytes, padding included, with a marker before its fields are set one by one, so
// a copy that carried the padding along would show it.
template<class T>
T* MarkedArray(memory::ChainedAllocator& alloc, uint32_t count)
{
    T* elements = alloc.ConstructArray<T>(count);
    // This also overwrites the constructed defaults. The caller has to set every field afterwards,
    // or the marker stays in it as its value.
    std::memset(static_cast<void*>(elements), 0xCD, sizeof(T) * count);
    return elements;
}

// Each element in the blob holds the source's first `used` bytes and zeros after them.
template<class T>
void ExpectFieldsAndZeroPadding(const T* blob, const T* source, uint32_t count, size_t used)
{
    // The caller works out `used` as the end of the last field. Where that equals the size of the
    // type, there is no padding and the inner loop checks nothing.
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* out = reinterpret_cast<const uint8_t*>(blob + i);
        EXPECT_EQ(0, std::memcmp(out, source + i, used)) << "element " << i;
        for (size_t b = used; b < sizeof(T); ++b)
            EXPECT_EQ(0, out[b]) << "element " << i << " byte " << b;
    }
}
} // namespace

TEST_F(CopyBlobTest, RecordArraysKeepEveryFieldAndZeroTheirPadding)
{
    memory::ChainedAllocator alloc(16384);
    human::Human* human = alloc.Construct<human::Human>();
    skeleton::Skeleton* skeleton = alloc.Construct<skeleton::Skeleton>();
    human->m_Skeleton = skeleton;

    skeleton->m_Count = 5;
    skeleton::Node* nodes = MarkedArray<skeleton::Node>(alloc, 5);
    uint32_t* ids = alloc.ConstructArray<uint32_t>(5);
    for (int i = 0; i < 5; ++i)
    {
        nodes[i].m_ParentId = i - 1;
        // Even nodes take axes 0, 1 and 2, odd nodes have none, which gives 0, -1, 1, -1, 2. Valid
        // indices and -1 are thus both copied.
        nodes[i].m_AxesId = i % 2 ? -1 : i / 2;
        ids[i] = 0x1000u + i;
    }
    skeleton->m_Node = nodes;
    skeleton->m_ID = ids;

    skeleton->m_AxesCount = 3;
    math::Axes* axes = MarkedArray<math::Axes>(alloc, 3);
    for (int i = 0; i < 3; ++i)
    {
        // Values depend on the element's index, so elements that were swapped or repeated would
        // not compare equal.
        const float f = static_cast<float>(i);
        axes[i].m_PreQ = math::float4(f, 0, 0, 1);
        axes[i].m_PostQ = math::float4(0, f, 0, 1);
        axes[i].m_Sgn = math::float4(1, -1, 1, f);
        axes[i].m_Limit.m_Min = math::float4(-f, -1, -2, 0);
        axes[i].m_Limit.m_Max = math::float4(f, 1, 2, 0);
        axes[i].m_Length = 0.25f + f;
        axes[i].m_Type = 7u + i;
    }
    skeleton->m_AxesArray = axes;

    human->m_HandlesCount = 2;
    human::Handle* handles = MarkedArray<human::Handle>(alloc, 2);
    human->m_ColliderCount = 2;
    math::Collider* colliders = MarkedArray<math::Collider>(alloc, 2);
    for (int i = 0; i < 2; ++i)
    {
        // Starts at 1 so that the fields derived from it are never zero and cannot be mistaken for
        // cleared bytes.
        const float f = static_cast<float>(i + 1);
        handles[i].m_X.t = math::float4(f, 2, 3, 0);
        handles[i].m_X.q = math::float4(0, 0, 0, 1);
        handles[i].m_X.s = math::float4(1, 1, f, 1);
        handles[i].m_ParentHumanIndex = 3u * i;
        handles[i].m_ID = 0xABCDu + i;
        colliders[i].m_X.t = math::float4(0, f, 0, 0);
        colliders[i].m_X.q = math::float4(0, 0, 0, 1);
        colliders[i].m_X.s = math::float4(f, f, f, 1);
        colliders[i].m_Type = 2;
        colliders[i].m_XMotionType = 1;
        colliders[i].m_YMotionType = 0;
        colliders[i].m_ZMotionType = 2;
        colliders[i].m_MinLimitX = -f;
        colliders[i].m_MaxLimitX = f;
        colliders[i].m_MaxLimitY = 2 * f;
        colliders[i].m_MaxLimitZ = 3 * f;
    }
    human->m_Handles = handles;
    human->m_ColliderArray = colliders;

    KinemorAllocator heap(kMemAnimation);
    size_t size = 0;
    // The root of the tree need not be an avatar constant; here a human record is copied on its
    // own.
    human::Human* blob = memory::CopyBlob(*human, heap, size);
    ASSERT_NE(nullptr, blob);
    const skeleton::Skeleton& out = *blob->m_Skeleton;
    ASSERT_EQ(5u, out.m_Count);
    ASSERT_EQ(3u, out.m_AxesCount);
    ASSERT_EQ(2u, blob->m_HandlesCount);
    ASSERT_EQ(2u, blob->m_ColliderCount);
    ExpectFieldsAndZeroPadding(out.m_Node.Get(), nodes, 5, 8);
    // Plain 32-bit identifiers have no padding, so one comparison covers the array.
    EXPECT_EQ(0, std::memcmp(out.m_ID.Get(), ids, 5 * sizeof(uint32_t)));
    // Five four-float vectors and two four-byte fields, the length and the type, end at byte 88.
    ExpectFieldsAndZeroPadding(out.m_AxesArray.Get(), axes, 3, 5 * 16 + 8);
    ExpectFieldsAndZeroPadding(blob->m_Handles.Get(), handles, 2, 48 + 8);
    // The transform's 48 bytes are followed by eight four-byte fields, four types and four limits,
    // so the data ends at byte 80. A field added to the record has to be set above and counted
    // here.
    ExpectFieldsAndZeroPadding(blob->m_ColliderArray.Get(), colliders, 2, 48 + 32);
    heap.Deallocate(blob);
}
