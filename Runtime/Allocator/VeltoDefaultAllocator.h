// The general-purpose allocator of most labels: small blocks from size-class spans with per-thread
// caches (SmallBlockHeap), larger or wider-aligned ones as system blocks with a size header,
// recorded in a live-block bitmap. Either way it can tell exactly which addresses it handed out.
#pragma once

#include "Runtime/Allocator/AllocationBitmap.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/SmallBlockHeap.h"
#include "Runtime/Threads/Mutex.h"

class VeltoDefaultAllocator : public BaseAllocator
{
public:
    // Bookkeeping counted per live block.
    static constexpr size_t kBlockOverhead = 19;

    explicit VeltoDefaultAllocator(const char* name);
    // Releases the bitmap; live blocks stay with their holders.
    ~VeltoDefaultAllocator() override = default;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    size_t GetPtrSize(const void* block) const override;
    void* GetProfilerHeader(const void* block) const override { return const_cast<void*>(block); }

    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    int GetNumberOfAllocations() const override;

    // The small-block heap, for the memory manager's one-lookup release.
    SmallBlockHeap& GetSmallBlocks() { return m_Small; }

private:
    // Every request and release this thread's cache does not finish: out of line, so that the cached
    // paths stay leaves that save no registers and end in a jump here.
    [[gnu::noinline]] void* AllocateUncached(size_t size, int alignment);
    [[gnu::noinline]] void DeallocateUncached(void* block);
    bool RegisterAllocation(const void* block);
    void RegisterDeallocation(const void* block);
    // Keeps the overhead counter in step with the bitmap's tables.
    void AccountBitmap(size_t before);
    void NoteLargePeak();

    Mutex m_Mutex;
    AllocationBitmap m_Bitmap;
    SmallBlockHeap m_Small;
};
