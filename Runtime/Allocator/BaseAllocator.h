// The interface every allocator of the memory manager implements, with its usage counters.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int alignment) = 0;
    // Null when the allocator cannot resize; the old block then stays valid.
    virtual void* Reallocate(void* block, size_t size, int alignment);
    virtual void Deallocate(void* block) = 0;
    // Whether the block was handed out by this allocator and is still live.
    virtual bool Contains(const void* block) = 0;
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual bool ValidatePointer(void* /*block*/) { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes; }
    virtual size_t GetAllocatorSizeTotalUsed() const { return m_TotalRequestedBytes + m_BookKeepingMemoryUsage; }
    virtual size_t GetReservedSizeTotal() const { return m_TotalReservedMemory; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    virtual void GetFreeBlockCount(int* /*counts*/, int /*bucketCount*/) {}
    virtual void GetUsedBlockCount(int* /*counts*/, int /*bucketCount*/) {}
    virtual size_t GetPtrSize(const void* /*block*/) const { return 0; }
    virtual void* GetProfilerHeader(const void* /*block*/) const { return nullptr; }
    virtual const char* GetName() const { return m_Name; }

    // Per-thread set-up and tear-down, and the end-of-frame hook; most allocators need none.
    virtual void ThreadInitialize(BaseAllocator* /*allocator*/) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool /*cleanup*/) {}

    uint32_t GetIdentifier() const { return m_AllocatorIdentifier; }
    virtual int GetNumberOfAllocations() const { return m_NumAllocations; }

protected:
    // Counter updates for one live block of `size` bytes costing `overhead` bytes of bookkeeping.
    void RegisterAllocationData(size_t size, size_t overhead);
    void RegisterDeallocationData(size_t size, size_t overhead);
    // The same for allocators that serialise their updates under their own lock (or use one
    // thread only): plain loads and stores, no locked instructions. `reserved` is what the block
    // adds to the reserved bytes (allocators that reserve whole pools add nothing per block).
    void AddBlockSerialized(size_t size, size_t overhead, size_t reserved);
    void RemoveBlockSerialized(size_t size, size_t overhead, size_t reserved);
    static void AddSerialized(std::atomic<size_t>& counter, size_t delta)
    {
        counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    }
    static void SubtractSerialized(std::atomic<size_t>& counter, size_t delta)
    {
        counter.store(counter.load(std::memory_order_relaxed) - delta, std::memory_order_relaxed);
    }

    const char* m_Name;
    uint32_t m_AllocatorIdentifier;
    std::atomic<size_t> m_TotalRequestedBytes{0};
    std::atomic<size_t> m_TotalReservedMemory{0};
    std::atomic<size_t> m_BookKeepingMemoryUsage{0};
    std::atomic<size_t> m_PeakRequestedBytes{0};
    std::atomic<int> m_NumAllocations{0};
};
