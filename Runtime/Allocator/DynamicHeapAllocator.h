// A heap that carves blocks out of TLSF pools taken from the system, adds pools on demand, gives a
// pool back when its last block goes, and sends requests too large for a pool straight to the system.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/Tlsf.h"
#include "Runtime/Threads/Mutex.h"

class DynamicHeapAllocator : public BaseAllocator
{
public:
    static constexpr size_t kBlockOverhead = 19;

    DynamicHeapAllocator(uint32_t poolIncrementSize, size_t splitLimit, bool useLocking, const char* name);
    // Gives every pool back; large allocations stay with their holders.
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    // Runs the consistency check of every pool; false when one fails.
    bool CheckIntegrity() override;
    bool ValidatePointer(void* /*block*/) override { return true; }
    void GetFreeBlockCount(int* counts, int bucketCount) override;
    void GetUsedBlockCount(int* counts, int bucketCount) override;
    size_t GetPtrSize(const void* block) const override;
    void* GetProfilerHeader(const void* block) const override { return const_cast<void*>(block); }

    int GetPoolCount() const;
    int GetLargeAllocationCount() const;

private:
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        tlsf_t tlsf;
        char* memory;
        uint32_t size;
        uint32_t allocationCount;
        bool Contains(const void* p) const { return p >= memory && p < memory + size; }
    };
    struct PoolList
    {
        PoolElement* front = nullptr;
        PoolElement* back = nullptr;
        void PushFront(PoolElement* pool);
        void Remove(PoolElement* pool);
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        char* memory;
        void* userBlock;
        size_t size;
    };

    void* AllocateLocked(size_t size, size_t alignment);
    void* AllocateFromPools(PoolList& list, size_t size, size_t paddedSize, PoolElement** from);
    PoolElement* CreatePool(PoolList& list, size_t size);
    void ReleasePool(PoolList& list, PoolElement* pool);
    PoolElement* FindPoolFromPtr(const void* raw, PoolList** list) const;
    // Every pool by the address of its memory, so that finding a block's pool takes a search rather than a walk
    // over every pool (a heap of a gigabyte holds hundreds): false, with nothing changed, when the index cannot grow.
    bool IndexPool(PoolElement* pool, bool large);
    void UnindexPool(PoolElement* pool);
    LargeAllocation* FindLarge(const void* block, LargeAllocation*** link) const;
    void CountBlocks(int* counts, int bucketCount, bool used);

    size_t m_SplitLimit;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable Mutex m_DHAMutex;
    bool m_UseLocking;
    size_t m_PoolIncrementSize;
    LargeAllocation* m_FirstLargeAllocation = nullptr;
    struct PoolRange
    {
        const char* start;
        PoolElement* pool;
        bool large; // in m_LargePools
    };
    PoolRange* m_PoolIndex = nullptr; // by start, from the system heap (no allocator of the manager's)
    size_t m_PoolIndexCount = 0;
    size_t m_PoolIndexCapacity = 0;
};
