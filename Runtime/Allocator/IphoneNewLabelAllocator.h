// The allocator of the global operator new and delete: small blocks from size-class spans with
// per-thread caches, others plain system-heap blocks with their own record of live blocks, so that
// it claims only what it handed out.
#pragma once

#include "Runtime/Allocator/AllocationBitmap.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/SmallBlockHeap.h"
#include "Runtime/Threads/Mutex.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override = default;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    // The system's usable size of the block, which may exceed the requested size.
    size_t GetPtrSize(const void* block) const override;

    // The small-block heap, for the memory manager's one-lookup release.
    SmallBlockHeap& GetSmallBlocks() { return m_Small; }

private:
    bool Record(const void* block);
    bool Erase(const void* block);

    Mutex m_Mutex;
    AllocationBitmap m_Live;
    SmallBlockHeap m_Small;
};
