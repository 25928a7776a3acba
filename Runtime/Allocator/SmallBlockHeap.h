// Small blocks (up to 1 KiB, alignment up to 16) for the default and new/delete allocators: 64 KiB
// spans of equal slots, one size class per span, with a cache of free slots per thread so that
// the common allocation and release take no lock. Each span belongs to the thread cache that took
// it: slots a cache gives back return to their own span, and a cache refills from its own spans
// first, so blocks of different threads do not share cache lines. A span of a thread that ended
// is taken over whole by the next cache that needs one of its class. Every span of every heap lies in one address
// range reserved once for the process, aligned to the span size, so ownership of any address is a
// range compare and a read of the span header found by masking the address. The header lies in
// one of sixteen lines at the span's start, by the span's place in the range: headers of spans
// side by side then fall in different sets of the processor's caches (at the same offset of every
// span they would all compete for one set, and every release reads one).
//
// Slot layout (16-byte header, then the block): [live mark, or the next free slot | unused | size
// header]. The mark is a value no slot address can take (nor null), so pushing a released slot
// onto a free list clears it. A thread cache's lists link blocks (a slot's block, 16 bytes past its
// start), so that neither end of the inline paths converts between the two; the heap's own lists
// link slots. The size header is the allocators' usual 32-bit word (AllocationHeader), 4 bytes before
// the block.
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
    [[gnu::always_inline]] void* AllocateCached(size_t size)
    {
        return AllocateCachedAt(m_CacheSlot, size, [] { return static_cast<void*>(nullptr); });
    }
    // The same by the heap's cache entry (CacheEntry), for callers that keep the entry instead of
    // the heap; without a cached block it returns what `miss()` does, so that every way out of the
    // caller's inline path can be a jump.
    template <typename Miss>
    [[gnu::always_inline]] static inline void* AllocateCachedAt(uint32_t cacheEntry, size_t size, Miss miss);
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
    [[gnu::always_inline]] bool DeallocateCached(void* block) { return DeallocateCachedAt(m_CacheSlot, block); }
    // The same by the heap's cache entry.
    [[gnu::always_inline]] static inline bool DeallocateCachedAt(uint32_t cacheEntry, void* block);
    // This heap's entry in every thread's table of caches; 0 (an entry that stays empty) when the
    // heap has none. Fixed for the heap's life.
    uint32_t CacheEntry() const { return m_CacheSlot; }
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

    struct FreeSlot
    {
        FreeSlot* next;
    };
    struct ThreadCache;
    // The header of every span, in one of the lines at its start (SpanAt). A block's slot is found
    // from its address alone: the span by masking, the slot start by an exact divisibility test of
    // the offset.
    struct Span
    {
        std::atomic<SmallBlockHeap*> heap; // null while the span is free or after its heap is gone
        // Under its class's lock (SizeClass): the span's slots on its pool, and whether it is on a
        // list of spans to take slots from (see OfferSpan).
        uint16_t pooledCount;
        uint16_t listed;
        uint32_t slotSize;
        // ceil(2^64 / slotSize): an offset below 2^32 is a multiple of the slot size exactly when
        // its product with this, modulo 2^64, is below it (n = q * size + r gives q * e + r * this,
        // with e = size * this - 2^64 below size: below this when r is 0, and at least this, and
        // below 2^64, when it is not).
        uint64_t divisor;
        uint32_t slotCount;
        std::atomic<uint32_t> carved; // slots handed out at least once since the span (re)started, from the front
        Span* nextInHeap; // the next span of the class in its heap
        // The rest is the heap's pool, under the class's lock: the cache the span belongs to (null
        // once that cache's thread ended), and the span's free slots that no cache holds. Once
        // every slot handed out is back on the pool, the span starts over from its first slot.
        ThreadCache* owner;
        union
        {
            Span* nextFree;   // the process's list of spans without a heap
            Span* nextPooled; // while a heap's: its owner's (or the heap's) list of spans with slots to give
        };
        FreeSlot* pooled;

        char* Slots() { return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(this) & ~(kSpanSize - 1)) + kSpanHeader; }
    };
    static constexpr uint32_t kCacheLimit = 64; // slots a thread keeps per class before giving some back
    struct ThreadCache
    {
        ThreadCache() = default;
        // The empty cache (s_NoCache), which names itself as its spans' heap.
        struct Empty
        {
        };
        constexpr explicit ThreadCache(Empty) : spanHeap(this) {}

        // Caches of different threads may lie side by side: the padding keeps their hot fields
        // off each other's cache lines.
        char before[64] = {};
        // What the headers of this cache's spans name: its heap (the empty cache names itself,
        // which no span header does, so that every release through it fails the heap test).
        const void* spanHeap = nullptr;
        // The counters, written by the owning thread only and read by others for the statistics.
        // `high` is the most bytes this cache has seen in use (an uncounted heap's starts out of
        // reach, so it never looks for a peak), `headroom` that less the bytes in use now: an
        // allocation finds a new peak when its subtraction goes below zero. Both count in units of
        // the size header (two a byte), so that a release adds its block's header word as it is.
        std::atomic<int64_t> headroom{0};
        std::atomic<int64_t> high{0};
        struct Bin
        {
            char* head = nullptr; // the first free block
            // Releases left before the list holds more than the cache keeps (kCacheLimit + 1 less
            // the slots on it), so that a release tests the result of its own decrement. Written
            // by the owning thread only; read by others for the statistics.
            uint32_t room = kCacheLimit + 1;
            uint32_t unused = 0;
        };
        // A class's bin lies at its slot size in bytes from the start of the table.
        Bin bins[kClassCount];
        int64_t published = 0;
        SmallBlockHeap* heap = nullptr;
        ThreadCache* next = nullptr;
        ThreadCache* previous = nullptr;
        // Per class, under that class's lock: the spans of this cache with slots to give.
        Span* withPooled[kClassCount] = {};
        char after[64] = {};
    };
    static_assert(sizeof(ThreadCache::Bin) == 16, "a bin sits at its class's slot size from the table's start");

    // ---- Shared with the inline paths ----
    // A kernel-half address, never a slot's, and a sign-extended 32-bit immediate in the compare.
    static constexpr uint64_t kLiveMark = 0xffffffff8c495645;
    // The bytes in front of a span's first slot: the header's sixteen places, a line each, and a
    // line more, so that the wrap of the span's very start in the slot-start test is no slot
    // size's multiple (IsSlotStartIfMarked).
    static constexpr size_t kHeaderPlaces = 16;
    static constexpr size_t kSpanHeader = kHeaderPlaces * 64 + 64;
    static constexpr size_t kFirstBlock = kSpanHeader + kBlockHeader; // offset of a span's first block
    // The reserved range of every span: its start, and its length (0 when the system refused it).
    // Reserved during static initialisation, while the process has one thread, and never changed
    // after, so it is read without synchronisation; a line of its own, as every release reads it.
    struct alignas(64) Range
    {
        uintptr_t start;
        uintptr_t length;
    };
    static inline constinit Range s_Range{0, 0};
    static inline SmallBlockHeap* s_Heaps[kMaxHeaps] = {};
    // A thread's cache of each heap, the heap in slot i of the table of heaps at entry i + 1; a
    // heap that goes empties its entry in every thread's table. An empty entry holds the empty
    // cache (s_NoCache: no free block, no span), never null, so the inline paths test only what
    // they test anyway (a free block, the span header's heap). Entry 0 stays empty: heaps without
    // a slot look there.
    static thread_local std::array<ThreadCache*, kMaxHeaps + 1> s_CachePointers;
    static ThreadCache s_NoCache;
    static ThreadCache* CacheAt(uint32_t entry) { return s_CachePointers[entry]; }
    static bool IsCache(const ThreadCache* cache) { return cache != &s_NoCache; }

    // Whether `address` lies in the reserved range. The range is readable throughout (spans not
    // yet in use read as zero), so the header of its span (SpanAt) may be read at once.
    static bool InRange(uintptr_t address) { return address - s_Range.start < s_Range.length; }
    // The header of the span holding `address`: at the span's start, in the line its place in the
    // range names (the range starts at a multiple of the span size).
    static Span* SpanAt(uintptr_t address)
    {
        const uintptr_t place = ((address - s_Range.start) >> 10) & ((kHeaderPlaces - 1) << 6);
        return reinterpret_cast<Span*>((address & ~(kSpanSize - 1)) + place);
    }
    static_assert(kSpanSize == 1 << 16, "the header's place is bits 16 to 19 of the offset in the range, as a line offset");
    static_assert(kSpanSize / 16 <= UINT16_MAX, "a span's pooled count fits its 16 bits");
    static Span* SpanOf(uintptr_t address) { return InRange(address) ? SpanAt(address) : nullptr; }
    // With a live mark in front (GetLiveMark), whether `address` is the start of a live slot's
    // block in `span` (a span of a heap): its offset from the first block, modulo the span size,
    // a multiple of the slot size. Slots past the last whole one hold no mark, as the span's bytes
    // past its slots stay zero. An address before the first block wraps to the span's end, where
    // only 16-byte steps of the lines in front of the slots can pass (16 * 4027, the wrap of the
    // span's very start, is no slot size, 4027 being prime); the words in front of those are zero
    // or the header's heap, divisor and list links: never the mark, a kernel-half address.
    static bool IsSlotStartIfMarked(const Span* span, uintptr_t address)
    {
        uint64_t offset = (address - kFirstBlock) & (kSpanSize - 1); // below 2^16, where the test is exact
#if defined(__x86_64__) && !defined(VELTO_SANITIZER_BUILD)
        // Both uses of the divisor as memory operands: one load instruction less.
        bool below;
        asm("imulq %2, %0\n\tcmpq %2, %0" : "+r"(offset), "=@ccb"(below) : "m"(span->divisor));
        return below;
#else
        const uint64_t divisor = span->divisor;
        return offset * divisor < divisor;
#endif
    }
    static uint64_t GetLiveMark(const char* slot)
    {
        return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(const_cast<char*>(slot))).load(std::memory_order_relaxed);
    }
    static void SetLiveMark(char* slot)
    {
        std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(slot)).store(kLiveMark, std::memory_order_relaxed);
    }
    // Links a slot into a free list; this also clears its live mark.
    static void SetNext(char* slot, FreeSlot* next)
    {
        std::atomic_ref<FreeSlot*>(reinterpret_cast<FreeSlot*>(slot)->next).store(next, std::memory_order_relaxed);
    }
    // The same for a cache's lists, which link blocks.
    static void SetNextBlock(char* slot, char* nextBlock)
    {
        std::atomic_ref<char*>(*reinterpret_cast<char**>(slot)).store(nextBlock, std::memory_order_relaxed);
    }
    static char* GetNextBlock(const char* block)
    {
        return *reinterpret_cast<char* const*>(block - kBlockHeader);
    }
    // Whether `slot` carries the live mark.
    [[gnu::always_inline]] static bool IsMarked(const char* slot)
    {
#if defined(__x86_64__) && !defined(VELTO_SANITIZER_BUILD)
        // One compare with memory (a relaxed atomic load stays a separate instruction).
        bool marked;
        asm("cmpq %2, %1" : "=@ccz"(marked) : "m"(*reinterpret_cast<const uint64_t*>(slot)), "e"(static_cast<int64_t>(kLiveMark)));
        return marked;
#else
        return GetLiveMark(slot) == kLiveMark;
#endif
    }
    // A size in the counters' units: the size header's word of a small block of that size.
    static int64_t CounterUnits(size_t size) { return static_cast<int64_t>(size) * 2; }
    static void WriteSizeHeader(char* slot, size_t size) { WriteSizeHeaderWord(slot, static_cast<uint32_t>(CounterUnits(size))); }
    static void WriteSizeHeaderWord(char* slot, uint32_t header) { std::memcpy(slot + 12, &header, 4); }
    static size_t ReadSize(const char* slot) { return ReadSizeHeader(slot) >> 1; }
    static uint32_t ReadSizeHeader(const char* slot)
    {
        uint32_t header;
        std::memcpy(&header, slot + 12, 4);
        return header;
    }

    static ThreadCache::Bin& BinOf(ThreadCache* cache, size_t slotSize)
    {
        return *reinterpret_cast<ThreadCache::Bin*>(reinterpret_cast<char*>(cache->bins) + slotSize);
    }
    static uint32_t GetRoom(const ThreadCache::Bin& bin)
    {
        return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(bin.room)).load(std::memory_order_relaxed);
    }
    static void SetRoom(ThreadCache::Bin& bin, uint32_t room)
    {
        std::atomic_ref<uint32_t>(bin.room).store(room, std::memory_order_relaxed);
    }
    // Slots on a bin's list.
    static uint32_t GetCount(const ThreadCache::Bin& bin) { return kCacheLimit + 1 - GetRoom(bin); }
    static void SetCount(ThreadCache::Bin& bin, uint32_t count) { SetRoom(bin, kCacheLimit + 1 - count); }
    // Bytes in use through a cache (negative when it released more than it took).
    static int64_t UsedOf(const ThreadCache* cache) { return UsedUnitsOf(cache) / 2; }
    static int64_t UsedUnitsOf(const ThreadCache* cache)
    {
        return cache->high.load(std::memory_order_relaxed) - cache->headroom.load(std::memory_order_relaxed);
    }
    static constexpr int64_t kUncountedHigh = INT64_MAX / 4;

    // Single-writer read-modify-writes of a cache's fields: other threads only read them, so on
    // x86-64 each is one unlocked instruction whose flags give the test (the portable form, also
    // used where a sanitizer must see the accesses, is a relaxed load and store).
    // Decrements a bin's room; whether it reached zero.
    [[gnu::always_inline]] static bool DecrementRoom(ThreadCache::Bin& bin)
    {
#if defined(__x86_64__) && !defined(VELTO_SANITIZER_BUILD)
        bool zero;
        asm("decl %0" : "+m"(bin.room), "=@ccz"(zero));
        return zero;
#else
        const uint32_t room = GetRoom(bin) - 1;
        SetRoom(bin, room);
        return room == 0;
#endif
    }
    // Takes `size` (in the counters' units) off a cache's headroom; whether it went below zero
    // (a new peak).
    [[gnu::always_inline]] static bool TakeHeadroom(ThreadCache* cache, int64_t size)
    {
#if defined(__x86_64__) && !defined(VELTO_SANITIZER_BUILD)
        bool below;
        asm("subq %2, %0" : "+m"(*reinterpret_cast<int64_t*>(&cache->headroom)), "=@ccl"(below) : "r"(size));
        return below;
#else
        const int64_t headroom = cache->headroom.load(std::memory_order_relaxed) - size;
        cache->headroom.store(headroom, std::memory_order_relaxed);
        return headroom < 0;
#endif
    }

private:
    [[gnu::always_inline]] static inline void ReleaseToCache(ThreadCache* cache, char* block, size_t slotSize);
    // A class's pool has a lock of its own: threads that refill or flush bins of different
    // classes at once (as when every thread fills or empties its blocks) do not wait on each other.
    // A line each, so that the locks do not share one.
    struct alignas(64) SizeClass
    {
        std::mutex mutex;
        // Under `mutex`: the class's spans in this heap, the spans without an owner that have
        // pooled slots or slots never handed out, the slots of all its spans handed out at least
        // once, and the pooled ones; and the spans' pools and their owners' lists of the class.
        Span* spans = nullptr;
        Span* orphans = nullptr;
        uint32_t carved = 0; // a slot takes 32 bytes at least, so the range holds fewer than 2^32
        uint32_t freeCount = 0;
    };
    static_assert(sizeof(SizeClass) == 64, "a class's pool is one line");

    // The paths that take a class's lock or make a cache; never inlined, so the inline paths
    // stay leaves that save no registers.
    [[gnu::noinline]] void* AllocateSlow(size_t size);
    [[gnu::noinline]] void DeallocateSlow(void* block, uint32_t classIndex);
    ThreadCache* CacheOfThisThread();
    ThreadCache* MakeCache();
    // A free block of the class for `cache` (its bin empty), the rest of a batch onto its bin.
    char* Refill(ThreadCache* cache, size_t classIndex);
    // noexcept, as the releases that call them are: a call in tail position stays a jump.
    [[gnu::noinline]] void Flush(ThreadCache* cache, size_t classIndex, uint32_t keep) noexcept;
    // The pool, under the class's lock. Up to `count` free slots of the class onto `head`, for
    // `cache` (from its own spans, then a span without owner, then a new span), or for a thread
    // without a cache (null: spans without owner); returns how many. `head` links blocks, as a
    // cache's lists do.
    uint32_t TakeLocked(ThreadCache* cache, size_t classIndex, uint32_t count, char*& head);
    // A free slot back to its span's pool.
    void PoolSlot(char* slot, size_t classIndex);
    // Lists `span` where its slots are offered: its owner's list, or the heap's orphans.
    void OfferSpan(Span* span);
    // Whether `span` has pooled slots or slots never handed out.
    static bool HasSlotsToGive(const Span* span);
    Span* NewSpan(size_t classIndex, ThreadCache* owner);
    void ReleaseCache(ThreadCache* cache);
    // A new peak of a heap's bytes in use (`cache` null: of a thread without a cache).
    [[gnu::noinline]] void NotePeak(ThreadCache* cache);
    // NotePeak of the cache's heap after its headroom went below zero, then `block`: the inline
    // path hands over to it as its last step.
    [[gnu::noinline]] static void* NotePeakOf(ThreadCache* cache, void* block) noexcept;
    int64_t CachedUsed() const;

    friend struct CacheReaper;

    mutable SizeClass m_Classes[kClassCount];
    // The list of caches, and the used bytes summed over it.
    mutable std::mutex m_CacheMutex;
    ThreadCache* m_Caches = nullptr;
    std::atomic<int> m_CacheCount{0};
    std::atomic<int64_t> m_RetiredUsed{0}; // used bytes of released caches and of uncached calls
    const bool m_Counted;
    std::atomic<size_t>* m_Peak;
    const std::atomic<size_t>* m_ExternalUsed;
    std::atomic<const void*> m_Owner{nullptr};
    int m_Slot = -1;   // index in the heap table, -1 when the table was full
    uint32_t m_CacheSlot = 0; // m_Slot + 1, or the always-empty entry 0
};

inline void* SmallBlockHeap::Allocate(size_t size)
{
    if (void* block = AllocateCached(size))
        return block;
    return AllocateSlow(size);
}

template <typename Miss>
inline void* SmallBlockHeap::AllocateCachedAt(uint32_t cacheEntry, size_t size, Miss miss)
{
    // The empty cache's bins hold nothing.
    ThreadCache* cache = CacheAt(cacheEntry);
    ThreadCache::Bin& bin = BinOf(cache, (size + kBlockHeader + 15) & ~size_t(15));
    if (char* block = bin.head)
    {
        char* slot = block - kBlockHeader;
        bin.head = GetNextBlock(block);
        SetRoom(bin, GetRoom(bin) + 1);
        SetLiveMark(slot);
        // One register for the header word and the counters' units.
        const int64_t units = CounterUnits(size);
        WriteSizeHeaderWord(slot, static_cast<uint32_t>(units));
        if (TakeHeadroom(cache, units)) [[unlikely]]
            return NotePeakOf(cache, block);
        return block;
    }
    return miss();
}

inline SmallBlockHeap* SmallBlockHeap::LiveOwner(const void* block, uint32_t& classIndex)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    const Span* span = SpanOf(address);
    if (!span)
        return nullptr;
    SmallBlockHeap* heap = span->heap.load(std::memory_order_acquire);
    if (!heap || !IsSlotStartIfMarked(span, address) || GetLiveMark(static_cast<const char*>(block) - kBlockHeader) != kLiveMark)
        return nullptr;
    classIndex = span->slotSize >> 4;
    return heap;
}

inline bool SmallBlockHeap::DeallocateCachedAt(uint32_t cacheEntry, void* block)
{
    // The empty cache names no span's heap.
    ThreadCache* cache = CacheAt(cacheEntry);
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if (!InRange(address)) [[unlikely]]
        return false;
    const Span* span = SpanAt(address);
    if (span->heap.load(std::memory_order_acquire) != cache->spanHeap || !IsSlotStartIfMarked(span, address)) [[unlikely]]
        return false;
    if (!IsMarked(static_cast<char*>(block) - kBlockHeader)) [[unlikely]]
        return false;
    ReleaseToCache(cache, static_cast<char*>(block), span->slotSize);
    return true;
}

// A released slot joins this thread's free list of its class: counters, push (which clears the
// live mark), and a flush of half the list once it holds more than the cache keeps.
inline void SmallBlockHeap::ReleaseToCache(ThreadCache* cache, char* block, size_t slotSize)
{
    char* slot = block - kBlockHeader;
    // A small block's header word is its size in the counters' units (no pad flag).
    const int64_t units = ReadSizeHeader(slot);
    cache->headroom.store(cache->headroom.load(std::memory_order_relaxed) + units, std::memory_order_relaxed);
    ThreadCache::Bin& bin = BinOf(cache, slotSize);
    SetNextBlock(slot, bin.head);
    bin.head = block;
    if (DecrementRoom(bin)) [[unlikely]]
        cache->heap->Flush(cache, slotSize >> 4, kCacheLimit / 2);
}

inline void SmallBlockHeap::Deallocate(void* block, uint32_t classIndex)
{
    ThreadCache* cache = CacheAt(m_CacheSlot);
    if (!IsCache(cache))
    {
        DeallocateSlow(block, classIndex);
        return;
    }
    ReleaseToCache(cache, static_cast<char*>(block), size_t(classIndex) * 16);
}

inline constinit SmallBlockHeap::ThreadCache SmallBlockHeap::s_NoCache{ThreadCache::Empty{}};
// Every entry starts empty.
inline thread_local constinit std::array<SmallBlockHeap::ThreadCache*, SmallBlockHeap::kMaxHeaps + 1> SmallBlockHeap::s_CachePointers = [] {
    std::array<ThreadCache*, kMaxHeaps + 1> table{};
    for (ThreadCache*& entry : table)
        entry = &s_NoCache;
    return table;
}();
