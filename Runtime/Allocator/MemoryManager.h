// The memory manager: maps each memory label to its allocator and serves allocation, reallocation
// and release with alignment; reports exhausted memory; gives each thread its temporary allocator.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/SmallBlockHeap.h"

class BaseAllocator;
class SmallBlockHeap;
class TLSAllocator;

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    // The request may fail quietly: null without the out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
    // A failed request throws std::bad_alloc after the report (the global operator new), so that
    // the caller's inline path ends in a jump to the general one.
    kAllocateOptionThrowIfOutOfMemory = 2,
    // A request of zero bytes is served as one of 4 (the global operator new's rule: every block
    // is distinct). Decided on the general path, where such a request goes anyway, so that the
    // inline path pays nothing for it.
    kAllocateOptionZeroSizeTakesFour = 4,
};

class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr size_t kMainThreadTempSize = 0x80000;
    static constexpr size_t kThreadTempSize = 0x10000;

    // Creates the fallback heap and points every label at it; the manager stays inactive until
    // the main thread's ThreadInitialize.
    MemoryManager();
    // Only managers made apart from the process-wide one are ever destroyed.
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // ThreadInitialize(0) on the process-wide manager; the runtime calls it on the main thread.
    static void StaticInitialize();
    // ThreadCleanup on the main thread at exit.
    static void StaticDestroy();

    // The common small request and release (a slot of this thread's cache) are inline; all else
    // is out of line.
    [[gnu::always_inline]] inline void* Allocate(size_t size, int alignment, MemLabelId label, int options = 0, const char* file = "", int line = 0);
    void* Reallocate(void* block, size_t size, int alignment, MemLabelId label, int options = 0, const char* file = "", int line = 0);
    [[gnu::always_inline]] inline void Deallocate(void* block, MemLabelId label);
    // Release by search: the allocator that owns the block releases it.
    void Deallocate(void* block);

    BaseAllocator* GetAllocator(MemLabelId label) const;
    BaseAllocator* GetAllocatorContainingPtr(const void* block) const;
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }
    TLSAllocator* GetTempAllocator() const { return m_TempAllocator; }
    bool IsActive() const { return m_IsActive; }

    // Gives the calling thread its temporary allocator (the default size when 0); on the main
    // thread first creates the main-thread allocators and activates the manager.
    void ThreadInitialize(size_t size = 0);
    // Per-thread tear-down; on the main thread also tears the manager down to the fallback heap.
    void ThreadCleanup();
    // Per-frame upkeep of every allocator (the temporary one grows after a frame that overflowed it).
    void FrameMaintenance(bool cleanup);
    // How often FrameMaintenance ran (statistics).
    uint64_t GetFrameMaintenanceCount() const { return m_FrameMaintenanceCount; }
    void SetTempAllocatorSize(size_t size);
    void DisallowAllocationsOnThisThread() {}
    void ReallowAllocationsOnThisThread() {}

    // Prints and logs the out-of-memory report with the statistics of every allocator.
    void OutOfMemoryError(size_t size, int alignment, MemLabelId label, int line, const char* file);
    // Appends the statistics block to the given text of `capacity` bytes.
    void PrintShortMemoryStats(char* text, size_t capacity, MemLabelId label) const;

    // System blocks with a 16-byte size prefix, so every block is 16-byte aligned.
    static void* LowLevelAllocate(size_t size);
    static void* LowLevelCAllocate(size_t count, size_t size);
    static void* LowLevelReallocate(void* block, size_t size);
    static void LowLevelFree(void* block);

    // Bytes the graphics driver holds for buffers and textures (statistics only).
    static std::atomic<int64_t> m_RegisteredGfxDriverMemory;

private:
    void InitializeMainThreadAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    void* GetPreallocatedMemory(size_t size);
    template <typename T, typename... Args>
    T* CreateAllocator(Args&&... args);
    void ReleaseWithoutOwner(void* block);
    // A request the label's small-block heap may serve once this thread's cache has none left:
    // out of line, so the cached path keeps no registers for it. Options and line travel in one
    // argument (line in the high half), so that every argument has a register and the inline
    // path ends in a jump.
    void* AllocateUncached(size_t size, int alignment, MemLabelId label, const char* file, int64_t optionsAndLine);
    // Every release the inline path does not finish (noexcept, as the global operator delete is:
    // the call stays a jump).
    void DeallocateUncached(void* block, MemLabelId label) noexcept;
    // The paths of requests the small-block heaps do not take.
    void* AllocateThroughAllocator(size_t size, int alignment, MemLabelId label, int options, const char* file, int line);
    void DeallocateThroughAllocator(void* block, MemLabelId label);

    int m_NumAllocators = 0;
    uint64_t m_FrameMaintenanceCount = 0;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    bool m_IsInitialized = false;
    bool m_IsActive = false;
    TLSAllocator* m_TempAllocator = nullptr;
    BaseAllocator* m_FallbackAllocator = nullptr;
    BaseAllocator* m_AllocatorMap[kMemLabelCount] = {};
    // The small-block heaps of the registered allocators that have one, with their allocator:
    // a release finds its owner through one span-header read.
    SmallBlockHeap* m_SmallHeaps[kMaxAllocators] = {};
    int m_NumSmallHeaps = 0;
    // Per label, the small-block heap of its allocator, when that allocator serves small requests
    // straight from it: those requests skip the allocator's own call.
    SmallBlockHeap* m_SmallHeapOfLabel[kMemLabelCount] = {};
    // Per label, that heap's entry in each thread's table of caches (SmallBlockHeap::CacheEntry;
    // 0, an entry that stays empty, for labels without one): the inline paths go from the label
    // straight to this thread's cache.
    uint32_t m_CacheEntryOfLabel[kMemLabelCount] = {};

    // The calling thread's count of requests (GetThreadAllocationCount).
    static inline thread_local constinit uint64_t s_ThreadAllocationCount = 0;
    friend uint64_t GetThreadAllocationCount();

    // The manager's own allocators live here, handed out by a bump pointer and never freed (a
    // small-block heap keeps a line a size class for its pool's locks).
    static constexpr size_t kAllocatorBlockSize = 32768;
    size_t m_BlockUsed = 0;
    alignas(64) unsigned char m_AllocatorBlock[kAllocatorBlockSize];
};

// The process-wide manager, created on the first allocation in this static storage. Both are
// defined here, so that every caller addresses them directly: the manager's fields are then at
// fixed addresses in the inline paths.
MemoryManager& CreateMemoryManager();
alignas(64) inline unsigned char g_MemoryBlockForMemoryManager[sizeof(MemoryManager)];
inline MemoryManager* g_MemoryManager = nullptr; // set once the manager in the block is made
inline MemoryManager& GetMemoryManager()
{
    if (__builtin_expect(g_MemoryManager == nullptr, 0))
        CreateMemoryManager();
    return *std::launder(reinterpret_cast<MemoryManager*>(g_MemoryBlockForMemoryManager));
}

inline void* MemoryManager::Allocate(size_t size, int alignment, MemLabelId label, int options, const char* file, int line)
{
    ++s_ThreadAllocationCount;
    // What the label's allocator would do for a small request, without the call. A request of
    // zero bytes finds a block here only where the allocator itself served such requests from
    // its heap (the default allocator's heap does, from the same bin); elsewhere that bin stays
    // empty and the request takes the general path, which keeps each allocator's own rule.
    const int64_t optionsAndLine = (int64_t(line) << 32) | uint32_t(options);
    if (alignment <= 16 && size <= SmallBlockHeap::kMaxSize && label.label < kMemLabelCount)
        return SmallBlockHeap::AllocateCachedAt(m_CacheEntryOfLabel[label.label], size, [&] {
            return AllocateUncached(size, alignment, label, file, optionsAndLine);
        });
    return AllocateUncached(size, alignment, label, file, optionsAndLine);
}

inline void MemoryManager::Deallocate(void* block, MemLabelId label)
{
    // A live block of the label's own heap goes straight onto this thread's cache (the temporary
    // label has no heap of its own, so its blocks always take the general path).
    if (label.label < kMemLabelCount && SmallBlockHeap::DeallocateCachedAt(m_CacheEntryOfLabel[label.label], block))
        return;
    DeallocateUncached(block, label);
}

// Rounds an alignment up to a multiple of 16, at least 16.
constexpr int AlignAllocation(int alignment)
{
    return alignment <= 16 ? 16 : ((alignment - 1) | 15) + 1;
}

// Statistics of memory that the graphics driver holds.
void register_external_gfx_allocation(void* block, size_t size, size_t relatedID, const char* file, int line);
void register_external_gfx_deallocation(void* block, const char* file, int line);
