/*
 * Checks two general allocators and the address bitmap with which the first records its live
 * blocks. A block is allocated, filled with a seeded pattern where contents matter, then moved or
 * released, and ownership, counters and contents are read back along the way. Ownership belongs to
 * one allocator instance and ends with the release. The overhead figures tie the default allocator
 * to the bitmap, whose tables are part of its bookkeeping cost.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Allocator/AllocationBitmap.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/VeltoDefaultAllocator.h"
#include "Tests/Support/LogCapture.h"

namespace
{
bool IsBlockAligned(const void* block, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(block) % alignment == 0;
}

// Leaves only bookkeeping bytes: the 19 added to each block plus the bitmap tables in use, as the
// tests below work out.
size_t Overhead(const BaseAllocator& allocator)
{
    return allocator.GetAllocatorSizeTotalUsed() - allocator.GetAllocatedMemorySize();
}

// Byte i is seed + i * 7 modulo 256, so with seed 16 byte 40 is 296 - 256 = 40. As 7 is odd, the
// pattern repeats only every 256 bytes, and data shifted by less makes Holds fail.
void Fill(void* block, size_t size, unsigned seed)
{
    for (size_t i = 0; i < size; ++i)
        static_cast<unsigned char*>(block)[i] = static_cast<unsigned char>(seed + i * 7);
}

bool Holds(const void* block, size_t size, unsigned seed)
{
    for (size_t i = 0; i < size; ++i)
        if (static_cast<const unsigned char*>(block)[i] != static_cast<unsigned char>(seed + i * 7))
            return false;
    return true;
}

TEST(VeltoDefaultAllocator, BlockMovesTheCountersAndReadsBackItsSize)
{
    VeltoDefaultAllocator allocator("test");
    void* block = allocator.Allocate(100, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(IsBlockAligned(block, 16));
    EXPECT_EQ(allocator.GetPtrSize(block), 100u);
    EXPECT_EQ(allocator.GetProfilerHeader(block), block);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 100u);
    EXPECT_EQ(allocator.GetReservedSizeTotal(), 119u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1);
    // 19 bytes per block plus the bitmap tables that recording it needed.
    EXPECT_GE(Overhead(allocator), 19u + sizeof(AllocationBitmap::Leaf));

    allocator.Deallocate(block);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 100u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    // 2^31 is one more than a signed 32-bit integer can hold; a request of that size yields null
    // instead of a block.
    EXPECT_EQ(allocator.Allocate(size_t(1) << 31, 16), nullptr);
}

TEST(VeltoDefaultAllocator, ContainsExactlyItsLiveBlockStarts)
{
    VeltoDefaultAllocator allocator("mine");
    VeltoDefaultAllocator other("other");
    void* mine = allocator.Allocate(64, 16);
    void* theirs = other.Allocate(64, 16);
    void* system = std::malloc(64);
    // Aligned to 16 like a real block, so the refusal cannot come from a misaligned address alone.
    alignas(16) char onStack[32];

    EXPECT_TRUE(allocator.Contains(mine));
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(mine) + 16)) << "inside the block, past its start granule";
    EXPECT_FALSE(allocator.Contains(theirs));
    EXPECT_FALSE(allocator.Contains(system));
    EXPECT_FALSE(allocator.Contains(onStack));
    EXPECT_FALSE(allocator.Contains(nullptr));

    allocator.Deallocate(mine);
    EXPECT_FALSE(allocator.Contains(mine));
    other.Deallocate(theirs);
    std::free(system);
}

TEST(VeltoDefaultAllocator, LastBlockOfAWindowFreesItsLeaf)
{
    VeltoDefaultAllocator allocator("leaf");
    void* block = allocator.Allocate(32, 16);
    const size_t withBlock = Overhead(allocator);
    allocator.Deallocate(block);
    // Both readings include the upper tables, which stay, so the difference is one block's 19
    // bytes and the leaf that lost its last record.
    EXPECT_EQ(withBlock - Overhead(allocator), 19u + sizeof(AllocationBitmap::Leaf));
}

TEST(VeltoDefaultAllocator, ReallocateKeepsContentsAndAlignment)
{
    VeltoDefaultAllocator allocator("grow");
    // 48 is no power of two and is served as 64, which the alignment check below expects.
    for (int alignment : {16, 32, 64, 128, 48})
    {
        size_t size = 24;
        void* block = allocator.Allocate(size, alignment);
        Fill(block, size, alignment);
        // Up to a size the system maps separately, so the memory moves to new addresses and pads.
        for (size_t next : {size_t(100), size_t(5000), size_t(300000), size_t(2000000), size_t(40)})
        {
            void* grown = allocator.Reallocate(block, next, alignment);
            ASSERT_NE(grown, nullptr);
            EXPECT_TRUE(IsBlockAligned(grown, alignment == 48 ? 64 : alignment)) << alignment << " " << next;
            // Only the smaller of the old and new sizes can survive: 24 bytes on the step to 100,
            // 40 on the step from 2000000 down to 40.
            EXPECT_TRUE(Holds(grown, size < next ? size : next, alignment)) << alignment << " " << next;
            EXPECT_TRUE(allocator.Contains(grown));
            EXPECT_EQ(allocator.GetPtrSize(grown), next);
            Fill(grown, next, alignment);
            block = grown;
            size = next;
        }
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), size);
        allocator.Deallocate(block);
    }
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(VeltoDefaultAllocator, BlocksOfOtherThreadsArenasAreRecorded)
{
    // Thread arenas are mapped far from the main heap, in other 4 GiB regions.
    VeltoDefaultAllocator allocator("threads");
    std::vector<void*> blocks(8);
    std::vector<std::thread> threads;
    // Sizes run from 16 to 16 << 7 = 2048. Each thread takes its own copy of i and writes its own
    // element of a vector that does not grow, so the results need no lock.
    for (size_t i = 0; i < blocks.size(); ++i)
        threads.emplace_back([&, i] { blocks[i] = allocator.Allocate(16 << i, 16); });
    for (std::thread& thread : threads)
        thread.join();
    for (void* block : blocks)
    {
        EXPECT_TRUE(allocator.Contains(block));
        allocator.Deallocate(block);
        EXPECT_FALSE(allocator.Contains(block));
    }
}

TEST(AllocationBitmap, CoversTheWholeAddressSpace)
{
    // Addresses in many far-apart 4 GiB regions, as heap, mappings and arenas are on 64-bit Linux.
    AllocationBitmap bitmap;
    EXPECT_EQ(0u, bitmap.GetOverheadBytes()); // no table before the first record
    std::vector<uintptr_t> addresses;
    // Region 3 gives 3 * 0x51 = 0xf3, hence the address 0xf300001230. The addresses serve only as
    // keys for the bitmap.
    for (uintptr_t region = 0; region < 12; ++region)
        addresses.push_back((region * 0x51) << 32 | 0x1230);
    addresses.push_back(uintptr_t(0x7ffff7a01000));
    addresses.push_back(uintptr_t(0x0000555555559ab0));
    addresses.push_back(uintptr_t(0xfffffff0));
    for (uintptr_t address : addresses)
        ASSERT_TRUE(bitmap.AllocationPage(reinterpret_cast<void*>(address), AllocationBitmap::kRecord));
    for (uintptr_t address : addresses)
    {
        EXPECT_TRUE(bitmap.AllocationPage(reinterpret_cast<void*>(address), AllocationBitmap::kQuery)) << std::hex << address;
        // For 0xfffffff0 the next granule is 0x100000000, in another 4 GiB region, so this also
        // tests the step across a region's end.
        EXPECT_FALSE(bitmap.AllocationPage(reinterpret_cast<void*>(address + 16), AllocationBitmap::kQuery));
        // Flipping bit 40 keeps the low 32 bits and changes the region, which catches a lookup
        // that confuses regions.
        EXPECT_FALSE(bitmap.AllocationPage(reinterpret_cast<void*>(address ^ (uintptr_t(1) << 40)), AllocationBitmap::kQuery));
    }
    for (uintptr_t address : addresses)
    {
        EXPECT_TRUE(bitmap.AllocationPage(reinterpret_cast<void*>(address), AllocationBitmap::kErase));
        // Erasing reports whether there was a record, so a second attempt returns false.
        EXPECT_FALSE(bitmap.AllocationPage(reinterpret_cast<void*>(address), AllocationBitmap::kErase));
        EXPECT_FALSE(bitmap.AllocationPage(reinterpret_cast<void*>(address), AllocationBitmap::kQuery));
    }
}

TEST(IphoneNewLabelAllocator, ClaimsOnlyItsOwnBlocks)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    void* mine = allocator.Allocate(40, 16);
    void* system = std::malloc(40);
    EXPECT_TRUE(allocator.Contains(mine));
    EXPECT_GE(allocator.GetPtrSize(mine), 40u);
    EXPECT_FALSE(allocator.Contains(system)) << "a system block it did not hand out";
    {
        LogCapture capture;
        // The refusal leaves the system block untouched, which is why std::free below can still
        // release it.
        allocator.Deallocate(system);
        EXPECT_TRUE(capture.Contains("does not own"));
    }
    std::free(system);
    allocator.Deallocate(mine);
    EXPECT_FALSE(allocator.Contains(mine));
}

TEST(IphoneNewLabelAllocator, WideAlignmentSurvivesReallocation)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    void* block = allocator.Allocate(100, 64);
    ASSERT_TRUE(IsBlockAligned(block, 64));
    Fill(block, 100, 3);
    void* grown = allocator.Reallocate(block, 5000, 64);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(IsBlockAligned(grown, 64));
    // Only the first 100 bytes were filled before the growth to 5000.
    EXPECT_TRUE(Holds(grown, 100, 3));
    EXPECT_TRUE(allocator.Contains(grown));
    // Size 0 keeps a live block instead of releasing it behind the caller's back.
    void* empty = allocator.Reallocate(grown, 0, 16);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(allocator.Contains(empty));
    allocator.Deallocate(empty);
}
} // namespace
