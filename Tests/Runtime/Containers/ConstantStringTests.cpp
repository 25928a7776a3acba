/*
 * Checks when a string shares the table's text and when it holds a counted copy of its own, seen
 * through pointer identity, the reference count and the bytes allocated under kMemBaseObject. The
 * tests with owned copies note the bytes first and compare them after an inner scope has destroyed
 * the strings, so a leaked copy shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Containers/ConstantStringManager.h"

namespace
{
size_t GameObjectBytes()
{
    return GetMemoryManager().GetAllocator(kMemBaseObject)->GetAllocatedMemorySize();
}

TEST(ConstantString, CommonTextsAreSharedWithTheTable)
{
    ConstantStringManager& table = GetConstantStringManager();
    const size_t before = GameObjectBytes();
    ConstantString name("TextMesh", kMemBaseObject);
    EXPECT_FALSE(name.owns_string());
    EXPECT_EQ(name.c_str(), table.GetConstantString("TextMesh"));
    EXPECT_EQ(GameObjectBytes(), before);

    ConstantString empty;
    empty.create_empty();
    EXPECT_EQ(empty.c_str(), table.GetEmptyString());
    ConstantString assignedEmpty("", kMemBaseObject);
    EXPECT_EQ(assignedEmpty.c_str(), table.GetEmptyString());
    // The lookup is case-sensitive, and a text that is not in the table gives null.
    EXPECT_EQ(table.GetConstantString("textmesh"), nullptr);
}

TEST(ConstantString, OwnedCopiesAreCountedAndReleasedOnce)
{
    const size_t before = GameObjectBytes();
    {
        ConstantString first("Player", kMemBaseObject);
        EXPECT_TRUE(first.owns_string());
        EXPECT_TRUE(first == "Player");
        EXPECT_GT(GameObjectBytes(), before);
        ConstantString second(first);
        ConstantString third;
        third = second;
        EXPECT_EQ(third.c_str(), first.c_str());
        EXPECT_EQ(first.GetReferenceCount(), 3u);
        // Gives up one hold and nulls the pointer, so the destructor must not lower the count a
        // second time.
        second.cleanup();
        EXPECT_EQ(first.GetReferenceCount(), 2u);
        EXPECT_EQ(second.c_str(), nullptr);
        const ConstantString& same = third;
        // Self-assignment must neither add nor drop a holder: first and third still make 2.
        third = same;
        EXPECT_EQ(first.GetReferenceCount(), 2u);
        // Reassigning a string its own text makes a fresh copy before releasing the old one.
        third.assign(third.c_str(), kMemBaseObject);
        EXPECT_TRUE(third == "Player");
        EXPECT_NE(third.c_str(), first.c_str());
        EXPECT_EQ(first.GetReferenceCount(), 1u);
    }
    EXPECT_EQ(GameObjectBytes(), before);
}

TEST(ConstantString, ManyHoldersDoNotWrapTheCount)
{
    const size_t before = GameObjectBytes();
    {
        ConstantString original("Enemy", kMemBaseObject);
        // The copies and the original make 70001 holders, more than the 65535 a 16-bit count can
        // reach. Such a count would wrap to 4465 and release the text while holders remain.
        std::vector<ConstantString> holders(70000, original);
        EXPECT_EQ(original.GetReferenceCount(), 70001u);
        holders.clear();
        EXPECT_EQ(original.GetReferenceCount(), 1u);
        EXPECT_TRUE(original == "Enemy");
    }
    EXPECT_EQ(GameObjectBytes(), before);
}
} // namespace
