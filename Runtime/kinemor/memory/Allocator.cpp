// Kinemor allocators: in-place carving, the chained bump allocator and the labelled heap allocator.
#include "Runtime/kinemor/memory/Allocator.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
// Adds alignment - 1 and clears the low bits: 0x1003 with 16 becomes 0x1012, then 0x1010. The mask
// works only for a power of two; an aligned pointer comes back unchanged.
uint8_t* AlignUp(uint8_t* pointer, size_t alignment)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(pointer);
    return reinterpret_cast<uint8_t*>((value + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1));
}

// Quiet failure: callers store a null pointer where a block could not be had.
constexpr int kReturnNullIfOutOfMemory = 1;
} // namespace

namespace kinemor
{
namespace memory
{
void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    uint8_t* start = AlignUp(m_Current, alignment);
    const size_t used = static_cast<size_t>(start - m_Begin);
    // The first test must come first: alignment can push start past the end, and m_Size - used
    // would then wrap to a huge value. With 64 bytes and start at offset 16, a size of 48 fits
    // exactly and 49 gives null.
    if (used > m_Size || size > m_Size - used)
        return nullptr;
    m_Current = start + size;
    return start;
}

ChainedAllocator::BlockHeader* ChainedAllocator::NewBlock(size_t capacity)
{
    // Without this test the sum below could wrap, and a tiny block would be recorded with a huge
    // capacity.
    if (capacity > SIZE_MAX - kBlockOverhead)
        return nullptr;
    void* memory = malloc_internal(capacity + kBlockOverhead, 16, kMemAnimation, kReturnNullIfOutOfMemory, __FILE__,
                                   __LINE__);
    if (memory == nullptr)
        return nullptr;
    BlockHeader* block = static_cast<BlockHeader*>(memory);
    block->next = nullptr;
    // The header lives at the front of the block it describes, so one free releases both. With
    // 64-bit pointers and memory at 0x1000, the 24-byte header ends at 0x1018 and begin becomes
    // 0x1020, using 32 of the 39 overhead bytes.
    block->begin = AlignUp(static_cast<uint8_t*>(memory) + sizeof(BlockHeader), 16);
    block->capacity = capacity;
    return block;
}

void ChainedAllocator::Append(BlockHeader* block)
{
    if (m_Last)
        m_Last->next = block;
    else
        m_First = block;
    m_Last = block;
    // Carving moves on to the new block; bytes left in the previous one are not handed out later.
    m_Current = block->begin;
}

void ChainedAllocator::Init()
{
    if (m_First != nullptr)
        return;
    if (BlockHeader* block = NewBlock(m_BlockSize))
        Append(block);
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    // If the first block cannot be had, the chain stays empty and the null test on m_Last catches
    // it.
    Init();
    if (m_Last == nullptr)
        return nullptr;
    // The aligned block itself must fit: a reserved block of exactly a tree's size then holds the whole tree.
    const uint8_t* end = m_Last->begin + m_Last->capacity;
    const size_t slackHere = static_cast<size_t>(AlignUp(m_Current, alignment) - m_Current);
    const size_t left = static_cast<size_t>(end - m_Current);
    if (slackHere > left || size > left - slackHere)
    {
        // A block's first byte is 16-aligned: a larger alignment needs its slack inside the capacity,
        // or the aligned block would run past the end.
        const size_t slack = alignment > 16 ? alignment - 16 : 0;
        if (size > SIZE_MAX - slack)
            return nullptr;
        // With alignment 64 and size 100 this asks for at least 148 bytes, since begin can lie up
        // to 48 bytes before a multiple of 64.
        BlockHeader* block = NewBlock(std::max(m_BlockSize, size + slack));
        if (block == nullptr)
            return nullptr;
        Append(block);
    }
    uint8_t* result = AlignUp(m_Current, alignment);
    m_Current = result + size;
    return result;
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return;
    // On failure the chain is left as it was, so a later Allocate carries on in the current block.
    BlockHeader* block = NewBlock(m_First == nullptr ? size : std::max(m_BlockSize, size));
    if (block)
        Append(block);
}

void ChainedAllocator::Reset()
{
    BlockHeader* block = m_First;
    while (block)
    {
        // The link must be read before the free because it is stored inside the block being
        // released.
        BlockHeader* next = block->next;
        free_alloc_internal(block, kMemAnimation);
        block = next;
    }
    m_First = m_Last = nullptr;
    m_Current = nullptr;
}

int ChainedAllocator::GetBlockCount() const
{
    int count = 0;
    for (const BlockHeader* block = m_First; block; block = block->next)
        ++count;
    return count;
}

size_t ChainedAllocator::GetBlockCapacity(int index) const
{
    const BlockHeader* block = m_First;
    for (int i = 0; block && i < index; ++i)
        block = block->next;
    return block ? block->capacity : 0;
}

bool ChainedAllocator::Contains(const void* pointer) const
{
    // The test covers the whole capacity, so bytes not yet handed out count as contained while the
    // block's header does not.
    const uint8_t* address = static_cast<const uint8_t*>(pointer);
    for (const BlockHeader* block = m_First; block; block = block->next)
        if (address >= block->begin && address < block->begin + block->capacity)
            return true;
    return false;
}
} // namespace memory
} // namespace kinemor

void* KinemorAllocator::Allocate(size_t size, size_t alignment)
{
    return malloc_internal(size, static_cast<int>(alignment), m_Label, kReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void KinemorAllocator::Deallocate(void* pointer)
{
    if (pointer)
        free_alloc_internal(pointer, m_Label);
}
