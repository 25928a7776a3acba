// Size-class spans in the process's reserved range, per-thread slot caches and their counters.
#include "Runtime/Allocator/SmallBlockHeap.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
using Span = SmallBlockHeap::Span;

constexpr size_t kSpanSize = SmallBlockHeap::kSpanSize;
constexpr size_t kSpansPerChunk = 16; // spans made writable at a time
constexpr uint32_t kBatch = 32;       // slots moved between a thread cache and its heap at a time
constexpr int64_t kPublishStep = 64 << 10;
constexpr int kMaxHeaps = SmallBlockHeap::kMaxHeaps;
constexpr uint64_t kLiveMark = SmallBlockHeap::kLiveMark;
constexpr size_t kSpanHeader = SmallBlockHeap::kSpanHeader;
constexpr size_t kClassCount = SmallBlockHeap::kClassCount;
// The range asked for first, and the least taken when the system refuses larger ones.
constexpr uintptr_t kLargestRange = uintptr_t(64) << 30;
constexpr uintptr_t kSmallestRange = uintptr_t(256) << 20;

static_assert(sizeof(Span) == 64, "a span header is one line");
static_assert(SmallBlockHeap::kHeaderPlaces * sizeof(Span) < kSpanHeader);
static_assert((kSpanSize - SmallBlockHeap::kFirstBlock) / 16 == 4027 && (kSpanSize - SmallBlockHeap::kFirstBlock) % 16 == 0,
              "the wrap of a span's start is 16 times a prime above every slot size / 16");
static_assert(offsetof(Span, nextFree) != offsetof(Span, heap), "a free span's link must not read as a heap");

// ---- Spans: one reserved range, made writable a chunk at a time; empty spans are kept for reuse ----
std::mutex g_SpanMutex;
Span* g_FreeSpans = nullptr;
uintptr_t g_Committed = 0; // bytes of the range writable, from its start

// Reserves the range readable (reading costs no memory: untouched pages read as zero), so that an
// ownership test may read any span header in it. Tried once: during static initialisation, by the
// first span taken or by the initialiser below, whichever comes first.
bool g_ReserveTried = false;
bool ReserveRange()
{
    if (g_ReserveTried)
        return SmallBlockHeap::s_Range.length != 0;
    g_ReserveTried = true;
    for (uintptr_t length = kLargestRange; length >= kSmallestRange; length /= 2)
    {
        void* memory = mmap(nullptr, length + kSpanSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED)
            continue;
        const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
        const uintptr_t aligned = (start + kSpanSize - 1) & ~(kSpanSize - 1);
        if (aligned > start)
            munmap(memory, aligned - start);
        const uintptr_t end = start + length + kSpanSize;
        if (end > aligned + length)
            munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
        SmallBlockHeap::s_Range.start = aligned;
        SmallBlockHeap::s_Range.length = length;
        return true;
    }
    return false;
}

// Before main, while the process has one thread: the inline paths then read the range without
// synchronisation. Reserving costs address space only.
[[maybe_unused]] const bool g_RangeReserved = [] {
    std::lock_guard<std::mutex> lock(g_SpanMutex);
    return ReserveRange();
}();

Span* TakeSpan()
{
    std::lock_guard<std::mutex> lock(g_SpanMutex);
    if (!g_FreeSpans)
    {
        if (!ReserveRange())
            return nullptr;
        const uintptr_t start = SmallBlockHeap::s_Range.start;
        const uintptr_t length = SmallBlockHeap::s_Range.length;
        const size_t bytes = kSpansPerChunk * kSpanSize;
        if (length - g_Committed < bytes)
            return nullptr;
        void* chunk = reinterpret_cast<void*>(start + g_Committed);
        if (mprotect(chunk, bytes, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        g_Committed += bytes;
        for (size_t i = kSpansPerChunk; i-- > 0;)
        {
            Span* span = SmallBlockHeap::SpanAt(reinterpret_cast<uintptr_t>(chunk) + i * kSpanSize);
            span->nextFree = g_FreeSpans;
            g_FreeSpans = span;
        }
    }
    Span* span = g_FreeSpans;
    g_FreeSpans = span->nextFree;
    span->nextFree = nullptr;
    return span;
}

// `span` has no heap and its slots are zero.
void GiveSpanBack(Span* span)
{
    std::lock_guard<std::mutex> lock(g_SpanMutex);
    span->nextFree = g_FreeSpans;
    g_FreeSpans = span;
}

// A refill or a flush holds its class's lock for a few hundred nanoseconds: a thread that finds it
// held tries again a few times before it sleeps, which costs less than the wait and the wake-up.
std::unique_lock<std::mutex> LockPool(std::mutex& mutex)
{
    for (int attempt = 0; attempt < 32; ++attempt)
    {
        if (mutex.try_lock())
            return std::unique_lock<std::mutex>(mutex, std::adopt_lock);
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
    }
    return std::unique_lock<std::mutex>(mutex);
}

// ---- Heaps known to the per-thread cache tables ----
std::mutex g_RegistryMutex;

// Set once the thread's caches were handed back at its exit: later calls take the locked path.
thread_local constinit bool t_CachesGone = false;
} // namespace

// Hands a thread's caches back when it ends. Every thread with a cache has one, linked in a list
// (under g_RegistryMutex) through which a heap that goes clears its entry in every thread's table.
struct CacheReaper
{
    SmallBlockHeap::ThreadCache** table = nullptr; // the thread's s_CachePointers once linked
    CacheReaper* next = nullptr;
    CacheReaper* previous = nullptr;
    ~CacheReaper();
};
namespace
{
CacheReaper* g_Reapers = nullptr;
thread_local CacheReaper t_Reaper;
} // namespace

CacheReaper::~CacheReaper()
{
    t_CachesGone = true;
    if (!table)
        return;
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    for (int i = 0; i < kMaxHeaps; ++i)
        if (SmallBlockHeap::ThreadCache* cache = table[i + 1]; SmallBlockHeap::IsCache(cache))
        {
            // A non-empty entry's heap is alive: a heap that goes empties its entries first.
            SmallBlockHeap::s_Heaps[i]->ReleaseCache(cache);
            table[i + 1] = &SmallBlockHeap::s_NoCache;
        }
    if (previous)
        previous->next = next;
    else
        g_Reapers = next;
    if (next)
        next->previous = previous;
    table = nullptr;
}

SmallBlockHeap::SmallBlockHeap(bool counted, std::atomic<size_t>* peak, const std::atomic<size_t>* externalUsed)
    : m_Counted(counted), m_Peak(peak), m_ExternalUsed(externalUsed)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    for (int i = 0; i < kMaxHeaps; ++i)
        if (!s_Heaps[i])
        {
            s_Heaps[i] = this;
            m_Slot = i;
            m_CacheSlot = static_cast<uint32_t>(i + 1);
            break;
        }
}

SmallBlockHeap::~SmallBlockHeap()
{
    {
        std::lock_guard<std::mutex> lock(g_RegistryMutex);
        if (m_Slot >= 0)
        {
            s_Heaps[m_Slot] = nullptr;
            for (CacheReaper* reaper = g_Reapers; reaper; reaper = reaper->next)
                reaper->table[m_CacheSlot] = &s_NoCache;
        }
    }
    for (ThreadCache* cache = m_Caches; cache;)
    {
        ThreadCache* next = cache->next;
        cache->~ThreadCache();
        MemoryManager::LowLevelFree(cache);
        cache = next;
    }
    for (SizeClass& c : m_Classes)
        for (Span* span = c.spans; span;)
        {
            Span* next = span->nextInHeap;
            bool empty = true;
            char* slot = span->Slots();
            const uint32_t carved = span->carved.load(std::memory_order_relaxed);
            for (uint32_t i = 0; i < carved && empty; ++i, slot += span->slotSize)
                empty = GetLiveMark(slot) != kLiveMark;
            span->heap.store(nullptr, std::memory_order_release);
            if (empty)
            {
                // Slots of the next use must not find marks of this one.
                std::memset(span->Slots(), 0, kSpanSize - kSpanHeader);
                GiveSpanBack(span);
            }
            span = next;
        }
}

SmallBlockHeap* SmallBlockHeap::HeapOf(const void* address)
{
    const Span* span = SpanOf(reinterpret_cast<uintptr_t>(address));
    return span ? span->heap.load(std::memory_order_acquire) : nullptr;
}

size_t SmallBlockHeap::SlotCapacity(const void* block)
{
    const Span* span = SpanOf(reinterpret_cast<uintptr_t>(block));
    return span && span->heap.load(std::memory_order_acquire) ? span->slotSize - kBlockHeader : 0;
}

SmallBlockHeap::ThreadCache* SmallBlockHeap::CacheOfThisThread()
{
    if (m_Slot < 0)
        return nullptr;
    if (ThreadCache* cache = s_CachePointers[m_CacheSlot]; IsCache(cache))
        return cache;
    return t_CachesGone ? nullptr : MakeCache();
}

SmallBlockHeap::ThreadCache* SmallBlockHeap::MakeCache()
{
    void* memory = MemoryManager::LowLevelCAllocate(1, sizeof(ThreadCache));
    if (!memory)
        return nullptr;
    ThreadCache* cache = new (memory) ThreadCache();
    cache->heap = this;
    cache->spanHeap = this;
    if (!m_Counted)
    {
        cache->high.store(kUncountedHigh, std::memory_order_relaxed);
        cache->headroom.store(kUncountedHigh, std::memory_order_relaxed);
    }
    {
        std::lock_guard<std::mutex> lock(m_CacheMutex);
        cache->next = m_Caches;
        if (m_Caches)
            m_Caches->previous = cache;
        m_Caches = cache;
        m_CacheCount.fetch_add(1, std::memory_order_relaxed);
    }
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    CacheReaper& reaper = t_Reaper; // first use registers the reaper for this thread's exit
    if (!reaper.table)
    {
        reaper.table = s_CachePointers.data();
        reaper.next = g_Reapers;
        if (g_Reapers)
            g_Reapers->previous = &reaper;
        g_Reapers = &reaper;
    }
    s_CachePointers[m_CacheSlot] = cache;
    return cache;
}

void SmallBlockHeap::ReleaseCache(ThreadCache* cache)
{
    // The cache's spans lose their owner and are offered to every cache: first those with slots
    // to give, then the slots the cache held.
    for (size_t c = 0; c < kClassCount; ++c)
    {
        const std::lock_guard<std::mutex> lock(m_Classes[c].mutex);
        for (Span* span = m_Classes[c].spans; span; span = span->nextInHeap)
            if (span->owner == cache)
                span->owner = nullptr;
        while (Span* span = cache->withPooled[c])
        {
            cache->withPooled[c] = span->nextPooled;
            span->listed = 0;
            if (HasSlotsToGive(span))
                OfferSpan(span);
        }
        ThreadCache::Bin& bin = cache->bins[c];
        while (char* block = bin.head)
        {
            bin.head = GetNextBlock(block);
            PoolSlot(block - kBlockHeader, c);
        }
        SetCount(bin, 0);
    }
    const std::lock_guard<std::mutex> lock(m_CacheMutex);
    m_RetiredUsed.fetch_add(UsedOf(cache), std::memory_order_relaxed);
    if (cache->previous)
        cache->previous->next = cache->next;
    else
        m_Caches = cache->next;
    if (cache->next)
        cache->next->previous = cache->previous;
    m_CacheCount.fetch_sub(1, std::memory_order_relaxed);
    cache->~ThreadCache();
    MemoryManager::LowLevelFree(cache);
}

SmallBlockHeap::Span* SmallBlockHeap::NewSpan(size_t classIndex, ThreadCache* owner)
{
    Span* span = TakeSpan();
    if (!span)
        return nullptr;
    span->pooledCount = 0;
    span->listed = 0;
    span->slotSize = static_cast<uint32_t>(classIndex * 16);
    span->divisor = ~uint64_t(0) / span->slotSize + 1;
    span->slotCount = static_cast<uint32_t>((kSpanSize - kSpanHeader) / span->slotSize);
    span->carved.store(0, std::memory_order_relaxed);
    span->owner = owner;
    span->nextPooled = nullptr;
    span->pooled = nullptr;
    span->nextInHeap = m_Classes[classIndex].spans;
    // Published last: a reader that finds this heap here finds the rest of the header.
    span->heap.store(this, std::memory_order_release);
    m_Classes[classIndex].spans = span;
    return span;
}

bool SmallBlockHeap::HasSlotsToGive(const Span* span)
{
    return span->pooled || span->carved.load(std::memory_order_relaxed) < span->slotCount;
}

// A span with slots to give (pooled or never handed out) is on one list: its owner's, or the
// heap's list of spans without an owner. A span on a list that has nothing left stays there until
// a taker reaches it.
void SmallBlockHeap::OfferSpan(Span* span)
{
    const size_t classIndex = span->slotSize >> 4;
    Span*& list = span->owner ? span->owner->withPooled[classIndex] : m_Classes[classIndex].orphans;
    span->nextPooled = list;
    span->listed = 1;
    list = span;
}

void SmallBlockHeap::PoolSlot(char* slot, size_t classIndex)
{
    Span* span = SpanAt(reinterpret_cast<uintptr_t>(slot));
    SetNext(slot, span->pooled);
    span->pooled = reinterpret_cast<FreeSlot*>(slot);
    SizeClass& c = m_Classes[classIndex];
    ++c.freeCount;
    const uint32_t carved = span->carved.load(std::memory_order_relaxed);
    if (++span->pooledCount == carved)
    {
        // Every slot handed out is back: the span is carved again from its first slot, so that
        // the next takers write slots in address order instead of following the pool's links
        // (each a dependent read of a slot released long ago, under the lock).
        c.freeCount -= carved;
        c.carved -= carved;
        span->pooled = nullptr;
        span->pooledCount = 0;
        span->carved.store(0, std::memory_order_relaxed);
    }
    if (!span->listed)
        OfferSpan(span);
}

uint32_t SmallBlockHeap::TakeLocked(ThreadCache* cache, size_t classIndex, uint32_t count, char*& head)
{
    SizeClass& c = m_Classes[classIndex];
    uint32_t taken = 0;
    auto take = [&](FreeSlot* slot) {
        SetNextBlock(reinterpret_cast<char*>(slot), head);
        head = reinterpret_cast<char*>(slot) + kBlockHeader;
        ++taken;
    };
    auto carve = [&](Span* span) {
        const uint32_t carved = span->carved.load(std::memory_order_relaxed);
        span->carved.store(carved + 1, std::memory_order_relaxed);
        ++c.carved;
        take(reinterpret_cast<FreeSlot*>(span->Slots() + size_t(carved) * span->slotSize));
    };
    auto pop = [&](Span* span) {
        FreeSlot* slot = span->pooled;
        span->pooled = slot->next;
        --span->pooledCount;
        --c.freeCount;
        take(slot);
    };
    while (taken < count)
    {
        // This cache's own spans first (or, without a cache, the spans without an owner): pooled
        // slots, then slots never handed out.
        Span*& list = cache ? cache->withPooled[classIndex] : c.orphans;
        if (Span* span = list)
        {
            while (taken < count && span->pooled)
                pop(span);
            while (taken < count && span->carved.load(std::memory_order_relaxed) < span->slotCount)
                carve(span);
            if (!HasSlotsToGive(span))
            {
                list = span->nextPooled;
                span->listed = 0;
            }
            continue;
        }
        if (Span* span = c.orphans; span && cache)
        {
            // Taken over whole: its pooled slots and its uncarved ones are this cache's from now on.
            c.orphans = span->nextPooled;
            span->listed = 0;
            span->owner = cache;
            if (HasSlotsToGive(span))
                OfferSpan(span);
            continue;
        }
        Span* span = NewSpan(classIndex, cache);
        if (!span)
            break;
        OfferSpan(span);
    }
    return taken;
}

char* SmallBlockHeap::Refill(ThreadCache* cache, size_t classIndex)
{
    char* head = nullptr;
    uint32_t taken;
    {
        const std::unique_lock<std::mutex> lock = LockPool(m_Classes[classIndex].mutex);
        taken = TakeLocked(cache, classIndex, kBatch, head);
    }
    if (taken == 0)
        return nullptr;
    cache->bins[classIndex].head = GetNextBlock(head);
    SetCount(cache->bins[classIndex], taken - 1);
    return head;
}

void SmallBlockHeap::Flush(ThreadCache* cache, size_t classIndex, uint32_t keep) noexcept
{
    ThreadCache::Bin& bin = cache->bins[classIndex];
    const std::unique_lock<std::mutex> lock = LockPool(m_Classes[classIndex].mutex);
    uint32_t count = GetCount(bin);
    while (count > keep)
    {
        char* block = bin.head;
        bin.head = GetNextBlock(block);
        --count;
        PoolSlot(block - kBlockHeader, classIndex);
    }
    SetCount(bin, count);
}

int64_t SmallBlockHeap::CachedUsed() const
{
    int64_t total = 0;
    for (const ThreadCache* cache = m_Caches; cache; cache = cache->next)
        total += UsedOf(cache);
    return total;
}

void SmallBlockHeap::NotePeak(ThreadCache* cache)
{
    int64_t local = 0;
    if (cache)
    {
        // The new high is the bytes in use now, and the headroom none.
        const int64_t units = UsedUnitsOf(cache);
        cache->high.store(units, std::memory_order_relaxed);
        cache->headroom.store(0, std::memory_order_relaxed);
        local = units / 2;
    }
    if (!m_Peak)
        return;
    int64_t total;
    if (!cache)
    {
        std::lock_guard<std::mutex> lock(m_CacheMutex);
        total = m_RetiredUsed.load(std::memory_order_relaxed) + CachedUsed();
    }
    else
    {
        if (m_CacheCount.load(std::memory_order_relaxed) <= 1)
            total = m_RetiredUsed.load(std::memory_order_relaxed) + local; // the only cache: exact
        else
        {
            // Several threads: the sum costs a lock, so it is taken per step of growth.
            if (local < cache->published + kPublishStep)
                return;
            cache->published = local;
            std::lock_guard<std::mutex> lock(m_CacheMutex);
            total = m_RetiredUsed.load(std::memory_order_relaxed) + CachedUsed();
        }
    }
    if (m_ExternalUsed)
        total += static_cast<int64_t>(m_ExternalUsed->load(std::memory_order_relaxed));
    const size_t value = total > 0 ? static_cast<size_t>(total) : 0;
    size_t peak = m_Peak->load(std::memory_order_relaxed);
    while (value > peak && !m_Peak->compare_exchange_weak(peak, value, std::memory_order_relaxed))
    {
    }
}

void* SmallBlockHeap::NotePeakOf(ThreadCache* cache, void* block) noexcept
{
    cache->heap->NotePeak(cache);
    // Opaque to the optimiser: a caller that sees this body (the global operators, built with it)
    // would otherwise keep `block` in a saved register across the call instead of jumping here.
    asm("" : "+r"(block));
    return block;
}

void* SmallBlockHeap::AllocateSlow(size_t size)
{
    const size_t classIndex = (size + kBlockHeader + 15) >> 4;
    ThreadCache* cache = CacheOfThisThread();
    char* block;
    if (cache)
    {
        ThreadCache::Bin& bin = cache->bins[classIndex];
        block = bin.head;
        if (block)
        {
            bin.head = GetNextBlock(block);
            SetCount(bin, GetCount(bin) - 1);
        }
        else
            block = Refill(cache, classIndex);
    }
    else
    {
        block = nullptr;
        std::lock_guard<std::mutex> lock(m_Classes[classIndex].mutex);
        TakeLocked(nullptr, classIndex, 1, block);
    }
    if (!block)
        return nullptr;
    char* slot = block - kBlockHeader;
    SetLiveMark(slot);
    WriteSizeHeader(slot, size);
    if (cache)
    {
        if (TakeHeadroom(cache, CounterUnits(size)))
            NotePeak(cache);
    }
    else
    {
        m_RetiredUsed.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
        if (m_Counted)
            NotePeak(nullptr);
    }
    return block;
}

void SmallBlockHeap::DeallocateSlow(void* block, uint32_t classIndex)
{
    // The first release on a thread without a cache makes one, as the first allocation does.
    if (CacheOfThisThread())
    {
        Deallocate(block, classIndex);
        return;
    }
    char* slot = static_cast<char*>(block) - kBlockHeader;
    m_RetiredUsed.fetch_sub(static_cast<int64_t>(ReadSize(slot)), std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(m_Classes[classIndex].mutex);
    PoolSlot(slot, classIndex);
}

size_t SmallBlockHeap::UsedBytes() const
{
    std::lock_guard<std::mutex> lock(m_CacheMutex);
    const int64_t total = m_RetiredUsed.load(std::memory_order_relaxed) + CachedUsed();
    return total > 0 ? static_cast<size_t>(total) : 0;
}

size_t SmallBlockHeap::LiveBlocks() const
{
    // Every slot ever handed out is live unless it sits on a free list: the heap's own or a cache's.
    std::lock_guard<std::mutex> lock(m_CacheMutex);
    int64_t total = 0;
    for (SizeClass& c : m_Classes)
    {
        const std::lock_guard<std::mutex> classLock(c.mutex);
        total += static_cast<int64_t>(c.carved) - c.freeCount;
    }
    for (const ThreadCache* cache = m_Caches; cache; cache = cache->next)
        for (const ThreadCache::Bin& bin : cache->bins)
            total -= GetCount(bin);
    return total > 0 ? static_cast<size_t>(total) : 0;
}

size_t SmallBlockHeap::LiveWindows() const
{
    size_t windows = 0;
    for (SizeClass& c : m_Classes)
    {
        const std::lock_guard<std::mutex> lock(c.mutex);
        for (Span* span = c.spans; span; span = span->nextInHeap)
        {
            uintptr_t lastWindow = 0;
            bool any = false;
            char* slot = span->Slots();
            const uint32_t carved = span->carved.load(std::memory_order_relaxed);
            for (uint32_t i = 0; i < carved; ++i, slot += span->slotSize)
            {
                if (GetLiveMark(slot) != kLiveMark)
                    continue;
                const uintptr_t window = reinterpret_cast<uintptr_t>(slot + kBlockHeader) >> kWindowShift;
                if (!any || window != lastWindow)
                    ++windows;
                any = true;
                lastWindow = window;
            }
        }
    }
    return windows;
}
