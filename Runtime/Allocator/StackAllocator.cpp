// The stack allocator: header layout, out-of-order release, overflow and block resizing.
#include "Runtime/Allocator/StackAllocator.h"

#include <cstring>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
}

// Overflow blocks are at least 16-byte aligned, as every heap block is.
int OverflowAlignment(size_t alignment)
{
    return static_cast<int>((alignment + 15) & ~size_t(15));
}
} // namespace

StackAllocator::StackAllocator(size_t blockSize, const char* name, BaseAllocator* overflow)
    : BaseAllocator(name), m_Block(static_cast<char*>(MemoryManager::LowLevelAllocate(blockSize))),
      m_BlockSize(m_Block ? blockSize : 0), m_Overflow(overflow)
{
    m_TotalReservedMemory = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    MemoryManager::LowLevelFree(m_Block);
}

BaseAllocator* StackAllocator::GetOverflowAllocator()
{
    if (!m_Overflow)
        m_Overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
    return m_Overflow;
}

bool StackAllocator::IsOverflowAllocation(const void* block)
{
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow && overflow->Contains(block);
}

void* StackAllocator::Allocate(size_t size, int alignment)
{
    const size_t align = AllocationHeader::PowerOfTwoAlignment(alignment);
    const size_t headerSize = AlignUp(kHeaderSize, align);
    const uintptr_t free = AlignUp(reinterpret_cast<uintptr_t>(FreePosition()), align);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
    const bool fits = size <= AllocationHeader::kMaxSize && free >= reinterpret_cast<uintptr_t>(m_Block) &&
                      free < end && end - free >= AlignUp(size + headerSize, align);
    if (fits)
    {
        char* block = reinterpret_cast<char*>(free + headerSize);
        Header* header = GetHeader(block);
        header->previous = m_LastAlloc;
        header->sizeAndFreed = static_cast<uint32_t>(size << 1);
        m_LastAlloc = block;
        // The block is reserved once, as a whole.
        AddBlockSerialized(size, kHeaderSize, 0);
        return block;
    }

    BaseAllocator* overflow = GetOverflowAllocator();
    void* block = overflow ? overflow->Allocate(size, OverflowAlignment(align)) : nullptr;
    if (block)
    {
        m_OverflowBytes += static_cast<ptrdiff_t>(overflow->GetPtrSize(block));
        if (m_OverflowBytes > m_PeakOverflowBytes)
            m_PeakOverflowBytes = m_OverflowBytes;
    }
    return block;
}

void StackAllocator::Deallocate(void* block)
{
    if (!block)
        return;
    if (!InBlock(block))
    {
        BaseAllocator* overflow = GetOverflowAllocator();
        if (!overflow)
            return;
        m_OverflowBytes -= static_cast<ptrdiff_t>(overflow->GetPtrSize(block));
        overflow->Deallocate(block);
        return;
    }
    RemoveBlockSerialized(GetSize(block), kHeaderSize, 0);
    if (block != m_LastAlloc)
    {
        GetHeader(block)->sizeAndFreed |= 1;
        return;
    }
    m_LastAlloc = GetHeader(block)->previous;
    while (m_LastAlloc && (GetHeader(m_LastAlloc)->sizeAndFreed & 1))
        m_LastAlloc = GetHeader(m_LastAlloc)->previous;
}

void* StackAllocator::Reallocate(void* block, size_t size, int alignment)
{
    if (!block)
        return Allocate(size, alignment);
    const size_t align = AllocationHeader::PowerOfTwoAlignment(alignment);
    if (!InBlock(block))
    {
        BaseAllocator* overflow = GetOverflowAllocator();
        if (!overflow)
            return nullptr;
        const size_t oldSize = overflow->GetPtrSize(block);
        void* fresh = overflow->Reallocate(block, size, OverflowAlignment(align));
        if (fresh)
        {
            m_OverflowBytes += static_cast<ptrdiff_t>(overflow->GetPtrSize(fresh)) - static_cast<ptrdiff_t>(oldSize);
            if (m_OverflowBytes > m_PeakOverflowBytes)
                m_PeakOverflowBytes = m_OverflowBytes;
        }
        return fresh;
    }

    const size_t oldSize = GetSize(block);
    const bool aligned = (reinterpret_cast<uintptr_t>(block) & (align - 1)) == 0;
    if ((block == m_LastAlloc || size <= oldSize) && aligned && size <= AllocationHeader::kMaxSize)
    {
        // Room after the block: up to the block end for the top, none beyond its own size otherwise.
        const size_t room = block == m_LastAlloc ? static_cast<size_t>(m_Block + m_BlockSize - static_cast<char*>(block)) : oldSize;
        if (size <= room)
        {
            Header* header = GetHeader(block);
            header->sizeAndFreed = static_cast<uint32_t>(size << 1) | (header->sizeAndFreed & 1);
            AddSerialized(m_TotalRequestedBytes, size);
            SubtractSerialized(m_TotalRequestedBytes, oldSize);
            if (m_TotalRequestedBytes.load(std::memory_order_relaxed) > m_PeakRequestedBytes.load(std::memory_order_relaxed))
                m_PeakRequestedBytes.store(m_TotalRequestedBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
            return block;
        }
    }
    void* fresh = Allocate(size, alignment);
    if (!fresh)
        return nullptr;
    memcpy(fresh, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return fresh;
}

bool StackAllocator::Contains(const void* block)
{
    if (block && (block == m_LastAlloc || (m_LastAlloc && InBlock(block))))
        return true;
    return block && IsOverflowAllocation(block);
}

size_t StackAllocator::GetPtrSize(const void* block) const
{
    if (InBlock(block))
        return GetSize(block);
    return m_Overflow ? m_Overflow->GetPtrSize(block) : 0;
}

void StackAllocator::FrameMaintenance(bool /*cleanup*/)
{
    ManageSize();
}

void StackAllocator::ManageSize()
{
    if (m_LastAlloc || m_OverflowBytes != 0 || m_PeakOverflowBytes == 0)
        return;
    const size_t needed = static_cast<size_t>(m_PeakOverflowBytes) + m_BlockSize;
    constexpr size_t kStep = 0x100000;
    size_t size = 1;
    while (size < needed && size < kStep)
        size *= 2;
    while (size < needed)
        size += kStep;

    void* fresh = MemoryManager::LowLevelAllocate(size);
    if (!fresh)
        return;
    MemoryManager::LowLevelFree(m_Block);
    m_Block = static_cast<char*>(fresh);
    m_BlockSize = size;
    m_TotalReservedMemory = size;
    m_OverflowBytes = 0;
    m_PeakOverflowBytes = 0;
}

void StackAllocator::SetBlockSize(size_t size)
{
    // Moving the block would leave the live blocks behind.
    if (m_LastAlloc)
    {
        ErrorString("The temporary allocator can only be resized while it holds no blocks");
        return;
    }
    void* resized = MemoryManager::LowLevelReallocate(m_Block, size);
    if (!resized)
        return;
    m_Block = static_cast<char*>(resized);
    m_BlockSize = size;
    m_TotalReservedMemory = size;
}
