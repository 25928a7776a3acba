// A pool of fixed-size blocks carved from larger heap "bubbles"; constant-time allocate and release.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

class MemoryPool
{
public:
    // The thread-check flag and the name are accepted and not kept. Blocks are at least 8 bytes.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize, MemLabelId label = kMemPoolAlloc);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate();
    // Null (with an error) when `size` exceeds the block size.
    void* Allocate(size_t size);
    void Deallocate(void* block);
    // Releases every bubble; all blocks become invalid.
    void DeallocateAll();
    void AllocNewBubble();

    void SetAllocateMemoryAutomatically(bool enabled) { m_AllocateMemoryAutomatically = enabled; }
    int GetBlockSize() const { return m_BlockSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

    // The registry of pools that live until runtime cleanup; it takes ownership.
    static void RegisterStaticMemoryPool(MemoryPool* pool);
    static void StaticInitialize();
    static void StaticDestroy();

private:
    struct Block
    {
        Block* next;
    };

    uint32_t m_BlockSize;
    uint32_t m_BubbleSize;
    uint32_t m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    Block* m_HeadOfFreeList;
    bool m_AllocateMemoryAutomatically;
    MemLabelId m_Label;
};
