// The general-purpose allocator: header, counters and the live-block bitmap.
#include "Runtime/Allocator/VeltoDefaultAllocator.h"

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/MemoryManager.h"

VeltoDefaultAllocator::VeltoDefaultAllocator(const char* name) : BaseAllocator(name) {}

void VeltoDefaultAllocator::AccountBitmap(size_t before)
{
    const size_t after = m_Bitmap.GetOverheadBytes();
    if (after >= before)
        AddSerialized(m_BookKeepingMemoryUsage, after - before);
    else
        SubtractSerialized(m_BookKeepingMemoryUsage, before - after);
}

bool VeltoDefaultAllocator::RegisterAllocation(const void* block)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t before = m_Bitmap.GetOverheadBytes();
    const bool recorded = m_Bitmap.AllocationPage(block, AllocationBitmap::kRecord);
    AccountBitmap(before);
    if (recorded)
    {
        const size_t size = AllocationHeader::GetSize(block);
        AddBlockSerialized(size, kBlockOverhead, size + kBlockOverhead);
    }
    return recorded;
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
    if (!block)
        return;
    RegisterDeallocation(block);
    MemoryManager::LowLevelFree(AllocationHeader::GetRaw(block));
}

void* VeltoDefaultAllocator::Reallocate(void* block, size_t size, int alignment)
{
    if (!block)
        return Allocate(size, alignment);
    const size_t align = AllocationHeader::PowerOfTwoAlignment(alignment);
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
    Mutex::AutoLock lock(m_Mutex);
    return m_Bitmap.AllocationPage(block, AllocationBitmap::kQuery);
}

size_t VeltoDefaultAllocator::GetPtrSize(const void* block) const
{
    return AllocationHeader::GetSize(block);
}
