/*
 * Checks how the array grows, who owns its storage and which label that storage is released under.
 * Contents are compared through std::vector copies, and OwnerName shows which allocator really
 * holds a block, independent of the label the array reports. Where ownership changes hands, a
 * LogCapture is opened before the inner scope and read after it, so that messages from the
 * destructors are counted too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Containers/stl_allocator.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char* OwnerName(const void* block)
{
    // The lookup gives null for a block that no allocator claims, hence the fallback name.
    const BaseAllocator* owner = GetMemoryManager().GetAllocatorContainingPtr(block);
    return owner ? owner->GetName() : "none";
}

TEST(DynamicArray, PushBackDoublesTheCapacity)
{
    dynamic_array<int> array;
    EXPECT_EQ(array.capacity(), 0u);
    std::vector<size_t> capacities;
    for (int i = 0; i < 8; ++i)
    {
        // Without an argument, push_back returns a reference to the new element. It is written at
        // once, because a later growth may move the storage and leave the reference dangling.
        array.push_back() = i;
        capacities.push_back(array.capacity());
    }
    // The third element takes the capacity from 2 to 4 and the fifth from 4 to 8; the pushes in
    // between reuse the spare room.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8}));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(array[i], i);
    // Unlike std::vector, clear also gives up the storage, so a refill starts again from capacity
    // 0.
    array.clear();
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.data(), nullptr);
}

TEST(DynamicArray, StorageUnderItsLabel)
{
    dynamic_array<double, 8> array(kMemBaseObject);
    array.push_back(1.5);
    EXPECT_STREQ(OwnerName(array.data()), "ALLOC_GAMEOBJECT");
    dynamic_array<char> plain;
    plain.push_back('x');
    EXPECT_EQ(plain.get_memory_label(), kMemDynamicArray);
}

TEST(DynamicArray, BorrowedStorageIsCopiedOnGrowthAndNeverReleased)
{
    int storage[3] = {1, 2, 3};
    LogCapture capture; // a release of the borrowed storage would log that no allocator owns it
    {
        dynamic_array<int> view(storage, 3);
        EXPECT_FALSE(view.owns_data());
        EXPECT_EQ(view.capacity(), 3u);
        // On a borrowed array this only lets go of the pointer; the stack storage stays with the
        // caller.
        view.clear();
        EXPECT_EQ(view.data(), nullptr);
    }
    {
        dynamic_array<int> view(storage, 3);
        view.push_back(4); // grows to twice the capacity, in owned storage
        EXPECT_TRUE(view.owns_data());
        EXPECT_EQ(view.capacity(), 6u);
        EXPECT_EQ(std::vector<int>(view.begin(), view.end()), (std::vector<int>{1, 2, 3, 4}));
        // The grown array is a separate copy, so this write must not reach the borrowed storage.
        view[0] = 9;
        EXPECT_EQ(storage[0], 1);
    }
    {
        dynamic_array<int> view(storage, 3);
        // Asking for more than the borrowed capacity of 3 also moves the elements into owned
        // storage, without any push.
        view.reserve(10);
        EXPECT_TRUE(view.owns_data());
        EXPECT_EQ(std::vector<int>(view.begin(), view.end()), (std::vector<int>{1, 2, 3}));
    }
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(DynamicArray, PushBackOfAnOwnElementSurvivesGrowth)
{
    dynamic_array<int> array;
    array.push_back(7);
    // The argument refers to an element inside the array, which is full at capacity 1. Growth
    // replaces that block, so the value has to be secured before the old block goes.
    array.push_back(array[0]);
    array.push_back(array[1]);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{7, 7, 7}));
    dynamic_array<int> copy(array);
    copy[0] = 1;
    EXPECT_EQ(array[0], 7);
    EXPECT_EQ(copy.size(), 3u);
}

// A moved-from array is empty and releases nothing; the storage is released once, under its own label
// (a mix-up shows as "no allocator owns it" or a double release under the sanitizers).
TEST(DynamicArray, MoveHandsOverStorageAndLabel)
{
    int storage[2] = {5, 6};
    LogCapture capture;
    {
        dynamic_array<int> source(kMemBaseObject);
        source.push_back(1);
        source.push_back(2);
        const int* block = source.data();

        dynamic_array<int> moved(std::move(source));
        EXPECT_EQ(moved.data(), block);
        EXPECT_EQ(moved.get_memory_label(), kMemBaseObject);
        EXPECT_EQ(source.data(), nullptr);
        EXPECT_EQ(source.size(), 0u);
        EXPECT_EQ(source.capacity(), 0u);

        // The target's own storage (another label) is released before it takes the new one.
        dynamic_array<int> target(kMemTexture);
        target.push_back(9);
        target = std::move(moved);
        EXPECT_EQ(target.data(), block);
        EXPECT_EQ(target.get_memory_label(), kMemBaseObject);
        EXPECT_STREQ(OwnerName(target.data()), "ALLOC_GAMEOBJECT");
        EXPECT_EQ(std::vector<int>(target.begin(), target.end()), (std::vector<int>{1, 2}));

        // A borrowed view stays a view after the move: still not owned, never released.
        dynamic_array<int> view(storage, 2);
        dynamic_array<int> movedView(std::move(view));
        EXPECT_FALSE(movedView.owns_data());
        EXPECT_EQ(movedView.data(), storage);
        // The target owns a block here and must release it before it becomes a view. The storage
        // is declared outside the scope, so it outlives the view.
        target = std::move(movedView);
        EXPECT_FALSE(target.owns_data());
        EXPECT_EQ(target.size(), 2u);

        dynamic_array<int>& same = target;
        // A self-move must change nothing; releasing or resetting the target first would lose the
        // pointer.
        target = std::move(same);
        EXPECT_EQ(target.data(), storage);
    }
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(DynamicArray, SwapExchangesStorageSizesAndLabels)
{
    LogCapture capture;
    {
        dynamic_array<int> a(kMemBaseObject);
        a.push_back(1);
        dynamic_array<int> b(kMemTexture);
        b.push_back(2);
        b.push_back(3);
        // The label has to travel with its block, since it decides which allocator the release
        // goes to. Swapping the pointers alone would release both blocks under the wrong label.
        a.swap(b);
        EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{2, 3}));
        EXPECT_EQ(a.get_memory_label(), kMemTexture);
        EXPECT_STREQ(OwnerName(a.data()), "ALLOC_GFX");
        EXPECT_EQ(std::vector<int>(b.begin(), b.end()), (std::vector<int>{1}));
        EXPECT_EQ(b.get_memory_label(), kMemBaseObject);
        EXPECT_STREQ(OwnerName(b.data()), "ALLOC_GAMEOBJECT");
    }
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(StlAllocator, StandardContainerUnderALabel)
{
    // The label is part of the allocator's type here, so it needs no constructor argument.
    std::vector<int, stl_allocator<int, kMemTextureId>> values{1, 2, 3};
    EXPECT_STREQ(OwnerName(values.data()), "ALLOC_GFX");
}
} // namespace
