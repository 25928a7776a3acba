// The dynamic heap: pool lists, the large-allocation list, and the header shared with the default
// allocators.
#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include <cstring>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Locks the mutex only when asked to.
class ConditionalLock
{
public:
    // Serves blocks from TLSF pools kept in two lists, for small and large requests, and gives a
    // block that no pool takes memory of its own. The header in front of each block holds its size
    // and pad, from which Deallocate and Reallocate recover the raw address; an index of pools
    // sorted by address then names the owner. Lists, index, large records and counters must change
    // together, under the mutex when locking is on and otherwise by one thread at a time.
    ConditionalLock(Mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
    {
        if (m_Mutex)
            m_Mutex->Lock();
    }
    ~ConditionalLock()
    {
        if (m_Mutex)
            m_Mutex->Unlock();
    }
    ConditionalLock(const ConditionalLock&) = delete;
    ConditionalLock& operator=(const ConditionalLock&) = delete;

private:
    // Null means nothing was locked, so the destructor leaves the mutex alone.
    Mutex* m_Mutex;
};

// Padded requests are rounded so that near sizes share TLSF classes and reuse each other's blocks.
size_t RoundPaddedSize(size_t padded)
{
    // Up to 32 bytes the size is kept, which also keeps a zero quotient away from __builtin_clzll,
    // undefined for 0. Above that, the step is the largest power of two within padded / 32: 1000
    // gives 31, step 16 and the result 1008, so rounding adds less than a thirty-second.
    if (padded <= 32)
        return padded;
    const size_t step = size_t(1) << (63 - __builtin_clzll(padded / 32));
    return (padded + step - 1) & ~(step - 1);
}
} // namespace

void DynamicHeapAllocator::PoolList::PushFront(PoolElement* pool)
{
    pool->prev = nullptr;
    pool->next = front;
    if (front)
        front->prev = pool;
    else
        back = pool;
    front = pool;
}

// The pool must be in this very list: at an end, `front` or `back` is moved instead of a
// neighbour's link.
void DynamicHeapAllocator::PoolList::Remove(PoolElement* pool)
{
    if (pool->prev)
        pool->prev->next = pool->next;
    else
        front = pool->next;
    if (pool->next)
        pool->next->prev = pool->prev;
    else
        back = pool->prev;
    pool->prev = pool->next = nullptr;
}

DynamicHeapAllocator::DynamicHeapAllocator(uint32_t poolIncrementSize, size_t splitLimit, bool useLocking, const char* name)
    : BaseAllocator(name), m_SplitLimit(splitLimit), m_UseLocking(useLocking), m_PoolIncrementSize(poolIncrementSize)
{
}

DynamicHeapAllocator::~DynamicHeapAllocator()
{
    Mutex::AutoLock lock(m_DHAMutex);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        while (PoolElement* pool = list->front)
        {
            // Unlinked first, because Remove reads links stored in the element that is freed
            // below.
            list->Remove(pool);
            MemoryManager::LowLevelFree(pool->memory);
            MemoryManager::LowLevelFree(pool);
        }
    }
    MemoryManager::LowLevelFree(m_PoolIndex);
}

bool DynamicHeapAllocator::IndexPool(PoolElement* pool, bool large)
{
    if (m_PoolIndexCount == m_PoolIndexCapacity)
    {
        const size_t capacity = m_PoolIndexCapacity == 0 ? 16 : m_PoolIndexCapacity * 2;
        // Kept in a separate pointer, so that after a failure the old index is still there and
        // unchanged.
        void* grown = MemoryManager::LowLevelReallocate(m_PoolIndex, capacity * sizeof(PoolRange));
        if (!grown)
            return false;
        m_PoolIndex = static_cast<PoolRange*>(grown);
        m_PoolIndexCapacity = capacity;
    }
    // Keeps the index sorted by start address, as the binary search in FindPoolFromPtr needs. With
    // starts 10 and 30, a pool at 20 shifts 30 up and takes its place.
    size_t at = m_PoolIndexCount;
    while (at > 0 && m_PoolIndex[at - 1].start > pool->memory)
    {
        m_PoolIndex[at] = m_PoolIndex[at - 1];
        --at;
    }
    m_PoolIndex[at] = PoolRange{pool->memory, pool, large};
    ++m_PoolIndexCount;
    return true;
}

void DynamicHeapAllocator::UnindexPool(PoolElement* pool)
{
    size_t at = 0;
    while (at < m_PoolIndexCount && m_PoolIndex[at].pool != pool)
        ++at;
    if (at == m_PoolIndexCount)
        return;
    // Closes the gap by shifting rather than by moving the last entry in, which would break the
    // address order.
    for (; at + 1 < m_PoolIndexCount; ++at)
        m_PoolIndex[at] = m_PoolIndex[at + 1];
    --m_PoolIndexCount;
}

DynamicHeapAllocator::PoolElement* DynamicHeapAllocator::CreatePool(PoolList& list, size_t size)
{
    size_t poolSize = m_PoolIncrementSize;
    void* memory = MemoryManager::LowLevelAllocate(poolSize);
    // Settles for a smaller pool when memory is short. With a 1 MiB increment and a 100 KiB
    // request it tries 1024, 512 and 256 KiB, then stops because 128 is not above 200.
    while (!memory && poolSize / 2 > 2 * size)
    {
        poolSize /= 2;
        memory = MemoryManager::LowLevelAllocate(poolSize);
    }
    if (!memory)
        return nullptr;
    PoolElement* pool = static_cast<PoolElement*>(MemoryManager::LowLevelAllocate(sizeof(PoolElement)));
    tlsf_t tlsf = pool ? tlsf_create(memory, poolSize) : nullptr;
    if (!tlsf)
    {
        MemoryManager::LowLevelFree(pool);
        MemoryManager::LowLevelFree(memory);
        return nullptr;
    }
    *pool = PoolElement{nullptr, nullptr, tlsf, static_cast<char*>(memory), static_cast<uint32_t>(poolSize), 0};
    // The index also notes which list the pool is in, so Deallocate learns both from one lookup. A
    // pool that cannot be indexed is given up, since its blocks could not be traced back to it.
    if (!IndexPool(pool, &list == &m_LargePools))
    {
        tlsf_destroy(tlsf);
        MemoryManager::LowLevelFree(pool);
        MemoryManager::LowLevelFree(memory);
        return nullptr;
    }
    // The whole pool counts as reserved once, here; its blocks later add nothing to that figure.
    AddSerialized(m_TotalReservedMemory, poolSize);
    list.PushFront(pool);
    return pool;
}

// Only for a pool without live blocks. The element is freed last because its memory pointer and
// size are still read on the way.
void DynamicHeapAllocator::ReleasePool(PoolList& list, PoolElement* pool)
{
    UnindexPool(pool);
    list.Remove(pool);
    tlsf_destroy(pool->tlsf);
    MemoryManager::LowLevelFree(pool->memory);
    SubtractSerialized(m_TotalReservedMemory, pool->size);
    MemoryManager::LowLevelFree(pool);
}

// The thresholds compare the requested size, while TLSF is asked for the padded one. With a 1 MiB
// increment, 200 KiB tries each pool of the list and then a new one, 300 KiB tries the front pool
// and then a new one, and 600 KiB tries the front pool only.
void* DynamicHeapAllocator::AllocateFromPools(PoolList& list, size_t size, size_t paddedSize, PoolElement** from)
{
    if (list.front)
    {
        if (void* raw = tlsf_malloc(list.front->tlsf, paddedSize))
        {
            *from = list.front;
            return raw;
        }
    }
    // A quarter pool or more rarely fits a used pool: skip the scan.
    if (size < m_PoolIncrementSize / 4)
    {
        // Walks from the back and stops before the front pool, which has just been tried.
        for (PoolElement* pool = list.back; pool && pool != list.front; pool = pool->prev)
        {
            if (void* raw = tlsf_malloc(pool->tlsf, paddedSize))
            {
                // The pool that had room becomes the first one tried next time.
                list.Remove(pool);
                list.PushFront(pool);
                *from = pool;
                return raw;
            }
        }
    }
    // Half a pool or more gets memory of its own.
    if (2 * size < m_PoolIncrementSize)
    {
        if (PoolElement* pool = CreatePool(list, size))
        {
            if (void* raw = tlsf_malloc(pool->tlsf, paddedSize))
            {
                *from = pool;
                return raw;
            }
            // Even a new pool can be too small, as TLSF keeps its own control data in it. It is
            // released at once, since Deallocate releases a pool only when its last block goes.
            ReleasePool(list, pool);
        }
    }
    return nullptr;
}

void* DynamicHeapAllocator::AllocateLocked(size_t size, size_t alignment)
{
    // Size 100 at alignment 16 needs 100 + 15 + 4 = 119 raw bytes, which RoundPaddedSize makes
    // 120. Zero means the header cannot store the size. The alignment must already be a power of
    // two.
    const size_t rawSize = AllocationHeader::RawSize(size, alignment);
    if (!rawSize)
        return nullptr;
    const size_t paddedSize = RoundPaddedSize(rawSize);
    PoolList& list = paddedSize < m_SplitLimit ? m_SmallPools : m_LargePools;

    PoolElement* pool = nullptr;
    void* raw = AllocateFromPools(list, size, paddedSize, &pool);
    LargeAllocation* large = nullptr;
    if (!raw)
    {
        large = static_cast<LargeAllocation*>(MemoryManager::LowLevelAllocate(sizeof(LargeAllocation)));
        // Uses the unrounded size: rounding helps only blocks that share a pool.
        raw = large ? MemoryManager::LowLevelAllocate(rawSize) : nullptr;
        if (!raw)
        {
            MemoryManager::LowLevelFree(large);
            printf_console("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
            return nullptr;
        }
        *large = LargeAllocation{m_FirstLargeAllocation, static_cast<char*>(raw), nullptr, size};
        m_FirstLargeAllocation = large;
        AddSerialized(m_TotalReservedMemory, size);
    }

    // With alignment 16 and a raw address ending in 0, the pad is 12 and the block starts at raw +
    // 16.
    void* block = AllocationHeader::AddHeaderAndFooter(raw, size, alignment);
    // Reserved bytes count pools and large records, not blocks.
    AddBlockSerialized(size, kBlockOverhead, 0);
    // Exactly one of `pool` and `large` is set here. A large record learns its user address only
    // now, and FindLarge matches on that address.
    if (pool)
        ++pool->allocationCount;
    else
        large->userBlock = block;
    return block;
}

void* DynamicHeapAllocator::Allocate(size_t size, int alignment)
{
    ConditionalLock lock(m_DHAMutex, m_UseLocking);
    return AllocateLocked(size, AllocationHeader::PowerOfTwoAlignment(alignment));
}

DynamicHeapAllocator::PoolElement* DynamicHeapAllocator::FindPoolFromPtr(const void* raw, PoolList** list) const
{
    // The last pool that starts at or below the address, if the address is inside it.
    const char* address = static_cast<const char*>(raw);
    size_t low = 0, high = m_PoolIndexCount;
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (m_PoolIndex[middle].start <= address)
            low = middle + 1;
        else
            high = middle;
    }
    // The address lies below the first pool. The range test that follows rejects addresses in the
    // gaps between pools.
    if (low == 0)
        return nullptr;
    const PoolRange& range = m_PoolIndex[low - 1];
    if (!range.pool->Contains(raw))
        return nullptr;
    if (list)
        *list = const_cast<PoolList*>(range.large ? &m_LargePools : &m_SmallPools);
    return range.pool;
}

DynamicHeapAllocator::LargeAllocation* DynamicHeapAllocator::FindLarge(const void* block, LargeAllocation*** link) const
{
    // The cursor points at the link leading to a record, so the caller can unlink the first record
    // and any later one in the same way. If nothing matches, it ends on the null link.
    LargeAllocation* const* cursor = &m_FirstLargeAllocation;
    while (*cursor && (*cursor)->userBlock != block)
        cursor = &(*cursor)->next;
    if (link)
        *link = const_cast<LargeAllocation**>(cursor);
    return *cursor;
}

void DynamicHeapAllocator::Deallocate(void* block)
{
    if (!block)
        return;
    ConditionalLock lock(m_DHAMutex, m_UseLocking);
    // Size and raw address are read before anything is freed, because the header goes with the
    // block; the size is needed again for the counters at the end.
    const size_t size = AllocationHeader::GetSize(block);
    char* raw = AllocationHeader::GetRaw(block);
    PoolList* list = nullptr;
    if (PoolElement* pool = FindPoolFromPtr(raw, &list))
    {
        tlsf_free(pool->tlsf, raw);
        // A pool is given back with its last block, so pools in the lists always hold live blocks
        // between calls.
        if (--pool->allocationCount == 0)
            ReleasePool(*list, pool);
    }
    else
    {
        LargeAllocation** link = nullptr;
        LargeAllocation* large = FindLarge(block, &link);
        // Counters change only for a block that was really ours.
        if (!large)
        {
            ErrorString("Could not find reallocpointer in LargeAllocationlist");
            return;
        }
        *link = large->next;
        SubtractSerialized(m_TotalReservedMemory, large->size);
        MemoryManager::LowLevelFree(large->memory);
        MemoryManager::LowLevelFree(large);
    }
    RemoveBlockSerialized(size, kBlockOverhead, 0);
}

void* DynamicHeapAllocator::Reallocate(void* block, size_t size, int alignment)
{
    if (!block)
        return Allocate(size, alignment);
    const size_t align = AllocationHeader::PowerOfTwoAlignment(alignment);
    const size_t rawSize = AllocationHeader::RawSize(size, align);
    // Null leaves the old block and its contents valid, here and when the fresh allocation below
    // fails.
    if (!rawSize)
        return nullptr;
    const size_t oldSize = AllocationHeader::GetSize(block);
    {
        // This lock ends with the inner block, before Allocate and Deallocate take the mutex
        // themselves.
        ConditionalLock lock(m_DHAMutex, m_UseLocking);
        // Read before tlsf_realloc, which may move the block and free the place the old header is
        // in.
        const uint32_t oldPad = AllocationHeader::GetPad(block);
        PoolElement* pool = FindPoolFromPtr(AllocationHeader::GetRaw(block), nullptr);
        char* raw = pool ? static_cast<char*>(tlsf_realloc(pool->tlsf, AllocationHeader::GetRaw(block), RoundPaddedSize(rawSize)))
                         : nullptr;
        if (raw)
        {
            const uintptr_t address = reinterpret_cast<uintptr_t>(raw);
            // Must give the same pad as AddHeaderAndFooter. At alignment 16, a raw address ending
            // in 0 needs 12 and one ending in 8 needs 4.
            const uint32_t newPad = static_cast<uint32_t>(align - 1 - ((address + 3) & (align - 1)));
            // tlsf_realloc keeps the data at its old distance from raw, so a changed pad means
            // shifting it. This comes before the header is written: going from pad 4 to 12, the
            // new header at raw + 12 would overwrite data that starts at raw + 8. The ranges may
            // overlap, hence memmove.
            if (newPad != oldPad)
                memmove(raw + 4 + newPad, raw + 4 + oldPad, oldSize < size ? oldSize : size);
            void* fresh = AllocationHeader::AddHeaderAndFooter(raw, size, align);
            // Removing and adding leaves the block count as it was and lets the peak see the new
            // size.
            RemoveBlockSerialized(oldSize, kBlockOverhead, 0);
            AddBlockSerialized(size, kBlockOverhead, 0);
            return fresh;
        }
    }
    // A large block, or the pool could not resize: a fresh block, then the copy.
    void* fresh = Allocate(size, alignment);
    if (!fresh)
        return nullptr;
    memcpy(fresh, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return fresh;
}

bool DynamicHeapAllocator::Contains(const void* block)
{
    // Off the main thread the mutex is taken even when locking is switched off.
    ConditionalLock lock(m_DHAMutex, m_UseLocking || !Thread::CurrentThreadIsMainThread());
    return FindPoolFromPtr(block, nullptr) || FindLarge(block, nullptr);
}

size_t DynamicHeapAllocator::GetPtrSize(const void* block) const
{
    return AllocationHeader::GetSize(block);
}

bool DynamicHeapAllocator::CheckIntegrity()
{
    Mutex::AutoLock lock(m_DHAMutex);
    // The heap check stands before `&& consistent` in the loop, so the remaining pools are still
    // checked after one has failed.
    bool consistent = true;
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->front; pool; pool = pool->next)
            consistent = tlsf_check_heap(pool->tlsf) == 0 && consistent;
    return consistent;
}

// The caller holds the mutex. Counts are added to the array, not reset.
void DynamicHeapAllocator::CountBlocks(int* counts, int bucketCount, bool used)
{
    // The TLSF walker is a plain function pointer and the lambda cannot capture, so its state
    // travels through the user pointer.
    struct Walk
    {
        int* counts;
        int bucketCount;
        bool used;
    } walk{counts, bucketCount, used};
    auto walker = [](void*, size_t size, int isUsed, void* user) {
        Walk* w = static_cast<Walk*>(user);
        if ((isUsed != 0) != w->used || size == 0)
            return;
        // The bucket is the floor of the base-2 logarithm: 100 bytes goes to bucket 6, for 64 to
        // 127. With 8 buckets, 4096 bytes would be bucket 12 and is counted in the last one, 7.
        int bucket = 63 - __builtin_clzll(size);
        if (bucket > w->bucketCount - 1)
            bucket = w->bucketCount - 1;
        ++w->counts[bucket];
    };
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->front; pool; pool = pool->next)
            tlsf_walk_heap(pool->tlsf, walker, &walk);
}

void DynamicHeapAllocator::GetFreeBlockCount(int* counts, int bucketCount)
{
    if (!counts || bucketCount <= 0)
        return;
    Mutex::AutoLock lock(m_DHAMutex);
    // Cleared here because CountBlocks only adds.
    memset(counts, 0, sizeof(int) * bucketCount);
    CountBlocks(counts, bucketCount, false);
}

void DynamicHeapAllocator::GetUsedBlockCount(int* counts, int bucketCount)
{
    if (!counts || bucketCount <= 0)
        return;
    Mutex::AutoLock lock(m_DHAMutex);
    CountBlocks(counts, bucketCount, true);
}

int DynamicHeapAllocator::GetPoolCount() const
{
    // Taken whatever the locking setting, since the walk must not meet a pool being linked or
    // released.
    Mutex::AutoLock lock(m_DHAMutex);
    int count = 0;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->front; pool; pool = pool->next)
            ++count;
    return count;
}

int DynamicHeapAllocator::GetLargeAllocationCount() const
{
    Mutex::AutoLock lock(m_DHAMutex);
    int count = 0;
    // Counts blocks with memory of their own by walking their list, so the cost grows with their
    // number.
    for (LargeAllocation* large = m_FirstLargeAllocation; large; large = large->next)
        ++count;
    return count;
}
