// Fixed-size block pools and the registry of pools that live until runtime cleanup.
#include "Runtime/Containers/MemoryPool.h"

#include <string>
#include <vector>

#include "Runtime/Containers/stl_allocator.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
typedef std::vector<MemoryPool*, stl_allocator<MemoryPool*, kMemPoolAllocId>> PoolList;
PoolList* s_StaticPools = nullptr;
RegisterRuntimeInitializeAndCleanup s_MemoryPoolCallbacks(MemoryPool::StaticInitialize, MemoryPool::StaticDestroy, 0);
} // namespace

// A free block stores the list link in its own bytes, hence the minimum of 8. A block size of 24
// with a bubble of 1024 gives 42 blocks and leaves 16 bytes unused. No bubble is allocated until
// one is needed.
MemoryPool::MemoryPool(bool /*threadCheck*/, const char* /*name*/, int blockSize, int bubbleSize, MemLabelId label)
    : m_BlockSize(blockSize < 8 ? 8u : static_cast<uint32_t>(blockSize)),
      m_BubbleSize(bubbleSize < 0 ? 0u : static_cast<uint32_t>(bubbleSize)),
      m_BlocksPerBubble(m_BubbleSize / m_BlockSize),
      m_Bubbles(label),
      m_HeadOfFreeList(nullptr),
      m_AllocateMemoryAutomatically(true),
      m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void* MemoryPool::Allocate()
{
    return Allocate(m_BlockSize);
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        ErrorString(Format("requested larger amount than block size! requested: %d, blocksize: %d",
                           static_cast<int>(size), static_cast<int>(m_BlockSize)));
        return nullptr;
    }
    if (!m_HeadOfFreeList)
        AllocNewBubble();
    // Still null when automatic allocation is off or no bubble could be made.
    Block* block = m_HeadOfFreeList;
    if (!block)
        return nullptr;
    // A smaller request still takes a whole block, and its contents are not cleared.
    m_HeadOfFreeList = block->next;
    return block;
}

void MemoryPool::AllocNewBubble()
{
    // The flag also turns a direct call into a no-op.
    if (!m_AllocateMemoryAutomatically)
        return;
    // A bubble smaller than one block would hold nothing.
    char* bubble = m_BlocksPerBubble ? static_cast<char*>(malloc_internal(m_BubbleSize, 16, m_Label, 0, "", __LINE__)) : nullptr;
    if (bubble)
    {
        m_Bubbles.push_back(bubble);
        for (uint32_t i = 0; i + 1 < m_BlocksPerBubble; ++i)
            reinterpret_cast<Block*>(bubble + i * m_BlockSize)->next = reinterpret_cast<Block*>(bubble + (i + 1) * m_BlockSize);
        // The last block links to the old head, so blocks already free are kept when this is
        // called early. Three blocks of 32 bytes chain as 0, 32, 64, then the old head.
        reinterpret_cast<Block*>(bubble + (m_BlocksPerBubble - 1) * m_BlockSize)->next = m_HeadOfFreeList;
        m_HeadOfFreeList = reinterpret_cast<Block*>(bubble);
    }
    if (!m_HeadOfFreeList)
        ErrorString("out of memory!");
}

// The block must come from this pool and be released once. Its first bytes are overwritten by the
// link, and it is the next one handed out.
void MemoryPool::Deallocate(void* block)
{
    if (!block)
        return;
    Block* freed = static_cast<Block*>(block);
    freed->next = m_HeadOfFreeList;
    m_HeadOfFreeList = freed;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        free_alloc_internal(bubble, m_Label);
    m_Bubbles.clear();
    // The old list pointed into the freed bubbles. The pool stays usable: the next Allocate starts
    // a new bubble.
    m_HeadOfFreeList = nullptr;
}

void MemoryPool::RegisterStaticMemoryPool(MemoryPool* pool)
{
    // Registration may come before runtime initialisation, so the list is created on demand and
    // StaticInitialize keeps an existing one.
    if (!s_StaticPools)
        StaticInitialize();
    s_StaticPools->push_back(pool);
}

void MemoryPool::StaticInitialize()
{
    if (!s_StaticPools)
        s_StaticPools = VELTO_NEW(PoolList, kMemPoolAlloc)();
}

void MemoryPool::StaticDestroy()
{
    if (!s_StaticPools)
        return;
    // Registered pools are deleted here under kMemPoolAlloc, so they must have been created with
    // that label and not be deleted elsewhere.
    for (MemoryPool* pool : *s_StaticPools)
        VELTO_DELETE(pool, kMemPoolAlloc);
    VELTO_DELETE(s_StaticPools, kMemPoolAlloc);
    s_StaticPools = nullptr;
}
