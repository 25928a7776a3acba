// Small blocks (up to 1 KiB, alignment up to 16) for the default and new/delete allocators: 64 KiB
// spans of equal slots, one size class per span, with a cache of free slots per thread so that
// the common allocation and release take no lock. A process-wide page map names the heap of every
// span without a lock, so ownership of any address is one lookup.
//
// Slot layout (16-byte header, then the block): [next free slot | live mark | size header]. The
// size header is the allocators' usual 32-bit word (AllocationHeader), 4 bytes before the block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class SmallBlockHeap
{
public:
    static constexpr size_t kSpanSize = size_t(64) << 10;
    static constexpr size_t kBlockHeader = 16;
    static constexpr size_t kMaxSize = 1024;
    static constexpr size_t kClassCount = (kMaxSize + kBlockHeader) / 16 + 1;
    // Bytes of bookkeeping a live-block table of the old kind spent per 8 KiB window of blocks;
    // the heap reports the same figure so the statistics keep their meaning.
    static constexpr size_t kWindowShift = 13;

    // `counted`: keep usage counters (used bytes, live blocks, peak) for the owner to report.
    // `peak` and `externalUsed` are the owner's peak counter and its other used bytes.
    SmallBlockHeap(bool counted, std::atomic<size_t>* peak, const std::atomic<size_t>* externalUsed);
    // Spans without live blocks go back for reuse; spans with live blocks stay with their holders
    // and stop being known as this heap's.
    ~SmallBlockHeap();
    SmallBlockHeap(const SmallBlockHeap&) = delete;
    SmallBlockHeap& operator=(const SmallBlockHeap&) = delete;

    static bool Serves(size_t size, size_t alignment) { return size <= kMaxSize && alignment <= 16; }
    // A block of `size` bytes (at most kMaxSize), 16-byte aligned; null when no memory is left.
    void* Allocate(size_t size);
    // The heap whose span holds `address` (any address, also inside a block), or null. Lock-free.
    static SmallBlockHeap* HeapOf(const void* address);
    // Whether `block` is the start of a live block of this heap.
    bool IsLive(const void* block) const
    {
        uint32_t classIndex;
        return LiveOwner(block, classIndex) == this;
    }
    // The heap of which `block` is the start of a live block, or null: one lock-free lookup,
    // which also gives the block's size class for Deallocate.
    static SmallBlockHeap* LiveOwner(const void* block, uint32_t& classIndex);
    // Releases a live block of this heap.
    void Deallocate(void* block, uint32_t classIndex);
    void Deallocate(void* block)
    {
        uint32_t classIndex;
        if (LiveOwner(block, classIndex) == this)
            Deallocate(block, classIndex);
    }
    // Bytes a block's slot can hold (at least its size).
    static size_t SlotCapacity(const void* block);

    // Counters of a counted heap (exact when no thread is allocating concurrently).
    size_t UsedBytes() const;
    size_t LiveBlocks() const;
    // 8 KiB windows that hold the start of a live block.
    size_t LiveWindows() const;

    struct Span;
    struct ThreadCache;

private:
    struct FreeSlot
    {
        FreeSlot* next;
    };
    struct SizeClass
    {
        FreeSlot* free = nullptr;
        uint32_t freeCount = 0;
        Span* carving = nullptr;
    };

    ThreadCache* CacheOfThisThread();
    ThreadCache* MakeCache();
    FreeSlot* Refill(ThreadCache* cache, size_t classIndex);
    void Flush(ThreadCache* cache, size_t classIndex, uint32_t keep);
    // Up to `count` free slots of the class onto `head`; returns how many. Under m_Mutex.
    uint32_t TakeLocked(size_t classIndex, uint32_t count, FreeSlot*& head);
    void ReleaseCache(ThreadCache* cache);
    void NotePeak(ThreadCache* cache, int64_t local);
    void AddRetired(int64_t bytes, int64_t blocks);
    int64_t CachedUsed() const;

    friend struct CacheReaper;

    mutable std::mutex m_Mutex;
    SizeClass m_Classes[kClassCount];
    Span* m_Spans = nullptr;
    ThreadCache* m_Caches = nullptr;
    std::atomic<int> m_CacheCount{0};
    std::atomic<int64_t> m_RetiredUsed{0};   // counters of released caches and of uncached calls
    std::atomic<int64_t> m_RetiredBlocks{0};
    const bool m_Counted;
    std::atomic<size_t>* m_Peak;
    const std::atomic<size_t>* m_ExternalUsed;
    int m_Slot = -1;   // index in the per-thread cache table, -1 when the table was full
    uint64_t m_Id = 0; // never reused, so a stale per-thread entry is recognised
};
