// The general-purpose allocator: small blocks from the span heap, others with a header, counted,
// and recorded in the live-block bitmap.
#include "Runtime/Allocator/VeltoDefaultAllocator.h"

#include <cstring>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/MemoryManager.h"

VeltoDefaultAllocator::VeltoDefaultAllocator(const char* name)
    : BaseAllocator(name), m_Small(true, &m_PeakRequestedBytes, &m_TotalRequestedBytes)
{
}

void VeltoDefaultAllocator::AccountBitmap(size_t before)
{
    const size_t after = m_Bitmap.GetOverheadBytes();
    if (after >= before)
        AddSerialized(m_BookKeepingMemoryUsage, after - before);
    else
        SubtractSerialized(m_BookKeepingMemoryUsage, before - after);
}

void VeltoDefaultAllocator::NoteLargePeak()
{
    const size_t used = m_TotalRequestedBytes.load(std::memory_order_relaxed) + m_Small.UsedBytes();
    size_t peak = m_PeakRequestedBytes.load(std::memory_order_relaxed);
    while (used > peak && !m_PeakRequestedBytes.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
}

bool VeltoDefaultAllocator::RegisterAllocation(const void* block)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        const size_t before = m_Bitmap.GetOverheadBytes();
        const bool recorded = m_Bitmap.AllocationPage(block, AllocationBitmap::kRecord);
        AccountBitmap(before);
        if (!recorded)
            return false;
        const size_t size = AllocationHeader::GetSize(block);
        AddSerialized(m_TotalRequestedBytes, size);
        AddSerialized(m_BookKeepingMemoryUsage, kBlockOverhead);
        AddSerialized(m_TotalReservedMemory, size + kBlockOverhead);
        m_NumAllocations.store(m_NumAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    NoteLargePeak();
    return true;
}

void VeltoDefaultAllocator::RegisterDeallocation(const void* block)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t before = m_Bitmap.GetOverheadBytes();
    m_Bitmap.AllocationPage(block, AllocationBitmap::kErase);
    AccountBitmap(before);
    const size_t size = AllocationHeader::GetSize(block);
    RemoveBlockSerialized(size, kBlockOverhead, size + kBlockOverhead);
}

void* VeltoDefaultAllocator::Allocate(size_t size, int alignment)
{
    // A small request this thread's cache can serve costs no more than the memory manager's inline
    // path: everything else waits in a call of its own, so this path saves no registers.
    if (alignment <= 16 && size <= SmallBlockHeap::kMaxSize)
        return SmallBlockHeap::AllocateCachedAt(m_Small.CacheEntry(), size, [&] { return AllocateUncached(size, alignment); });
    return AllocateUncached(size, alignment);
}

void* VeltoDefaultAllocator::AllocateUncached(size_t size, int alignment)
{
    if (alignment <= 16 && size <= SmallBlockHeap::kMaxSize)
        return m_Small.Allocate(size);
    const size_t align = AllocationHeader::PowerOfTwoAlignment(alignment);
    const size_t rawSize = AllocationHeader::RawSize(size, align);
    if (!rawSize)
        return nullptr;
    void* raw = MemoryManager::LowLevelAllocate(rawSize);
    if (!raw)
        return nullptr;
    void* block = AllocationHeader::AddHeaderAndFooter(raw, size, align);
    // A block that cannot be recorded could never be released through this allocator.
    if (!RegisterAllocation(block))
    {
        MemoryManager::LowLevelFree(raw);
        return nullptr;
    }
    return block;
}

void VeltoDefaultAllocator::Deallocate(void* block)
{
    // A live block of this heap goes straight onto this thread's cache, as through the memory manager.
    if (SmallBlockHeap::DeallocateCachedAt(m_Small.CacheEntry(), block))
        return;
    DeallocateUncached(block);
}

void VeltoDefaultAllocator::DeallocateUncached(void* block)
{
    if (!block)
        return;
    uint32_t classIndex;
    if (SmallBlockHeap::LiveOwner(block, classIndex) == &m_Small)
    {
        m_Small.Deallocate(block, classIndex);
        return;
    }
    RegisterDeallocation(block);
    MemoryManager::LowLevelFree(AllocationHeader::GetRaw(block));
}

void* VeltoDefaultAllocator::Reallocate(void* block, size_t size, int alignment)
{
    if (!block)
        return Allocate(size, alignment);
    const size_t align = AllocationHeader::PowerOfTwoAlignment(alignment);
    if (m_Small.IsLive(block))
    {
        // A small block moves to a new block of either kind; the old one stays until the copy is made.
        const size_t oldSize = AllocationHeader::GetSize(block);
        void* fresh = Allocate(size, alignment);
        if (!fresh)
            return nullptr;
        std::memcpy(fresh, block, oldSize < size ? oldSize : size);
        m_Small.Deallocate(block);
        return fresh;
    }
    const size_t rawSize = AllocationHeader::RawSize(size, align);
    if (!rawSize)
        return nullptr;
    const size_t oldSize = AllocationHeader::GetSize(block);
    const uint32_t oldPad = AllocationHeader::GetPad(block);
    // The old record goes first: once the system moves the memory, another allocator may receive
    // the old address, and it must not look like ours then.
    RegisterDeallocation(block);
    char* raw = static_cast<char*>(MemoryManager::LowLevelReallocate(AllocationHeader::GetRaw(block), rawSize));
    if (!raw)
    {
        RegisterAllocation(block);
        return nullptr;
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(raw);
    const uint32_t newPad = static_cast<uint32_t>(align - 1 - ((address + 3) & (align - 1)));
    if (newPad != oldPad)
        memmove(raw + 4 + newPad, raw + 4 + oldPad, oldSize < size ? oldSize : size);
    void* fresh = AllocationHeader::AddHeaderAndFooter(raw, size, align);
    // The old memory is gone now; a block that cannot be recorded is still returned, and its
    // release is later logged and leaked rather than handed to the wrong owner.
    RegisterAllocation(fresh);
    return fresh;
}

bool VeltoDefaultAllocator::Contains(const void* block)
{
    if (SmallBlockHeap::HeapOf(block) == &m_Small)
        return m_Small.IsLive(block);
    Mutex::AutoLock lock(m_Mutex);
    return m_Bitmap.AllocationPage(block, AllocationBitmap::kQuery);
}

size_t VeltoDefaultAllocator::GetPtrSize(const void* block) const
{
    return AllocationHeader::GetSize(block);
}

size_t VeltoDefaultAllocator::GetAllocatedMemorySize() const
{
    return m_TotalRequestedBytes.load(std::memory_order_relaxed) + m_Small.UsedBytes();
}

size_t VeltoDefaultAllocator::GetAllocatorSizeTotalUsed() const
{
    // Small blocks count the same bookkeeping as bitmap-recorded ones: 19 bytes each plus a
    // bitmap leaf for every 8 KiB window that holds one.
    const size_t smallOverhead =
        m_Small.LiveBlocks() * kBlockOverhead + m_Small.LiveWindows() * sizeof(AllocationBitmap::Leaf);
    return GetAllocatedMemorySize() + m_BookKeepingMemoryUsage.load(std::memory_order_relaxed) + smallOverhead;
}

size_t VeltoDefaultAllocator::GetReservedSizeTotal() const
{
    return m_TotalReservedMemory.load(std::memory_order_relaxed) + m_Small.UsedBytes() +
           m_Small.LiveBlocks() * kBlockOverhead;
}

int VeltoDefaultAllocator::GetNumberOfAllocations() const
{
    return m_NumAllocations.load(std::memory_order_relaxed) + static_cast<int>(m_Small.LiveBlocks());
}
