// The avatar asset: round trips of the builder's rigs, the stored layout, index repair, humanoid tests,
// the renames of older data, and damaged data rejected with a logged error.
#include "Runtime/Animation/Avatar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/kinemor/Crc32.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/AvatarData.h"

using namespace kinemor;
// Checks the avatar asset mostly by writing it to bytes, reading those bytes into a fresh avatar,
// and comparing the constant, the table of strings and the log. The builder's two rigs supply good
// data. Tests of older or damaged data change the stored bytes, the layout tree or the constant
// before reading. A refused constant shows as a null GetAsset plus a logged message, so those
// tests capture the log around the read. Avatars created along the way are left to the fixture,
// which destroys them after each test.
typedef std::vector<uint8_t> Bytes;

namespace
{
class AvatarTest : public ObjectModelFixture
{
protected:
    // Tests create avatars and never delete them, including after a failed ASSERT that leaves
    // early. Whatever is still alive is gathered into a list first and destroyed from it, before
    // the base fixture shuts down.
    void TearDown() override
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        ObjectModelFixture::TearDown();
    }

    // Writable access to an avatar's constant, for tests that damage it before writing.
    static animation::AvatarConstant& Edit(Avatar& avatar)
    {
        // The change lands in the avatar's own constant, so a later WriteToBytes of the same
        // avatar stores the damaged value.
        return const_cast<animation::AvatarConstant&>(*avatar.GetAsset());
    }

    Avatar* ReadAvatar(const Bytes& bytes)
    {
        // The avatar is returned even when the read was refused. Callers tell the outcome from
        // GetAsset and the captured log.
        Avatar* avatar = Create<Avatar>();
        ReadFromBytes(*avatar, bytes);
        return avatar;
    }

    // Every node of `tree` by field name, depth first.
    static const TypeTree* Find(const TypeTree& tree, const std::string& name)
    {
        // The tree itself is a candidate, and the first match in depth-first order wins. Where a
        // field name occurs in several records, search from the subtree that is meant, as is done
        // for m_Node below the skeleton. Null means no node has the name.
        if (tree.m_FieldName == name)
            return &tree;
        for (const TypeTree& child : tree.m_Children)
            if (const TypeTree* found = Find(child, name))
                return found;
        return nullptr;
    }
};

// A failed ASSERT returns from this helper only, not from the calling test. Here it keeps the loop
// from indexing past the shorter skeleton. Axes are compared by count and by each node's index,
// not by their values.
void ExpectSkeletonsEqual(const skeleton::Skeleton& a, const skeleton::Skeleton& b)
{
    ASSERT_EQ(a.m_Count, b.m_Count);
    ASSERT_EQ(a.m_AxesCount, b.m_AxesCount);
    for (uint32_t i = 0; i < a.m_Count; ++i)
    {
        EXPECT_EQ(a.m_Node[i].m_ParentId, b.m_Node[i].m_ParentId);
        EXPECT_EQ(a.m_Node[i].m_AxesId, b.m_Node[i].m_AxesId);
        EXPECT_EQ(a.m_ID[i], b.m_ID[i]);
    }
}
} // namespace

TEST_F(AvatarTest, BuilderRigsWriteReadWriteByteIdentically)
{
    for (Avatar* original : {MakeGenericRigAvatar(), MakeHumanoidRigAvatar()})
    {
        SCOPED_TRACE(original->GetName());
        const Bytes first = WriteToBytes(*original);
        // Capturing starts after the write, so the zero count below speaks for the read alone.
        LogCapture cap;
        Avatar* back = ReadAvatar(first);
        EXPECT_EQ(0u, cap.Count()) << cap.All();
        ASSERT_NE(nullptr, back->GetAsset());
        EXPECT_EQ(original->GetAvatarSize(), back->GetAvatarSize());
        // Comparing the second write with the first covers every stored field, including those the
        // skeleton helper does not look at.
        EXPECT_EQ(first, WriteToBytes(*back));
        EXPECT_EQ(original->IsHuman(), back->IsHuman());
        ExpectSkeletonsEqual(*original->GetAsset()->m_AvatarSkeleton, *back->GetAsset()->m_AvatarSkeleton);
        // The stored size was reserved, so the whole constant sits in one block.
        EXPECT_EQ(1, back->GetAllocator().GetBlockCount());
        EXPECT_EQ(original->GetTOS(), back->GetTOS());
    }
}

TEST_F(AvatarTest, HumanoidRigMapsItsBonesAndHands)
{
    Avatar* avatar = MakeHumanoidRigAvatar();
    Avatar* generic = MakeGenericRigAvatar();
    ASSERT_TRUE(avatar->IsHuman());
    EXPECT_FALSE(generic->IsHuman());
    const animation::AvatarConstant& constant = *avatar->GetAsset();
    const human::Human& human = *constant.m_Human;
    const skeleton::Skeleton& humanSkeleton = *human.m_Skeleton;
    EXPECT_EQ(55u, humanSkeleton.m_Count);  // root, 24 body bones, 30 finger bones
    EXPECT_EQ(56u, constant.m_AvatarSkeleton->m_Count);  // and the sword
    // An index of -1 means that the bone is not mapped, so this rig has to fill every slot.
    for (int bone = 0; bone < human::kLastBone; ++bone)
        EXPECT_NE(-1, human.m_HumanBoneIndex[bone]) << bone;
    // Node identifiers are the CRC32 of the full path from the root. A hand has 15 slots, three
    // joints for each of five fingers, so the little finger's third joint is at 4 * 3 + 2 = 14.
    EXPECT_EQ(ComputeCRC32("Root/Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand/RightLittle1/"
                            "RightLittle2/RightLittle3"),
              humanSkeleton.m_ID[human.m_RightHand->m_HandBoneIndex[14]]);
    // Node maps both ways; the sword is no human node.
    const int32_t sword = static_cast<int32_t>(constant.m_AvatarSkeleton->m_Count) - 1;
    EXPECT_EQ(-1, constant.m_HumanSkeletonReverseIndexArray[sword]);
    // Follows human node k to its avatar node and back again, which must end at k. This holds only
    // if no two human nodes share an avatar node.
    for (uint32_t k = 0; k < humanSkeleton.m_Count; ++k)
        EXPECT_EQ(static_cast<int32_t>(k), constant.m_HumanSkeletonReverseIndexArray[constant.m_HumanSkeletonIndexArray[k]]);
    EXPECT_EQ(1, generic->GetAsset()->m_RootMotionBoneIndex);
    EXPECT_EQ(1, generic->GetAsset()->m_RootMotionSkeletonIndexArray[1]);
}

TEST_F(AvatarTest, TypeTreeShowsOffsetPointersAndFixedArrays)
{
    // No constant is ever set on this avatar, yet the nested records must appear in the tree: the
    // layout follows from the types and not from stored data.
    Avatar* avatar = Create<Avatar>();
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, avatar, sizeof(Avatar));
    avatar->VirtualRedirectTransfer(proxy);
    EXPECT_EQ("Avatar", tree.m_TypeName);
    const TypeTree* constant = Find(tree, "m_Avatar");
    ASSERT_NE(nullptr, constant);
    EXPECT_EQ("AvatarConstant", constant->m_TypeName);
    EXPECT_EQ(3, constant->m_Version);
    // Only the align bit is asked for; other flags on the field may change without failing this.
    EXPECT_NE(0, constant->m_MetaFlags & kMetaAlignBytes);
    const TypeTree* skeleton = Find(*constant, "m_AvatarSkeleton");
    ASSERT_NE(nullptr, skeleton);
    EXPECT_EQ("OffsetPtr", skeleton->m_TypeName);
    // An offset pointer adds one level to the tree: its single child, named data, carries the type
    // it points to. Code that walks a stored layout has to step through that level to reach the
    // record's fields.
    ASSERT_EQ(1u, skeleton->m_Children.size());
    EXPECT_EQ("data", skeleton->m_Children.front().m_FieldName);
    EXPECT_EQ("Skeleton", skeleton->m_Children.front().m_TypeName);
    const TypeTree* nodes = Find(*skeleton, "m_Node");
    ASSERT_NE(nullptr, nodes);
    EXPECT_EQ("vector", nodes->m_TypeName);
    EXPECT_EQ("Array", nodes->m_Children.front().m_TypeName);
    // The element type is the last child of the Array node, one level below the vector.
    EXPECT_EQ("Node", nodes->m_Children.front().m_Children.back().m_TypeName);
    for (const char* name : {"m_HumanBoneIndex", "m_HumanBoneMass", "m_ColliderIndex", "m_HandBoneIndex"})
    {
        const TypeTree* fixed = Find(tree, name);
        ASSERT_NE(nullptr, fixed) << name;
        EXPECT_EQ("staticvector", fixed->m_TypeName) << name;
    }
    EXPECT_EQ("xform", Find(tree, "m_RootMotionBoneX")->m_TypeName);
    EXPECT_EQ("float4", Find(tree, "m_RootMotionBoneX")->m_Children.front().m_TypeName);
    EXPECT_EQ("map", Find(tree, "m_TOS")->m_TypeName);

    // Written fixed arrays carry their full counts: 15 finger bones, 24 per human bone.
    hand::Hand hand;
    const Bytes handBytes = WriteToBytes(hand);
    // A four-byte count and 15 four-byte indices make 64 bytes.
    ASSERT_EQ(4u + 15 * 4, handBytes.size());
    // Looking at one byte is enough because the count is below 256 and its low byte is stored
    // first.
    EXPECT_EQ(15u, handBytes[0]);
    human::Human human;
    const Bytes humanBytes = WriteToBytes(human);
    // The sum is 200. Each fixed array takes 4 + 24 * 4 = 100 bytes, so the three counts are
    // expected at offsets 200, 300 and 400. A field added or resized ahead of them moves all
    // three.
    const size_t fixedStart = 48 + 12 + 4 + 2 * 64 + 4 + 4;  // after root, skeleton, pose, hands, two arrays
    for (int array = 0; array < 3; ++array)
        EXPECT_EQ(24u, humanBytes[fixedStart + array * (4 + 24 * 4)]) << array;
    // 200 + 300 + 32 + 4 gives 536 bytes, which catches a field added after the fixed arrays as
    // well.
    EXPECT_EQ(fixedStart + 3 * 100 + 8 * 4 + 4, humanBytes.size());
}

TEST_F(AvatarTest, StoredFixedArraysOfOtherLengthsKeepTheStreamInStep)
{
    // A hand stored with 17 finger bones, then a marker; and one stored with 2.
    const auto stored = [](uint32_t count) {
        Bytes bytes(4 + count * 4 + 4);
        std::memcpy(bytes.data(), &count, 4);
        for (uint32_t i = 0; i < count; ++i)
        {
            const int32_t value = static_cast<int32_t>(100 + i);
            std::memcpy(bytes.data() + 4 + i * 4, &value, 4);
        }
        const uint32_t marker = 0xC0FFEEu;
        std::memcpy(bytes.data() + 4 + count * 4, &marker, 4);
        return bytes;
    };
    for (uint32_t count : {17u, 2u})
    {
        SCOPED_TRACE(count);
        const Bytes bytes = stored(count);
        MemoryCacheReader source(bytes);
        StreamedBinaryRead read;
        read.GetCachedReader().InitRead(source, 0, bytes.size());
        hand::Hand hand;
        read.Transfer(hand, "hand");
        uint32_t marker = 0;
        // The marker reads correctly only if the hand consumed all its stored entries, no matter
        // how many fit into its array.
        read.Transfer(marker, "marker");
        EXPECT_EQ(bytes.size(), read.GetCachedReader().End());
        EXPECT_EQ(0xC0FFEEu, marker);
        EXPECT_EQ(100, hand.m_HandBoneIndex[0]);
        // With 17 stored, slot 14 gets 114, while 115 and 116 are read and thrown away. With 2
        // stored, slot 14 is never written and stays at its default of -1.
        EXPECT_EQ(count > 14 ? 114 : -1, hand.m_HandBoneIndex[14]);  // surplus dropped, missing ones kept
    }
}

TEST_F(AvatarTest, DefaultsOfTheRecords)
{
    const float masses[24] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f, 0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f,
                              0.2f, 0.2f, 0, 0, 0};
    human::Human human;
    float total = 0;
    for (int i = 0; i < 24; ++i)
    {
        // The table adds up to 82.5, so dividing by it turns the masses into shares of the whole
        // body: the first is 12 / 82.5, about 0.145. Changing one mass means changing the divisor
        // too, or the total below is no longer 1.
        EXPECT_FLOAT_EQ(masses[i] / 82.5f, human.m_HumanBoneMass[i]) << i;
        EXPECT_EQ(-1, human.m_HumanBoneIndex[i]);
        total += human.m_HumanBoneMass[i];
    }
    EXPECT_NEAR(1.0f, total, 1e-5f);
    const animation::AvatarConstant constant;
    EXPECT_EQ(-1, constant.m_RootMotionBoneIndex);
    EXPECT_TRUE(constant.m_Human.IsNull());
    const math::Axes axes;
    EXPECT_EQ(3u, axes.m_Type);
    EXPECT_EQ(-1, axes.m_Limit.m_Max[2]);
}

TEST_F(AvatarTest, IsHumanNeedsAHumanSkeletonWithNodes)
{
    // Three cases have to answer no: no constant at all, a constant without a human, and a human
    // whose skeleton has no nodes.
    Avatar* avatar = Create<Avatar>();
    EXPECT_FALSE(avatar->IsHuman());
    memory::ChainedAllocator alloc(4096);
    skeleton::Skeleton* empty = alloc.Construct<skeleton::Skeleton>();
    human::Human* human = alloc.Construct<human::Human>();
    human->m_Skeleton = empty;
    animation::AvatarConstant* noHuman =
        animation::CreateAvatarConstant(empty, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), alloc);
    avatar->SetAsset(noHuman);
    EXPECT_FALSE(avatar->IsHuman());
    animation::AvatarConstant* emptyHuman =
        animation::CreateAvatarConstant(empty, nullptr, nullptr, human, nullptr, -1, math::xform(), alloc);
    avatar->SetAsset(emptyHuman);
    EXPECT_FALSE(avatar->IsHuman());
}

TEST_F(AvatarTest, CheckConsistencyRepairsTheHumanIndexArrayToFirstMatches)
{
    memory::ChainedAllocator alloc(4096);
    // Makes a simple chain: the first node has parent -1 and each later node hangs from the one
    // before it. Parents therefore come before their children, and the identifiers alone decide
    // how two skeletons match.
    const auto makeSkeleton = [&alloc](std::vector<uint32_t> ids) {
        skeleton::Skeleton* skeleton = alloc.Construct<skeleton::Skeleton>();
        skeleton->m_Count = static_cast<uint32_t>(ids.size());
        skeleton::Node* nodes = alloc.ConstructArray<skeleton::Node>(ids.size());
        uint32_t* stored = alloc.ConstructArray<uint32_t>(ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
        {
            nodes[i].m_ParentId = static_cast<int32_t>(i) - 1;
            stored[i] = ids[i];
        }
        skeleton->m_Node = nodes;
        skeleton->m_ID = stored;
        return skeleton;
    };
    // Avatar nodes 10, 20, 20, 30; the human's 20 maps to the first 20.
    skeleton::Skeleton* avatarSkeleton = makeSkeleton({10, 20, 20, 30});
    human::Human* human = alloc.Construct<human::Human>();
    human->m_Skeleton = makeSkeleton({10, 20, 99});
    // Creating the constant fills both index arrays by matching identifiers. The human's 10, 20
    // and 99 become 0, 1 and -1, as 99 is no avatar node. Avatar node 2 also has identifier 20,
    // but the first match was taken, so its reverse entry is -1.
    animation::AvatarConstant* constant =
        animation::CreateAvatarConstant(avatarSkeleton, nullptr, nullptr, human, nullptr, -1, math::xform(), alloc);
    ASSERT_EQ(3u, constant->m_HumanSkeletonIndexCount);
    EXPECT_EQ(1, constant->m_HumanSkeletonIndexArray[1]);
    EXPECT_EQ(-1, constant->m_HumanSkeletonIndexArray[2]);
    EXPECT_EQ(1, constant->m_HumanSkeletonReverseIndexArray[1]);
    EXPECT_EQ(-1, constant->m_HumanSkeletonReverseIndexArray[2]);

    for (uint32_t storedCount : {1u, 0u})
    {
        // Only the count is changed, to one that is too short and then to none. Either differs
        // from the human skeleton's three nodes, which is what calls for the repair.
        constant->m_HumanSkeletonIndexCount = storedCount;
        Avatar* avatar = Create<Avatar>();
        avatar->SetAsset(constant);
        // Shows that SetAsset kept the wrong count, so the repair seen below is the work of
        // CheckConsistency.
        ASSERT_EQ(storedCount, avatar->GetAsset()->m_HumanSkeletonIndexCount);
        avatar->CheckConsistency();
        // Fetched again after the call, so the checks read whatever constant the avatar holds now.
        const animation::AvatarConstant& repaired = *avatar->GetAsset();
        ASSERT_EQ(3u, repaired.m_HumanSkeletonIndexCount);
        EXPECT_EQ(0, repaired.m_HumanSkeletonIndexArray[0]);
        EXPECT_EQ(1, repaired.m_HumanSkeletonIndexArray[1]);
        EXPECT_EQ(-1, repaired.m_HumanSkeletonIndexArray[2]);
        EXPECT_EQ(4u, repaired.m_HumanSkeletonReverseIndexCount);  // left as it was
    }
    animation::DestroyAvatarConstant(constant, alloc);
}

TEST_F(AvatarTest, OlderFieldNamesAreRegisteredAndStoredMapsKeepOrderAndFirstKey)
{
    // The older names are registered here, so this must run before the conversions are looked up.
    Avatar::InitializeClass();
    const AllowNameConversions* conversions = GetGlobalNameConversions();
    ASSERT_NE(nullptr, conversions);
    for (const auto& [oldName, newName] : {std::pair{"m_Skeleton", "m_AvatarSkeleton"}, {"m_SkeletonPose", "m_AvatarSkeletonPose"}})
    {
        // The lookup goes from the record type and the current field name to the set of older
        // names accepted for it.
        const AllowNameConversions::OldNames* names = conversions->Find("AvatarConstant", newName);
        ASSERT_NE(nullptr, names) << newName;
        EXPECT_EQ(1u, names->count(oldName));
    }

    // The table of strings goes out by ascending key; a stored repeat keeps the first entry.
    Avatar::TOSMap tos{{30, "c"}, {10, "a"}, {20, "b"}};
    const Bytes sorted = WriteToBytes(tos);
    EXPECT_EQ(10u, sorted[4]);
    // After the four-byte entry count, each entry takes a four-byte key and eight bytes for its
    // string: a length, one character and padding. The second key is therefore at 4 + 4 + 8 = 16.
    EXPECT_EQ(20u, sorted[4 + 4 + 8]);
    // A map cannot hold a key twice, so a multimap, stored the same way, supplies the repeated
    // key.
    std::multimap<uint32_t, std::string> repeated{{5, "first"}, {5, "second"}, {7, "x"}};
    Avatar::TOSMap read;
    ReadFromBytes(read, WriteToBytes(repeated));
    EXPECT_EQ((Avatar::TOSMap{{5, "first"}, {7, "x"}}), read);
}

// Avatars stored before the skeleton fields were renamed: bytes written under the older names read into
// the current fields through the file's own layout; a name nobody registered is refused with a log.
TEST_F(AvatarTest, AvatarsStoredUnderTheOlderSkeletonNamesFillTheCurrentFields)
{
    Avatar::InitializeClass();
    Avatar* original = MakeHumanoidRigAvatar();
    const Bytes stored = WriteToBytes(*original);
    TypeTree current;
    GenerateTypeTree(*original, &current);
    // Returns a copy of the current layout with two field names replaced. The stored bytes stay as
    // they are, so a difference in the result can come only from the names.
    auto renamed = [&](const char* skeletonName, const char* poseName) {
        TypeTree older = current;
        int renames = 0;
        std::function<void(TypeTree&)> walk = [&](TypeTree& node) {
            // The parent's type is checked so that a field of the same name in another record is
            // left alone.
            if (node.m_Parent && node.m_Parent->m_TypeName == "AvatarConstant")
            {
                if (node.m_FieldName == "m_AvatarSkeleton")
                    node.m_FieldName = skeletonName, ++renames;
                else if (node.m_FieldName == "m_AvatarSkeletonPose")
                    node.m_FieldName = poseName, ++renames;
            }
            for (TypeTree& child : node.m_Children)
                walk(child);
        };
        walk(older);
        // Guards the test itself: with no field renamed, the read would succeed without touching
        // any older name.
        EXPECT_EQ(2, renames);
        return older;
    };

    LogCapture cap;
    Avatar* back = Create<Avatar>();
    ASSERT_TRUE(ReadObjectFromStoredLayout(back, renamed("m_Skeleton", "m_SkeletonPose"), stored));
    EXPECT_EQ(0u, cap.Count()) << cap.All();
    ASSERT_NE(nullptr, back->GetAsset());
    ASSERT_FALSE(back->GetAsset()->m_AvatarSkeleton.IsNull());
    ASSERT_FALSE(back->GetAsset()->m_AvatarSkeletonPose.IsNull());
    ExpectSkeletonsEqual(*original->GetAsset()->m_AvatarSkeleton, *back->GetAsset()->m_AvatarSkeleton);
    EXPECT_TRUE(back->IsHuman());
    // The names are not part of the stored bytes, so writing the avatar again must give exactly
    // what was read.
    EXPECT_EQ(stored, WriteToBytes(*back));

    Avatar* untouched = Create<Avatar>();
    // The same bytes are refused here only because of the two unregistered names. The log was
    // empty after the first read, so the message counted next belongs to this one.
    EXPECT_FALSE(ReadObjectFromStoredLayout(untouched, renamed("m_Bones", "m_BonePose"), stored));
    EXPECT_GE(cap.Count(), 1u);
    EXPECT_FALSE(untouched->IsHuman());
}

TEST_F(AvatarTest, DamagedConstantsAreLoggedAndLeaveNoConstant)
{
    // Each case breaks one rule in an otherwise good humanoid rig, mostly with the first value out
    // of range. Human nodes run from 0 to 54, so 55 fails as a human bone; avatar nodes run to 55,
    // so 56 fails as a root-motion bone. A parent must have a lower index than its child, so node
    // 3 may not name itself. The finger bone uses -2 because -1 is the valid mark for an unmapped
    // bone.
    const struct
    {
        const char* what;
        std::function<void(animation::AvatarConstant&)> damage;
        const char* message;
    } cases[] = {
        {"parent after its child", [](animation::AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[3].m_ParentId = 3; },
         "parent is out of range"},
        {"parent past the end", [](animation::AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[1].m_ParentId = 900; },
         "parent is out of range"},
        {"axes index", [](animation::AvatarConstant& c) { c.m_Human->m_Skeleton->m_Node[2].m_AxesId = 54; },
         "axes index is out of range"},
        {"human bone", [](animation::AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[5] = 55; },
         "human bone index is out of range"},
        {"finger bone", [](animation::AvatarConstant& c) { c.m_Human->m_LeftHand->m_HandBoneIndex[0] = -2; },
         "finger bone index is out of range"},
        {"collider", [](animation::AvatarConstant& c) { c.m_Human->m_ColliderIndex[0] = 2; },
         "collider index is out of range"},
        {"index array", [](animation::AvatarConstant& c) { c.m_HumanSkeletonIndexArray[4] = 56; },
         "human skeleton index is out of range"},
        {"reverse array", [](animation::AvatarConstant& c) { c.m_HumanSkeletonReverseIndexArray[0] = 55; },
         "reverse skeleton index is out of range"},
        {"short reverse array", [](animation::AvatarConstant& c) { c.m_HumanSkeletonReverseIndexCount = 10; },
         "does not cover"},
        {"pose length", [](animation::AvatarConstant& c) { c.m_DefaultPose->m_Count = 3; }, "pose does not match"},
        {"root-motion bone", [](animation::AvatarConstant& c) { c.m_RootMotionBoneIndex = 56; },
         "root-motion bone is out of range"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new rig for each case keeps one case's damage out of the next.
        Avatar* source = MakeHumanoidRigAvatar();
        c.damage(Edit(*source));
        const Bytes bytes = WriteToBytes(*source);
        LogCapture cap;
        Avatar* avatar = ReadAvatar(bytes);
        EXPECT_EQ(nullptr, avatar->GetAsset());
        EXPECT_FALSE(avatar->IsHuman());
        // Exactly one corruption message is allowed, naming the avatar, and the specific reason
        // must be in the log as well.
        EXPECT_EQ(1u, cap.CountContaining("Avatar 'Humanoid Rig' is corrupted")) << cap.All();
        EXPECT_TRUE(cap.Contains(c.message)) << cap.All();
        // The rest of the stream was still read in step.
        EXPECT_EQ(source->GetTOS(), avatar->GetTOS());
    }
}

TEST_F(AvatarTest, TruncatedAndHostileStreamsAreRejectedWithoutHugeAllocations)
{
    Avatar* source = MakeGenericRigAvatar();
    const Bytes good = WriteToBytes(*source);
    // "Generic Rig": name 4 + 11 + 1 padding, then m_AvatarSize, then the skeleton's node count.
    const size_t avatarSizeAt = 16, nodeCountAt = 20, idCountAt = 24 + 6 * 8;
    uint32_t storedNodes = 0;
    std::memcpy(&storedNodes, good.data() + nodeCountAt, 4);
    // Checks the hand-computed offsets first. If the name or the leading fields change size, the
    // test stops here instead of patching the wrong bytes.
    ASSERT_EQ(6u, storedNodes);

    // Overwrites four bytes in a copy, so the length and everything behind the patched place stay
    // the same.
    const auto patched = [&good](size_t at, uint32_t value) {
        Bytes bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // Five identifiers stored for six nodes, the stream otherwise in step.
    Bytes fewerIDs = patched(idCountAt, 5);
    // Drops one identifier, bytes 76 to 79, to go with the lowered count. Patching the count alone
    // would leave four extra bytes and shift every later field; with them gone, only the mismatch
    // between six nodes and five identifiers remains to be noticed.
    fewerIDs.erase(fewerIDs.begin() + idCountAt + 4, fewerIDs.begin() + idCountAt + 8);
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"node count", patched(nodeCountAt, 0x7FFFFFFF), "corrupted"},
        {"identifier count differs", patched(idCountAt, 5), "corrupted"},
        {"identifier count differs in step", fewerIDs, "identifiers differ"},
        {"identifier count huge", patched(idCountAt, 0xFFFFFFF0u), "corrupted"},
        {"avatar size", patched(avatarSizeAt, 0xFFFFFFF0u), "stored size"},
        {"cut in the skeleton", Bytes(good.begin(), good.begin() + 40), "corrupted"},
        {"cut in the poses", Bytes(good.begin(), good.begin() + good.size() / 2), "corrupted"},
        {"cut before the strings", Bytes(good.begin(), good.end() - 30), "corrupted"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture cap;
        Avatar* avatar = ReadAvatar(c.bytes);
        EXPECT_EQ(nullptr, avatar->GetAsset());
        EXPECT_TRUE(cap.Contains(c.message)) << cap.All();
        // After a refusal the avatar's allocator may not hold any block, whatever size or count
        // the stream claimed.
        EXPECT_LE(avatar->GetAllocator().GetBlockCount(), 0);
    }
}
