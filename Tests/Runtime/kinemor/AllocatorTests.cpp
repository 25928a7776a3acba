// Kinemor allocators and offset pointers: chained block sizes, reserve and reset, the in-place bounds,
// large alignments in an oversized block, and record trees that survive a byte copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/kinemor/memory/Allocator.h"
#include "Runtime/kinemor/memory/OffsetPtr.h"

using kinemor::memory::ChainedAllocator;
using kinemor::memory::InPlaceAllocator;

namespace
{
struct Leaf
{
    int value = 0;
};
struct Root
{
    kinemor::OffsetPtr<Leaf> leaf;
    kinemor::OffsetPtr<Leaf> none;
    uint32_t count = 0;
    kinemor::OffsetPtr<int> items;
};
} // namespace

TEST(ChainedAllocator, BlockSizesFollowRequestsReserveAndReset)
{
    ChainedAllocator chain(4096);
    EXPECT_EQ(0, chain.GetBlockCount());

    // A request above the block size opens a block of exactly that request and is served from it.
    void* big = chain.Allocate(5000, 16);
    ASSERT_NE(nullptr, big);
    ASSERT_EQ(2, chain.GetBlockCount());
    EXPECT_EQ(4096u, chain.GetBlockCapacity(0));
    EXPECT_EQ(5000u, chain.GetBlockCapacity(1));
    EXPECT_TRUE(chain.Contains(big));
    std::memset(big, 0xAB, 5000);

    chain.Reserve(0);
    EXPECT_EQ(2, chain.GetBlockCount());
    chain.Reserve(100);  // appended blocks are at least the block size
    EXPECT_EQ(4096u, chain.GetBlockCapacity(2));

    chain.Reset();
    EXPECT_EQ(0, chain.GetBlockCount());
    EXPECT_EQ(4096u, chain.GetBlockSize());
    ASSERT_NE(nullptr, chain.Allocate(8, 4));
    EXPECT_EQ(1, chain.GetBlockCount());
    EXPECT_EQ(4096u, chain.GetBlockCapacity(0));
}

TEST(ChainedAllocator, ReserveOnEmptyChainMakesFirstBlockOfExactlyThatSize)
{
    ChainedAllocator chain(4096);
    chain.Reserve(1000);
    ASSERT_EQ(1, chain.GetBlockCount());
    EXPECT_EQ(1000u, chain.GetBlockCapacity(0));
    // Allocations land in the reserved block while they fit, then spill into a block of the block size.
    void* first = chain.Allocate(900, 16);
    EXPECT_TRUE(chain.Contains(first));
    EXPECT_EQ(1, chain.GetBlockCount());
    chain.Allocate(200, 16);
    EXPECT_EQ(2, chain.GetBlockCount());
    EXPECT_EQ(4096u, chain.GetBlockCapacity(1));
}

TEST(ChainedAllocator, ContainsOnlyTheBytesOfItsBlocks)
{
    ChainedAllocator chain(4096);
    int outside = 0;
    EXPECT_FALSE(chain.Contains(&outside));
    chain.Reserve(1000);
    uint8_t* block = static_cast<uint8_t*>(chain.Allocate(1000, 1));
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(1, chain.GetBlockCount());
    EXPECT_TRUE(chain.Contains(block));
    EXPECT_TRUE(chain.Contains(block + 999));
    EXPECT_FALSE(chain.Contains(block + 1000));
    EXPECT_FALSE(chain.Contains(block - 1));
    EXPECT_FALSE(chain.Contains(&outside));
    EXPECT_FALSE(chain.Contains(nullptr));
}

TEST(ChainedAllocator, OversizedRequestWithLargeAlignmentFitsItsBlock)
{
    // The new block's first byte is only 16-aligned; the block must hold the alignment slack too.
    for (size_t alignment : {16u, 32u, 64u, 256u})
    {
        ChainedAllocator chain(64);
        uint8_t* block = static_cast<uint8_t*>(chain.Allocate(1000, alignment));
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        EXPECT_TRUE(chain.Contains(block));
        EXPECT_TRUE(chain.Contains(block + 999)) << alignment;
        std::memset(block, 1, 1000);
    }
}

TEST(InPlaceAllocator, RefusesOneBytePastTheEndAndServesExactFit)
{
    alignas(16) uint8_t buffer[64];
    InPlaceAllocator tooFar(buffer, sizeof(buffer));
    ASSERT_EQ(buffer, tooFar.Allocate(16, 16));
    EXPECT_EQ(nullptr, tooFar.Allocate(49, 1));
    EXPECT_EQ(16u, tooFar.GetUsedSize());  // the refusal changed nothing
    EXPECT_EQ(buffer + 16, tooFar.Allocate(48, 1));
    EXPECT_EQ(64u, tooFar.GetUsedSize());
    EXPECT_EQ(nullptr, tooFar.Allocate(1, 1));

    InPlaceAllocator aligned(buffer + 1, 63);
    EXPECT_EQ(buffer + 16, aligned.Allocate(48, 16));
    EXPECT_EQ(nullptr, aligned.Allocate(1, 1));
}

TEST(KinemorAllocator, ConstructArrayOfZeroAllocatesNothing)
{
    KinemorAllocator alloc(kMemAnimation);
    EXPECT_EQ(nullptr, alloc.ConstructArray<int>(0));
    int* values = alloc.ConstructArray<int>(3);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(0, values[0] + values[1] + values[2]);
    alloc.Deallocate(values);
    alloc.Deallocate(nullptr);
    double* one = alloc.Construct<double>(64);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(one) % 64);
    alloc.Deallocate(one);

    // A failed allocation constructs nothing and gives null.
    alignas(16) uint8_t buffer[8];
    InPlaceAllocator small(buffer, sizeof(buffer));
    EXPECT_EQ(nullptr, small.ConstructArray<int>(3));
    EXPECT_EQ(nullptr, small.Construct<Root>());
}


TEST(OffsetPtr, TreeInOneBlockResolvesAfterByteCopy)
{
    alignas(16) uint8_t block[256] = {};
    InPlaceAllocator alloc(block, sizeof(block));
    Root* root = alloc.Construct<Root>();
    Leaf* leaf = alloc.Construct<Leaf>();
    leaf->value = 42;
    root->leaf = leaf;
    root->none = nullptr;
    root->count = 3;
    int* items = alloc.ConstructArray<int>(3);
    for (int i = 0; i < 3; ++i)
        items[i] = 10 + i;
    root->items = items;
    EXPECT_EQ(leaf, root->leaf.GetCachedPointer());

    alignas(16) uint8_t copy[256];
    std::memcpy(copy, block, sizeof(block));
    std::memset(block, 0, sizeof(block));
    Root* moved = reinterpret_cast<Root*>(copy + (reinterpret_cast<uint8_t*>(root) - block));
    ASSERT_NE(nullptr, moved->leaf.Get());
    EXPECT_EQ(42, moved->leaf->value);
    EXPECT_TRUE(moved->none.IsNull());
    EXPECT_EQ(nullptr, moved->none.Get());
    EXPECT_EQ(12, moved->items[2]);
    // Resolution refreshed the cache to the new address.
    EXPECT_EQ(moved->leaf.Get(), moved->leaf.GetCachedPointer());
    EXPECT_GE(reinterpret_cast<uint8_t*>(moved->leaf.GetCachedPointer()), copy);
}
