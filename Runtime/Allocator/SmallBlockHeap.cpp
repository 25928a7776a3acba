// Size-class spans, the process-wide page map, per-thread slot caches and their counters.
#include "Runtime/Allocator/SmallBlockHeap.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
constexpr size_t kSpansPerChunk = 16;
constexpr uint32_t kBatch = 32;       // slots moved between a thread cache and its heap at a time
constexpr int64_t kPublishStep = 64 << 10;
constexpr int kMaxHeaps = SmallBlockHeap::kMaxHeaps;
constexpr uint32_t kLiveMark = SmallBlockHeap::kLiveMark;
constexpr size_t kSpanHeader = SmallBlockHeap::kSpanHeader;
constexpr uint32_t kCacheLimit = SmallBlockHeap::kCacheLimit;
constexpr unsigned kSpanShift = SmallBlockHeap::kSpanShift;
constexpr size_t kLeafEntries = SmallBlockHeap::kLeafEntries;

// ---- Page map (see the header for its entries) ----
std::mutex g_PageMapMutex; // installs leaves

uintptr_t PageMapEntry(uintptr_t address) { return SmallBlockHeap::PageMapEntry(address); }

SmallBlockHeap::Span* PageMapGet(uintptr_t address)
{
    return reinterpret_cast<SmallBlockHeap::Span*>(PageMapEntry(address) & ~uintptr_t(0xffff));
}

bool PageMapSet(uintptr_t address, uintptr_t entry)
{
    std::atomic_ref<uintptr_t*> root(SmallBlockHeap::s_PageMapRoot[address >> 32]);
    uintptr_t* leaf = root.load(std::memory_order_acquire);
    if (!leaf)
    {
        std::lock_guard<std::mutex> lock(g_PageMapMutex);
        leaf = root.load(std::memory_order_relaxed);
        if (!leaf)
        {
            void* memory = mmap(nullptr, kLeafEntries * sizeof(void*), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory == MAP_FAILED)
                return false;
            leaf = static_cast<uintptr_t*>(memory);
            root.store(leaf, std::memory_order_release);
        }
    }
    std::atomic_ref<uintptr_t>(leaf[(address >> kSpanShift) & (kLeafEntries - 1)]).store(entry, std::memory_order_release);
    return true;
}

// ---- Spans: taken from the system in chunks, kept for reuse once empty ----
std::mutex g_SpanMutex;
void* g_FreeSpans = nullptr; // linked through their first word

void* TakeSpan()
{
    std::lock_guard<std::mutex> lock(g_SpanMutex);
    if (!g_FreeSpans)
    {
        const size_t bytes = kSpansPerChunk * SmallBlockHeap::kSpanSize;
        void* memory = mmap(nullptr, bytes + SmallBlockHeap::kSpanSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return nullptr;
        // Trim to a span-aligned run.
        const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
        const uintptr_t aligned = (start + SmallBlockHeap::kSpanSize - 1) & ~(SmallBlockHeap::kSpanSize - 1);
        if (aligned > start)
            munmap(memory, aligned - start);
        const uintptr_t end = start + bytes + SmallBlockHeap::kSpanSize;
        if (end > aligned + bytes)
            munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
        for (size_t i = kSpansPerChunk; i-- > 0;)
        {
            void* span = reinterpret_cast<void*>(aligned + i * SmallBlockHeap::kSpanSize);
            *static_cast<void**>(span) = g_FreeSpans;
            g_FreeSpans = span;
        }
    }
    void* span = g_FreeSpans;
    g_FreeSpans = *static_cast<void**>(span);
    return span;
}

void GiveSpanBack(void* span)
{
    std::lock_guard<std::mutex> lock(g_SpanMutex);
    *static_cast<void**>(span) = g_FreeSpans;
    g_FreeSpans = span;
}

// ---- Heaps known to the per-thread cache tables ----
std::mutex g_RegistryMutex;
uint64_t g_NextId = 1;

// Set once the thread's caches were handed back at its exit: later calls take the locked path.
thread_local constinit bool t_CachesGone = false;


template <size_t... I>
constexpr auto MakeReciprocals(std::index_sequence<I...>)
{
    return std::array<uint32_t, sizeof...(I)>{SmallBlockHeap::Reciprocal(I)...};
}
} // namespace

struct SmallBlockHeap::Span
{
    SmallBlockHeap* heap;
    Span* nextInHeap;
    uint32_t slotSize;
    uint32_t slotCount;
    uint32_t classIndex;
    std::atomic<uint32_t> carved; // slots handed out at least once, from the front

    char* Slots() { return reinterpret_cast<char*>(this) + kSpanHeader; }
};
static_assert(sizeof(SmallBlockHeap::Span) <= kSpanHeader);
constexpr std::array<uint32_t, SmallBlockHeap::kClassCount> SmallBlockHeap::kReciprocals =
    MakeReciprocals(std::make_index_sequence<SmallBlockHeap::kClassCount>());
static_assert(offsetof(SmallBlockHeap::Span, heap) == 0, "LiveOwner reads the heap at the span's start");

// Hands a thread's caches back when it ends.
struct CacheReaper
{
    bool armed = false;
    ~CacheReaper()
    {
        t_CachesGone = true;
        std::lock_guard<std::mutex> lock(g_RegistryMutex);
        for (int i = 0; i < kMaxHeaps; ++i)
        {
            SmallBlockHeap::ThreadCache*& cache = SmallBlockHeap::s_CachePointers[i];
            uint64_t& id = SmallBlockHeap::s_CacheIds[i];
            SmallBlockHeap* heap = std::atomic_ref<SmallBlockHeap*>(SmallBlockHeap::s_Heaps[i]).load(std::memory_order_relaxed);
            if (cache && heap && heap->m_Id == id)
                heap->ReleaseCache(cache);
            cache = nullptr;
            id = 0;
        }
    }
};
namespace
{
thread_local CacheReaper t_Reaper;
}

SmallBlockHeap::SmallBlockHeap(bool counted, std::atomic<size_t>* peak, const std::atomic<size_t>* externalUsed)
    : m_Counted(counted), m_Peak(peak), m_ExternalUsed(externalUsed)
{
    std::lock_guard<std::mutex> lock(g_RegistryMutex);
    m_Id = g_NextId++;
    for (int i = 0; i < kMaxHeaps; ++i)
        if (!std::atomic_ref<SmallBlockHeap*>(SmallBlockHeap::s_Heaps[i]).load(std::memory_order_relaxed))
        {
            std::atomic_ref<SmallBlockHeap*>(SmallBlockHeap::s_Heaps[i]).store(this, std::memory_order_relaxed);
            m_Slot = i;
            m_CacheSlot = static_cast<uint32_t>(i);
            m_EntryTag = uintptr_t(i + 1) << 7;
            break;
        }
}

SmallBlockHeap::~SmallBlockHeap()
{
    {
        std::lock_guard<std::mutex> lock(g_RegistryMutex);
        if (m_Slot >= 0)
            std::atomic_ref<SmallBlockHeap*>(SmallBlockHeap::s_Heaps[m_Slot]).store(nullptr, std::memory_order_relaxed);
    }
    for (ThreadCache* cache = m_Caches; cache;)
    {
        ThreadCache* next = cache->next;
        cache->~ThreadCache();
        MemoryManager::LowLevelFree(cache);
        cache = next;
    }
    for (Span* span = m_Spans; span;)
    {
        Span* next = span->nextInHeap;
        bool empty = true;
        char* slot = span->Slots();
        const uint32_t carved = span->carved.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < carved && empty; ++i, slot += span->slotSize)
            empty = GetLiveMark(slot) != kLiveMark;
        PageMapSet(reinterpret_cast<uintptr_t>(span), 0);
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
    Span* span = PageMapGet(reinterpret_cast<uintptr_t>(address));
    return span ? span->heap : nullptr;
}

size_t SmallBlockHeap::SlotCapacity(const void* block)
{
    const Span* span = PageMapGet(reinterpret_cast<uintptr_t>(block));
    return span ? span->slotSize - kBlockHeader : 0;
}

SmallBlockHeap::ThreadCache* SmallBlockHeap::CacheOfThisThread()
{
    if (m_Slot < 0)
        return nullptr;
    if (SmallBlockHeap::s_CacheIds[m_Slot] == m_Id)
        return SmallBlockHeap::s_CachePointers[m_Slot];
    return t_CachesGone ? nullptr : MakeCache();
}

SmallBlockHeap::ThreadCache* SmallBlockHeap::MakeCache()
{
    void* memory = MemoryManager::LowLevelCAllocate(1, sizeof(ThreadCache));
    if (!memory)
        return nullptr;
    t_Reaper.armed = true; // first use registers the reaper for this thread's exit
    ThreadCache* cache = new (memory) ThreadCache();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        cache->next = m_Caches;
        if (m_Caches)
            m_Caches->previous = cache;
        m_Caches = cache;
        m_CacheCount.fetch_add(1, std::memory_order_relaxed);
    }
    SmallBlockHeap::s_CachePointers[m_Slot] = cache;
    SmallBlockHeap::s_CacheIds[m_Slot] = m_Id;
    return cache;
}

void SmallBlockHeap::ReleaseCache(ThreadCache* cache)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (size_t c = 0; c < kClassCount; ++c)
        while (FreeSlot* slot = cache->bins[c].head)
        {
            cache->bins[c].head = slot->next;
            slot->next = m_Classes[c].free;
            m_Classes[c].free = slot;
            ++m_Classes[c].freeCount;
        }
    m_RetiredUsed.fetch_add(cache->used.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_RetiredBlocks.fetch_add(cache->blocks.load(std::memory_order_relaxed), std::memory_order_relaxed);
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

uint32_t SmallBlockHeap::TakeLocked(size_t classIndex, uint32_t count, FreeSlot*& head)
{
    SizeClass& c = m_Classes[classIndex];
    uint32_t taken = 0;
    while (taken < count && c.free)
    {
        FreeSlot* slot = c.free;
        c.free = slot->next;
        --c.freeCount;
        slot->next = head;
        head = slot;
        ++taken;
    }
    while (taken < count)
    {
        Span* span = c.carving;
        if (!span || span->carved.load(std::memory_order_relaxed) == span->slotCount)
        {
            void* memory = TakeSpan();
            if (!memory)
                break;
            span = static_cast<Span*>(memory);
            span->heap = this;
            span->slotSize = static_cast<uint32_t>(classIndex * 16);
            span->slotCount = static_cast<uint32_t>((kSpanSize - kSpanHeader) / span->slotSize);
            span->classIndex = static_cast<uint32_t>(classIndex);
            new (&span->carved) std::atomic<uint32_t>(0);
            span->nextInHeap = m_Spans;
            const uintptr_t entry = reinterpret_cast<uintptr_t>(span) | classIndex | (uintptr_t(m_Slot + 1) << 7);
            if (!PageMapSet(reinterpret_cast<uintptr_t>(span), entry))
            {
                GiveSpanBack(span);
                break;
            }
            m_Spans = span;
            c.carving = span;
        }
        const uint32_t carved = span->carved.load(std::memory_order_relaxed);
        char* slot = span->Slots() + size_t(carved) * span->slotSize;
        SetLiveMark(slot, 0); // a reused span may hold an old mark here
        span->carved.store(carved + 1, std::memory_order_relaxed);
        FreeSlot* free = reinterpret_cast<FreeSlot*>(slot);
        free->next = head;
        head = free;
        ++taken;
    }
    return taken;
}

SmallBlockHeap::FreeSlot* SmallBlockHeap::Refill(ThreadCache* cache, size_t classIndex)
{
    FreeSlot* head = nullptr;
    uint32_t taken;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        taken = TakeLocked(classIndex, kBatch, head);
    }
    if (taken == 0)
        return nullptr;
    cache->bins[classIndex].head = head->next;
    cache->bins[classIndex].count = taken - 1;
    return head;
}

void SmallBlockHeap::Flush(ThreadCache* cache, size_t classIndex, uint32_t keep)
{
    ThreadCache::Bin& bin = cache->bins[classIndex];
    std::lock_guard<std::mutex> lock(m_Mutex);
    SizeClass& c = m_Classes[classIndex];
    while (bin.count > keep)
    {
        FreeSlot* slot = bin.head;
        bin.head = slot->next;
        --bin.count;
        slot->next = c.free;
        c.free = slot;
        ++c.freeCount;
    }
}

void SmallBlockHeap::AddRetired(int64_t bytes, int64_t blocks)
{
    m_RetiredUsed.fetch_add(bytes, std::memory_order_relaxed);
    m_RetiredBlocks.fetch_add(blocks, std::memory_order_relaxed);
}

int64_t SmallBlockHeap::CachedUsed() const
{
    int64_t total = 0;
    for (const ThreadCache* cache = m_Caches; cache; cache = cache->next)
        total += cache->used.load(std::memory_order_relaxed);
    return total;
}

void SmallBlockHeap::NotePeak(ThreadCache* cache, int64_t local)
{
    if (!m_Peak)
        return;
    int64_t total;
    if (!cache)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        total = m_RetiredUsed.load(std::memory_order_relaxed) + CachedUsed();
    }
    else
    {
        cache->high = local;
        if (m_CacheCount.load(std::memory_order_relaxed) <= 1)
            total = m_RetiredUsed.load(std::memory_order_relaxed) + local; // the only cache: exact
        else
        {
            // Several threads: the sum costs a lock, so it is taken per step of growth.
            if (local < cache->published + kPublishStep)
                return;
            cache->published = local;
            std::lock_guard<std::mutex> lock(m_Mutex);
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

void* SmallBlockHeap::AllocateSlow(size_t size)
{
    const size_t classIndex = (size + kBlockHeader + 15) >> 4;
    ThreadCache* cache = CacheOfThisThread();
    FreeSlot* free;
    if (cache)
    {
        ThreadCache::Bin& bin = cache->bins[classIndex];
        free = bin.head;
        if (free)
        {
            bin.head = free->next;
            --bin.count;
        }
        else
            free = Refill(cache, classIndex);
    }
    else
    {
        free = nullptr;
        std::lock_guard<std::mutex> lock(m_Mutex);
        TakeLocked(classIndex, 1, free);
    }
    if (!free)
        return nullptr;
    char* slot = reinterpret_cast<char*>(free);
    WriteSizeHeader(slot, size);
    SetLiveMark(slot, kLiveMark);
    if (m_Counted)
    {
        if (cache)
        {
            const int64_t used = cache->used.load(std::memory_order_relaxed) + static_cast<int64_t>(size);
            cache->used.store(used, std::memory_order_relaxed);
            cache->blocks.store(cache->blocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            if (used > cache->high)
                NotePeak(cache, used);
        }
        else
        {
            AddRetired(static_cast<int64_t>(size), 1);
            NotePeak(nullptr, 0);
        }
    }
    return slot + kBlockHeader;
}

void SmallBlockHeap::DeallocateSlow(void* block, uint32_t classIndex)
{
    // The first release on a thread without a cache makes one, as the first allocation does.
    if (ExistingCache() || CacheOfThisThread())
    {
        Deallocate(block, classIndex);
        return;
    }
    char* slot = static_cast<char*>(block) - kBlockHeader;
    const size_t size = ReadSize(slot);
    SetLiveMark(slot, 0);
    if (m_Counted)
        AddRetired(-static_cast<int64_t>(size), -1);
    FreeSlot* free = reinterpret_cast<FreeSlot*>(slot);
    std::lock_guard<std::mutex> lock(m_Mutex);
    free->next = m_Classes[classIndex].free;
    m_Classes[classIndex].free = free;
    ++m_Classes[classIndex].freeCount;
}

size_t SmallBlockHeap::UsedBytes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const int64_t total = m_RetiredUsed.load(std::memory_order_relaxed) + CachedUsed();
    return total > 0 ? static_cast<size_t>(total) : 0;
}

size_t SmallBlockHeap::LiveBlocks() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    int64_t total = m_RetiredBlocks.load(std::memory_order_relaxed);
    for (const ThreadCache* cache = m_Caches; cache; cache = cache->next)
        total += cache->blocks.load(std::memory_order_relaxed);
    return total > 0 ? static_cast<size_t>(total) : 0;
}

size_t SmallBlockHeap::LiveWindows() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t windows = 0;
    for (Span* span = m_Spans; span; span = span->nextInHeap)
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
    return windows;
}
