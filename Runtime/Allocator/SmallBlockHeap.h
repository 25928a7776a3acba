// Small blocks (up to 1 KiB, alignment up to 16) for the default and new/delete allocators: 64 KiB
// spans of equal slots, one size class per span, with a cache of free slots per thread so that
// the common allocation and release take no lock. A process-wide page map names the heap of every
// span without a lock, so ownership of any address is one lookup.
//
// Slot layout (16-byte header, then the block): [next free slot | live mark | size header]. The
// size header is the allocators' usual 32-bit word (AllocationHeader), 4 bytes before the block.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    static constexpr int kMaxHeaps = 64;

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
    // The common case (a free slot in this thread's cache) is inline.
    inline void* Allocate(size_t size);
    // The common case alone: a block from this thread's cache, or null when it has none of the
    // size (Allocate then finds one).
    [[gnu::always_inline]] inline void* AllocateCached(size_t size);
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
    static inline SmallBlockHeap* LiveOwner(const void* block, uint32_t& classIndex);
    // Releases a live block of this heap.
    inline void Deallocate(void* block, uint32_t classIndex);
    // The common release: `block` is the start of a live block of this heap and this thread has
    // a cache, and the block goes onto it. False, with nothing changed, in every other case (the
    // caller then takes the general path, which also tells a foreign block from a bad one).
    [[gnu::always_inline]] inline bool DeallocateCached(void* block);
    void Deallocate(void* block)
    {
        uint32_t classIndex;
        if (LiveOwner(block, classIndex) == this)
            Deallocate(block, classIndex);
    }
    // Who serves requests from this heap directly (the memory manager marks its own heaps).
    const void* GetOwner() const { return m_Owner.load(std::memory_order_relaxed); }
    void SetOwner(const void* owner) { m_Owner.store(owner, std::memory_order_relaxed); }
    // Bytes a block's slot can hold (at least its size).
    static size_t SlotCapacity(const void* block);

    // Counters of a counted heap (exact when no thread is allocating concurrently).
    size_t UsedBytes() const;
    size_t LiveBlocks() const;
    // 8 KiB windows that hold the start of a live block.
    size_t LiveWindows() const;

    struct Span;
    struct FreeSlot
    {
        FreeSlot* next;
    };
    struct ThreadCache
    {
        // Caches of different threads may lie side by side: the padding keeps their hot fields
        // off each other's cache lines.
        char before[64];
        struct Bin
        {
            FreeSlot* head;
            uint32_t count;
        };
        Bin bins[kClassCount];
        // Written by the owning thread only; read by others for the statistics.
        std::atomic<int64_t> used{0};
        std::atomic<int64_t> blocks{0};
        int64_t high = 0;
        int64_t published = 0;
        ThreadCache* next = nullptr;
        ThreadCache* previous = nullptr;
        char after[64];
    };

    // ---- Shared with the inline paths ----
    static constexpr uint32_t kLiveMark = 0x4c495645; // "LIVE"
    static constexpr size_t kSpanHeader = 64;
    static constexpr uint32_t kCacheLimit = 64; // slots a thread keeps per class before giving some back
    static constexpr unsigned kSpanShift = 16;
    static constexpr size_t kLeafEntries = size_t(1) << 16;
    // Page map: 64 KiB span → entry, two levels over the 48-bit address space. An entry is the
    // span's address with, in its low 16 bits, the span's size class (bits 0-6) and its heap's
    // index in the heap table plus one (bits 7-13; 0 when the heap has none), so that a release
    // learns everything from the entry and the block's own header.
    static inline uintptr_t* s_PageMapRoot[size_t(1) << 16] = {}; // indexed by address bits 32..47
    static inline SmallBlockHeap* s_Heaps[kMaxHeaps] = {};
    // A thread's cache of one heap, by the heap's slot in the table of heaps, with the heap's id:
    // ids are never reused, so a stale entry of a destroyed heap is recognised. One entry per heap
    // slot, and a last one that stays empty: heaps without a slot look there, so the inline paths
    // need no test of their own for them. (Two arrays of 8-byte entries: each is one scaled load.)
    static inline thread_local constinit uint64_t s_CacheIds[kMaxHeaps + 1] = {};
    static inline thread_local constinit ThreadCache* s_CachePointers[kMaxHeaps + 1] = {};
    // Exact division by a slot size for offsets below 64 KiB: 2^32 / size + 1, per size class.
    static constexpr uint32_t Reciprocal(size_t classIndex)
    {
        return classIndex ? static_cast<uint32_t>((uint64_t(1) << 32) / (classIndex * 16) + 1) : 0;
    }
    static const std::array<uint32_t, kClassCount> kReciprocals;

    static uintptr_t PageMapEntry(uintptr_t address)
    {
        if (address >> 48)
            return 0;
        uintptr_t* leaf = std::atomic_ref<uintptr_t*>(s_PageMapRoot[address >> 32]).load(std::memory_order_acquire);
        if (!leaf)
            return 0;
        return std::atomic_ref<uintptr_t>(leaf[(address >> kSpanShift) & (kLeafEntries - 1)]).load(std::memory_order_acquire);
    }
    static uint32_t GetLiveMark(const char* slot)
    {
        return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(const_cast<char*>(slot) + 8)).load(std::memory_order_relaxed);
    }
    static void SetLiveMark(char* slot, uint32_t mark)
    {
        std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(slot + 8)).store(mark, std::memory_order_relaxed);
    }
    static void WriteSizeHeader(char* slot, size_t size)
    {
        const uint32_t header = static_cast<uint32_t>(size << 1);
        std::memcpy(slot + 12, &header, 4);
    }
    static size_t ReadSize(const char* slot)
    {
        uint32_t header;
        std::memcpy(&header, slot + 12, 4);
        return header >> 1;
    }

private:
    [[gnu::always_inline]] inline void ReleaseToCache(ThreadCache* cache, char* slot, uint32_t classIndex);
    struct SizeClass
    {
        FreeSlot* free = nullptr;
        uint32_t freeCount = 0;
        Span* carving = nullptr;
    };

    // The paths that take the heap's lock or make a cache; never inlined, so the inline paths
    // stay leaves that save no registers.
    [[gnu::noinline]] void* AllocateSlow(size_t size);
    [[gnu::noinline]] void DeallocateSlow(void* block, uint32_t classIndex);
    ThreadCache* CacheOfThisThread();
    ThreadCache* MakeCache();
    FreeSlot* Refill(ThreadCache* cache, size_t classIndex);
    [[gnu::noinline]] void Flush(ThreadCache* cache, size_t classIndex, uint32_t keep);
    // Up to `count` free slots of the class onto `head`; returns how many. Under m_Mutex.
    uint32_t TakeLocked(size_t classIndex, uint32_t count, FreeSlot*& head);
    void ReleaseCache(ThreadCache* cache);
    [[gnu::noinline]] void NotePeak(ThreadCache* cache, int64_t local);
    void AddRetired(int64_t bytes, int64_t blocks);
    int64_t CachedUsed() const;
    // This thread's cache when it already has one, else null. (An entry with this heap's id
    // always has a cache: both are set together and cleared together.)
    ThreadCache* ExistingCache() const
    {
        return s_CacheIds[m_CacheSlot] == m_Id ? s_CachePointers[m_CacheSlot] : nullptr;
    }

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
    std::atomic<const void*> m_Owner{nullptr};
    int m_Slot = -1;   // index in the heap table, -1 when the table was full
    uint32_t m_CacheSlot = kMaxHeaps; // m_Slot, or the always-empty last cache entry
    // The heap bits (7-13) its spans' page-map entries carry; an impossible value without a slot.
    uintptr_t m_EntryTag = ~uintptr_t(0);
    uint64_t m_Id = 0; // never reused, so a stale per-thread entry is recognised
};

inline void* SmallBlockHeap::Allocate(size_t size)
{
    if (void* block = AllocateCached(size))
        return block;
    return AllocateSlow(size);
}

inline void* SmallBlockHeap::AllocateCached(size_t size)
{
    if (s_CacheIds[m_CacheSlot] == m_Id)
    {
        ThreadCache* cache = s_CachePointers[m_CacheSlot];
        ThreadCache::Bin& bin = cache->bins[(size + kBlockHeader + 15) >> 4];
        if (FreeSlot* free = bin.head)
        {
            bin.head = free->next;
            --bin.count;
            char* slot = reinterpret_cast<char*>(free);
            WriteSizeHeader(slot, size);
            SetLiveMark(slot, kLiveMark);
            if (m_Counted)
            {
                const int64_t used = cache->used.load(std::memory_order_relaxed) + static_cast<int64_t>(size);
                cache->used.store(used, std::memory_order_relaxed);
                cache->blocks.store(cache->blocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
                if (used > cache->high)
                    NotePeak(cache, used);
            }
            return slot + kBlockHeader;
        }
    }
    return nullptr;
}

inline SmallBlockHeap* SmallBlockHeap::LiveOwner(const void* block, uint32_t& classIndex)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    const uintptr_t entry = PageMapEntry(address);
    if (!entry)
        return nullptr;
    const uintptr_t first = (entry & ~uintptr_t(0xffff)) + kSpanHeader + kBlockHeader;
    if (address < first)
        return nullptr;
    classIndex = static_cast<uint32_t>(entry & 0x7f);
    // Slots past the carved ones were never handed out and carry no mark (spans come zeroed).
    const uint64_t offset = address - first;
    const uint64_t index = (offset * kReciprocals[classIndex]) >> 32;
    if (index * classIndex * 16 != offset || GetLiveMark(static_cast<const char*>(block) - kBlockHeader) != kLiveMark)
        return nullptr;
    const uintptr_t heapSlot = (entry >> 7) & 0x7f;
    if (heapSlot)
        return std::atomic_ref<SmallBlockHeap*>(s_Heaps[heapSlot - 1]).load(std::memory_order_relaxed);
    return *reinterpret_cast<SmallBlockHeap* const*>(entry & ~uintptr_t(0xffff)); // the span's heap
}

inline bool SmallBlockHeap::DeallocateCached(void* block)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    uintptr_t* leaf = std::atomic_ref<uintptr_t*>(s_PageMapRoot[(address >> 32) & 0xffff]).load(std::memory_order_acquire);
    if (!leaf)
        return false;
    const uintptr_t entry = std::atomic_ref<uintptr_t>(leaf[(address >> kSpanShift) & (kLeafEntries - 1)]).load(std::memory_order_acquire);
    // One test for three things: the entry is this heap's span (tag) and it is the span of this
    // very address (no address beyond 48 bits aliases it; an empty entry never matches).
    if (((entry ^ (address & ~uintptr_t(0xffff))) & ~uintptr_t(0x7f)) != m_EntryTag)
        return false;
    // An address in the span header wraps `offset` past 2^64 - 80, which no slot offset (below
    // 2^43 whatever the quotient) equals: the slot-start test rejects it without a test of its own.
    const uintptr_t first = (entry & ~uintptr_t(0xffff)) + kSpanHeader + kBlockHeader;
    const uint32_t classIndex = static_cast<uint32_t>(entry & 0x7f);
    const uint64_t offset = address - first;
    const uint64_t index = (offset * kReciprocals[classIndex]) >> 32;
    char* slot = static_cast<char*>(block) - kBlockHeader;
    if (index * classIndex * 16 != offset || GetLiveMark(slot) != kLiveMark)
        return false;
    if (s_CacheIds[m_CacheSlot] != m_Id)
        return false;
    ThreadCache* cache = s_CachePointers[m_CacheSlot];
    ReleaseToCache(cache, slot, classIndex);
    return true;
}

// A released slot joins this thread's free list of its class: counters, live mark, push, and a flush of half
// the list once it holds more than the cache keeps.
inline void SmallBlockHeap::ReleaseToCache(ThreadCache* cache, char* slot, uint32_t classIndex)
{
    if (m_Counted)
    {
        const int64_t size = static_cast<int64_t>(ReadSize(slot));
        cache->used.store(cache->used.load(std::memory_order_relaxed) - size, std::memory_order_relaxed);
        cache->blocks.store(cache->blocks.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    }
    SetLiveMark(slot, 0);
    FreeSlot* free = reinterpret_cast<FreeSlot*>(slot);
    ThreadCache::Bin& bin = cache->bins[classIndex];
    free->next = bin.head;
    bin.head = free;
    if (++bin.count > kCacheLimit)
        Flush(cache, classIndex, kCacheLimit / 2);
}

inline void SmallBlockHeap::Deallocate(void* block, uint32_t classIndex)
{
    ThreadCache* cache = ExistingCache();
    if (!cache)
    {
        DeallocateSlow(block, classIndex);
        return;
    }
    char* slot = static_cast<char*>(block) - kBlockHeader;
    ReleaseToCache(cache, slot, classIndex);
}
