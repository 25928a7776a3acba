// The memory manager: label table, allocation paths, thread set-up and tear-down, and the
// out-of-memory report.
#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Allocator/AllocationCounter.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/HeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/SmallBlockHeap.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/VeltoDefaultAllocator.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

// Routes each labelled request through m_AllocatorMap to an allocator, and each release back to
// the allocator that owns the block. Before the main thread's ThreadInitialize and after its
// ThreadCleanup, m_IsActive is false and the fallback heap serves the general path. While active,
// small requests try their label's small-block heap first, and temporary ones the temporary
// allocator, with the default label as second choice. A release tries the heap its label suggests,
// then the heap that really holds the block, then a search, because a block may be released under
// another label than it was allocated with.
std::atomic<int64_t> MemoryManager::m_RegisteredGfxDriverMemory{0};

// The process-wide manager (g_MemoryBlockForMemoryManager) never goes back to the heap and is
// never destroyed, so blocks released by static destructors at exit still find it.

namespace
{
constexpr size_t kLowLevelPrefix = 16;

// Sanitizer builds serve every label from the system heap, so the sanitizers see every block.
#ifdef VELTO_SANITIZER_BUILD
typedef HeapAllocator DefaultAllocatorType;
typedef HeapAllocator NewDeleteAllocatorType;
#else
typedef VeltoDefaultAllocator DefaultAllocatorType;
typedef IphoneNewLabelAllocator NewDeleteAllocatorType;
#endif
constexpr uint32_t kFallbackPoolSize = 0x100000;

// A thread's own temporary allocator, built in memory of kThreadAllocatorObjectSize bytes.
constexpr size_t kThreadAllocatorObjectSize =
    sizeof(StackAllocator) > sizeof(HeapAllocator) ? sizeof(StackAllocator) : sizeof(HeapAllocator);
// The memory must hold kThreadAllocatorObjectSize bytes, the larger of the two types, so
// ThreadInitialize can ask for the same size in either build.
BaseAllocator* NewThreadAllocator(void* memory, size_t blockSize, BaseAllocator* overflow)
{
#ifdef VELTO_SANITIZER_BUILD
    (void)blockSize;
    (void)overflow;
    return new (memory) HeapAllocator("ALLOC_TEMP_THREAD");
#else
    return new (memory) StackAllocator(blockSize, "ALLOC_TEMP_THREAD", overflow);
#endif
}
constexpr size_t kReportCapacity = 30720;
constexpr size_t kReportLineCapacity = 10240;

void AppendLine(char* text, size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Appends at the terminator that strlen finds, so the text must already be a valid string. Each
// call formats at most 10239 characters, and the copy is cut at the space left. With a capacity of
// 30720 and 30719 characters used, 30720 < 30720 is false and the call adds nothing.
void AppendLine(char* text, size_t capacity, const char* format, ...)
{
    char line[kReportLineCapacity];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    const size_t used = strlen(text);
    if (used + 1 < capacity)
        snprintf(text + used, capacity - used, "%s", line);
}
} // namespace

MemoryManager& CreateMemoryManager()
{
    // The first call comes from the first allocation, during single-threaded static initialisation.
    if (!g_MemoryManager)
        g_MemoryManager = new (g_MemoryBlockForMemoryManager) MemoryManager();
    return *g_MemoryManager;
}

// The fallback heap is deliberately kept out of m_Allocators. The loops over that array skip it,
// so it survives the main thread's ThreadCleanup and can go on serving requests and releases.
MemoryManager::MemoryManager()
{
#ifdef VELTO_SANITIZER_BUILD
    m_FallbackAllocator = CreateAllocator<HeapAllocator>("ALLOC_FALLBACK");
#else
    m_FallbackAllocator = CreateAllocator<DynamicHeapAllocator>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
#endif
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = m_FallbackAllocator;
}

// After a main-thread ThreadCleanup the count is 0 and m_TempAllocator is null, so only the
// fallback heap is left to destroy.
MemoryManager::~MemoryManager()
{
    // Allocators live in m_AllocatorBlock; run their destructors once each.
    for (int i = m_NumAllocators - 1; i >= 0; --i)
        m_Allocators[i]->~BaseAllocator();
    if (m_TempAllocator)
        m_TempAllocator->~TLSAllocator();
    m_FallbackAllocator->~BaseAllocator();
}

void* MemoryManager::GetPreallocatedMemory(size_t size)
{
    // Rounds up to a multiple of 64, so a request of 100 bytes takes 163 & ~63 = 128. As
    // m_AllocatorBlock is itself aligned to 64, every object starts on a 64-byte boundary.
    size = (size + 63) & ~size_t(63);
    if (m_BlockUsed + size > kAllocatorBlockSize)
    {
        fputs("The memory manager ran out of room for its allocators\n", stderr);
        std::abort();
    }
    void* memory = m_AllocatorBlock + m_BlockUsed;
    m_BlockUsed += size;
    return memory;
}

template <typename T, typename... Args>
T* MemoryManager::CreateAllocator(Args&&... args)
{
    return new (GetPreallocatedMemory(sizeof(T))) T(static_cast<Args&&>(args)...);
}

// The order of registration is the order in which GetAllocatorContainingPtr searches, and the
// reverse of the order of destruction.
void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators >= kMaxAllocators)
    {
        fputs("Too many allocators registered with the memory manager\n", stderr);
        std::abort();
    }
    m_Allocators[m_NumAllocators++] = allocator;
}

void MemoryManager::StaticInitialize()
{
    GetMemoryManager().ThreadInitialize(0);
}

void MemoryManager::StaticDestroy()
{
    GetMemoryManager().ThreadCleanup();
}

void MemoryManager::InitializeMainThreadAllocators()
{
    m_TempAllocator = CreateAllocator<TLSAllocator>("ALLOC_TEMP_THREAD", *this);
    DefaultAllocatorType* defaultAllocator = CreateAllocator<DefaultAllocatorType>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    // The default allocator fills the whole map first and the lines below override single labels,
    // so a label without a line of its own, such as kMemManager or kMemTempOverflow, ends at the
    // default allocator. Filling later would wipe out the overrides.
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = defaultAllocator;
    m_AllocatorMap[kMemTempAllocId] = m_TempAllocator;
    // Blocks of this label come from the heap that outlives ThreadCleanup, so they stay valid
    // after the other allocators are destroyed.
    m_AllocatorMap[kMemStaticStringId] = m_FallbackAllocator;

    NewDeleteAllocatorType* newDelete = CreateAllocator<NewDeleteAllocatorType>("IOS new_delete");
    RegisterAllocator(newDelete);
    m_AllocatorMap[kMemNewDeleteId] = newDelete;

    DefaultAllocatorType* gameObject = CreateAllocator<DefaultAllocatorType>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    m_AllocatorMap[kMemBaseObjectId] = gameObject;

    DefaultAllocatorType* gfx = CreateAllocator<DefaultAllocatorType>("ALLOC_GFX");
    RegisterAllocator(gfx);
    for (MemLabelIdentifier id : {kMemDynamicGeometryId, kMemVertexDataId, kMemImmediateGeometryId,
                                  kMemGeometryId, kMemBatchedGeometryId, kMemTextureId})
        m_AllocatorMap[id] = gfx;

    DefaultAllocatorType* profiler = CreateAllocator<DefaultAllocatorType>("ALLOC_PROFILER");
    RegisterAllocator(profiler);
    for (MemLabelIdentifier id : {kMemProfilerId, kMemMemoryProfilerId, kMemMemoryProfilerStringId})
        m_AllocatorMap[id] = profiler;

#ifndef VELTO_SANITIZER_BUILD
    m_NumSmallHeaps = 0;
    for (SmallBlockHeap* heap : {&defaultAllocator->GetSmallBlocks(), &newDelete->GetSmallBlocks(),
                                 &gameObject->GetSmallBlocks(), &gfx->GetSmallBlocks(), &profiler->GetSmallBlocks()})
    {
        // DeallocateUncached compares this owner with its own manager before it releases into a
        // heap that the label did not predict.
        heap->SetOwner(this);
        m_SmallHeaps[m_NumSmallHeaps++] = heap;
    }
    // Both kinds serve every small request of 16-byte alignment from their heap, and no label
    // changes allocator after this.
    const BaseAllocator* servedBySmallHeap[] = {defaultAllocator, newDelete, gameObject, gfx, profiler};
    // The index i pairs an allocator with its heap, so servedBySmallHeap must keep the order of
    // the heap list above. For example, kMemTextureId maps to gfx, which is index 3, and so
    // receives gfx's heap and cache entry. The temporary and static string labels match no
    // element; they keep a null heap and entry 0, which sends their requests to
    // AllocateThroughAllocator.
    for (int label = 0; label < int(kMemLabelCount); ++label)
        for (int i = 0; i < m_NumSmallHeaps; ++i)
            if (m_AllocatorMap[label] == servedBySmallHeap[i])
            {
                m_SmallHeapOfLabel[label] = m_SmallHeaps[i];
                m_CacheEntryOfLabel[label] = m_SmallHeaps[i]->CacheEntry();
            }
#endif

    // The flags come last: once m_IsActive is true, the general paths use m_TempAllocator without
    // a null check and rely on the finished map.
    m_IsInitialized = true;
    m_IsActive = true;
}

// Size 0 selects 0x80000 bytes for the call that sets up the main thread and 0x10000 otherwise;
// any other size is used as given. A thread that arrives before the main thread's set-up, or after
// its tear-down, finds no m_TempAllocator and gets no temporary allocator. m_IsInitialized is
// never reset, so the main-thread allocators are created only once.
void MemoryManager::ThreadInitialize(size_t size)
{
    size_t defaultSize = kThreadTempSize;
    if (Thread::CurrentThreadIsMainThread() && !m_IsInitialized)
    {
        InitializeMainThreadAllocators();
        defaultSize = kMainThreadTempSize;
    }
    if (!m_TempAllocator)
        return;
    // This must follow InitializeMainThreadAllocators, so that the allocator object comes from the
    // kMemManager allocator and not from the fallback heap.
    void* memory = Allocate(kThreadAllocatorObjectSize, 16, kMemManager);
    if (!memory)
        return;
    m_TempAllocator->ThreadInitialize(NewThreadAllocator(memory, size ? size : defaultSize, GetAllocator(kMemTempOverflow)));
}

// Every thread first lets the allocators drop what they hold for it. A thread other than the main
// one stops there, since the rest destroys allocators that all threads share. On the main thread
// the steps cut the routes to an allocator before its destructor runs.
void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (m_TempAllocator)
        m_TempAllocator->ThreadCleanup();
    if (!Thread::CurrentThreadIsMainThread())
        return;

    // The main thread leaves: everything from here on is served by the fallback heap.
    if (m_TempAllocator)
        m_TempAllocator->~TLSAllocator();
    m_TempAllocator = nullptr;
    m_IsActive = false;
    // With no owner set, the owner test in DeallocateUncached fails for these heaps, so a late
    // release is not put into a heap that is about to be destroyed.
    for (int i = 0; i < m_NumSmallHeaps; ++i)
        m_SmallHeaps[i]->SetOwner(nullptr);
    m_NumSmallHeaps = 0;
    for (SmallBlockHeap*& heap : m_SmallHeapOfLabel)
        heap = nullptr;
    // Entry 0 stays empty in each thread's table, so the inline paths find no cached slot and go
    // out of line, where the null heap and the inactive flag lead to the fallback heap.
    for (uint32_t& entry : m_CacheEntryOfLabel)
        entry = 0;
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = m_FallbackAllocator;
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    ++m_FrameMaintenanceCount;
    if (m_TempAllocator)
        m_TempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::SetTempAllocatorSize(size_t size)
{
#ifdef VELTO_SANITIZER_BUILD
    // The system heap serves temporary blocks here: there is no block to resize.
    (void)size;
#else
    // The cast holds because ThreadInitialize installs only what NewThreadAllocator makes, which
    // is a StackAllocator in this build.
    if (m_TempAllocator)
        if (BaseAllocator* stack = m_TempAllocator->GetCurrentAllocator())
            static_cast<StackAllocator*>(stack)->SetBlockSize(size);
#endif
}

// Returns null for kMemLabelNone and larger values. Allocation treats that as a failed request,
// while release falls back to the search.
BaseAllocator* MemoryManager::GetAllocator(MemLabelId label) const
{
    return label.label < kMemLabelCount ? m_AllocatorMap[label.label] : nullptr;
}

// Asks each allocator in turn, so the cost grows with their number; the release paths come here
// only after their quicker lookups fail. Null means that no allocator of this manager claims the
// block.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* block) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i]->IsAssigned() && m_Allocators[i]->Contains(block))
            return m_Allocators[i];
    if (m_FallbackAllocator->Contains(block))
        return m_FallbackAllocator;
    if (m_TempAllocator && m_TempAllocator->Contains(block))
        return m_TempAllocator;
    return nullptr;
}

// Counts requests, not live blocks: Allocate raises the number before the outcome is known, and
// releases leave it alone. Being thread-local, it needs no lock.
uint64_t GetThreadAllocationCount()
{
    return MemoryManager::s_ThreadAllocationCount;
}

void* MemoryManager::AllocateUncached(size_t size, int alignment, MemLabelId label, const char* file, int64_t optionsAndLine)
{
    const int options = static_cast<int>(static_cast<uint32_t>(optionsAndLine));
    const int line = static_cast<int>(optionsAndLine >> 32);
    if (size == 0 && (options & kAllocateOptionZeroSizeTakesFour))
        size = 4;
    // The subtraction wraps for size 0 to the largest size_t, so one comparison rejects both zero
    // and anything above kMaxSize, while kMaxSize itself passes. If the heap returns null, the
    // request goes on to the general path, which handles the failure.
    if (alignment <= 16 && size - 1 < SmallBlockHeap::kMaxSize && label.label < kMemLabelCount)
        if (SmallBlockHeap* heap = m_SmallHeapOfLabel[label.label])
            if (void* block = heap->Allocate(size))
                return block;
    return AllocateThroughAllocator(size, alignment, label, options, file, line);
}

void* MemoryManager::AllocateThroughAllocator(size_t size, int alignment, MemLabelId label, int options, const char* file, int line)
{
    // Rounds up to a multiple of 16: 24 becomes (23 | 15) + 1 = 32.
    alignment = AlignAllocation(alignment);
    for (;;)
    {
        // The inactive manager writes no out-of-memory report; a failure gives null, or the
        // exception if the options ask for it.
        if (!m_IsActive)
        {
            void* block = m_FallbackAllocator->Allocate(size, alignment);
            if (!block && (options & kAllocateOptionThrowIfOutOfMemory))
                throw std::bad_alloc();
            return block;
        }
        if (label == kMemTempAlloc)
        {
            if (void* block = m_TempAllocator->Allocate(size, alignment))
                return block;
            // A temporary request that cannot be met is retried as an ordinary one on the next
            // pass. If that fails too, the report names the Default label.
            label = kMemDefault;
            continue;
        }
        BaseAllocator* allocator = GetAllocator(label);
        void* block = allocator ? allocator->Allocate(size, alignment) : nullptr;
        // Options 0 reports and returns null, 1 returns null quietly, and 2 reports before it
        // throws. The report has to come first because the throw leaves the function.
        if (!block && !(options & kAllocateOptionReturnNullIfOutOfMemory))
            OutOfMemoryError(size, alignment, label, line, file);
        if (!block && (options & kAllocateOptionThrowIfOutOfMemory))
            throw std::bad_alloc();
        return block;
    }
}

void* MemoryManager::Reallocate(void* block, size_t size, int alignment, MemLabelId label, int options, const char* file, int line)
{
    if (!block)
        return Allocate(size, alignment, label, options, file, line);
    // The null case above is counted inside Allocate, so counting before that test would count it
    // twice.
    ++s_ThreadAllocationCount;
    alignment = AlignAllocation(alignment);
    for (;;)
    {
        if (!m_IsActive)
            return m_FallbackAllocator->Reallocate(block, size, alignment);
        if (label == kMemTempAlloc)
        {
            if (void* fresh = m_TempAllocator->Reallocate(block, size, alignment))
                return fresh;
            // On the next pass the default allocator either contains the block and resizes it, or
            // the block is moved out of the allocator that the search finds.
            label = kMemDefault;
            continue;
        }
        BaseAllocator* allocator = GetAllocator(label);
        if (allocator && allocator->Contains(block))
        {
            void* fresh = allocator->Reallocate(block, size, alignment);
            if (!fresh && !(options & kAllocateOptionReturnNullIfOutOfMemory))
                OutOfMemoryError(size, alignment, label, line, file);
            return fresh;
        }
        // The block belongs to another allocator: move it under this label.
        BaseAllocator* owner = GetAllocatorContainingPtr(block);
        // The new block is obtained before the old one is released, so on failure the caller gets
        // null and still owns the old block with its contents.
        void* fresh = Allocate(size, alignment, label, options, file, line);
        if (!fresh)
            return nullptr;
        if (owner)
        {
            const size_t oldSize = owner->GetPtrSize(block);
            // Copies the smaller of the two sizes: shrinking from 100 to 64 bytes copies 64, and
            // growing from 64 to 100 copies 64 and leaves the rest uninitialised.
            memcpy(fresh, block, oldSize < size ? oldSize : size);
        }
        Deallocate(block);
        return fresh;
    }
}

void MemoryManager::DeallocateUncached(void* block, MemLabelId label) noexcept
{
    // A small block names its heap through one lookup; a heap of this manager releases it.
    // (Temporary blocks ask the temporary allocator first.)
    if (label.label != kMemTempAllocId)
    {
        // The label's own heap, read before the lookup ends: when it is the owner (the usual case)
        // the release does not wait on the heap table to find the thread's cache.
        SmallBlockHeap* expected = label.label < kMemLabelCount ? m_SmallHeapOfLabel[label.label] : nullptr;
        uint32_t classIndex;
        SmallBlockHeap* heap = SmallBlockHeap::LiveOwner(block, classIndex);
        // The test for a non-null heap is needed because expected can be null as well, and two
        // nulls would compare equal.
        if (heap && heap == expected)
        {
            expected->Deallocate(block, classIndex);
            return;
        }
        // Reached when the label does not match the block, for example one allocated under
        // kMemTexture and released under kMemDefault. The heap found by the lookup takes it back,
        // whatever the label says.
        if (heap && heap->GetOwner() == this)
        {
            heap->Deallocate(block, classIndex);
            return;
        }
    }
    DeallocateThroughAllocator(block, label);
}

void MemoryManager::DeallocateThroughAllocator(void* block, MemLabelId label)
{
    if (!block)
        return;
    // While inactive no allocator is registered for use, so the search can end only at the
    // fallback heap or at no owner.
    if (!m_IsActive)
    {
        Deallocate(block);
        return;
    }
    if (label == kMemTempAlloc)
    {
        if (m_TempAllocator->TryDeallocate(block))
            return;
        // The temporary allocator did not take the block, as happens when AllocateThroughAllocator
        // had served it under the default label.
        label = kMemDefault;
    }
    uint32_t classIndex;
    // Blocks with the temporary label skipped this lookup in DeallocateUncached, so those that
    // ended up in a small-block heap are caught here. Only heaps listed by this manager are
    // accepted.
    if (SmallBlockHeap* heap = SmallBlockHeap::LiveOwner(block, classIndex))
        for (int i = 0; i < m_NumSmallHeaps; ++i)
            if (m_SmallHeaps[i] == heap)
            {
                heap->Deallocate(block, classIndex);
                return;
            }
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator && allocator->Contains(block))
        allocator->Deallocate(block);
    else
        Deallocate(block);
}

void MemoryManager::Deallocate(void* block)
{
    if (!block)
        return;
    if (BaseAllocator* owner = GetAllocatorContainingPtr(block))
        owner->Deallocate(block);
    else
        ReleaseWithoutOwner(block);
}

void MemoryManager::ReleaseWithoutOwner(void* block)
{
    // No allocator knows the block: handing it to the system heap could corrupt it, so it is
    // leaked. After tear-down this is the normal fate of blocks of the destroyed allocators.
    if (m_IsActive)
        ErrorString(Format("Could not release block %p: no allocator owns it; the block is leaked", block));
}

// Needs stack for the 30720-byte text plus the 10240-byte line buffer of AppendLine, about 40 KB
// on whichever thread ran out of memory.
void MemoryManager::OutOfMemoryError(size_t size, int alignment, MemLabelId label, int line, const char* file)
{
    // Built on the stack: the heap is what just failed.
    char text[kReportCapacity];
    // AppendLine looks for the terminator, so the buffer must begin as an empty string.
    text[0] = '\0';
    AppendLine(text, sizeof(text), "Could not allocate memory: System out of memory!\n");
    AppendLine(text, sizeof(text), "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
               AlignAllocation(alignment), GetMemLabelName(label));
    AppendLine(text, sizeof(text), "Allocation happend at: Line:%d in %s\n", line, file ? file : "");
    PrintShortMemoryStats(text, sizeof(text), label);
    // The text goes in as an argument and not as the format, since a file name in it could contain
    // a percent sign.
    printf_console("%s", text);
    DebugStringToFile(text, 0, "", __LINE__, kError | kFatal | kReportBug);
}

// Appends to what the text already holds and lists the registered allocators only; the fallback
// heap and the temporary allocator do not appear.
void MemoryManager::PrintShortMemoryStats(char* text, size_t capacity, MemLabelId /*label*/) const
{
    AppendLine(text, capacity, "Memory overview\n\n");
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        const BaseAllocator* allocator = m_Allocators[i];
        AppendLine(text, capacity, "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                   allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(),
                   allocator->GetReservedSizeTotal());
    }
}

void* MemoryManager::LowLevelAllocate(size_t size)
{
    // The limit is tested before the prefix is added, because a size close to the largest size_t
    // would wrap to a tiny request.
    if (size > HeapAllocator::kMaxRequestSize)
        return nullptr;
    char* raw = static_cast<char*>(std::malloc(size + kLowLevelPrefix));
    if (!raw)
        return nullptr;
    memcpy(raw, &size, sizeof(size));
    return raw + kLowLevelPrefix;
}

void* MemoryManager::LowLevelCAllocate(size_t count, size_t size)
{
    // Dividing the limit avoids computing a product that may wrap: 2^33 elements of 2^33 bytes
    // would multiply to 0 in 64 bits. The test for size 0 keeps the division valid.
    if (size != 0 && count > HeapAllocator::kMaxRequestSize / size)
        return nullptr;
    const size_t total = count * size;
    char* raw = static_cast<char*>(std::calloc(1, total + kLowLevelPrefix));
    if (!raw)
        return nullptr;
    memcpy(raw, &total, sizeof(total));
    return raw + kLowLevelPrefix;
}

void* MemoryManager::LowLevelReallocate(void* block, size_t size)
{
    if (!block)
        return LowLevelAllocate(size);
    if (size > HeapAllocator::kMaxRequestSize)
        return nullptr;
    // The block starts 16 bytes before the pointer the caller holds, so that address is what
    // realloc must receive. On failure the old block and its stored size are untouched. Bytes
    // gained by growing are not zeroed, even for a block from LowLevelCAllocate.
    char* raw = static_cast<char*>(std::realloc(static_cast<char*>(block) - kLowLevelPrefix, size + kLowLevelPrefix));
    if (!raw)
        return nullptr;
    memcpy(raw, &size, sizeof(size));
    return raw + kLowLevelPrefix;
}

void MemoryManager::LowLevelFree(void* block)
{
    // Null must be filtered out here, because stepping back over the prefix would turn it into an
    // address that free does not ignore.
    if (block)
        std::free(static_cast<char*>(block) - kLowLevelPrefix);
}
