// The new/delete allocator over the system heap.
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Requests above this are refused up front, so a corrupt size never reaches the system heap.
constexpr size_t kMaxRequestSize = size_t(1) << 40;
// glibc blocks are 16-byte aligned already; only wider alignments need the aligned call.
constexpr size_t kSystemAlignment = 16;

void* LabelSystemAllocate(size_t size, int alignment)
{
    const size_t align = AllocationHeader::PowerOfTwoAlignment(alignment);
    if (align <= kSystemAlignment)
        return std::malloc(size);
    void* block = nullptr;
    return posix_memalign(&block, align, size) == 0 ? block : nullptr;
}
} // namespace

// No counters are kept for new and delete.
IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name), m_Small(false, nullptr, nullptr) {}

bool IphoneNewLabelAllocator::Record(const void* block)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Live.AllocationPage(block, AllocationBitmap::kRecord);
}

bool IphoneNewLabelAllocator::Erase(const void* block)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Live.AllocationPage(block, AllocationBitmap::kErase);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment)
{
    if (size > kMaxRequestSize)
        return nullptr;
    if (alignment <= 16 && size <= SmallBlockHeap::kMaxSize)
        return m_Small.Allocate(size ? size : 1);
    void* block = LabelSystemAllocate(size ? size : 1, alignment);
    if (block && !Record(block))
    {
        std::free(block);
        return nullptr;
    }
    return block;
}

void* IphoneNewLabelAllocator::Reallocate(void* block, size_t size, int alignment)
{
    if (!block)
        return Allocate(size, alignment);
    if (size > kMaxRequestSize || !Contains(block))
        return nullptr;
    // A fresh block, then the copy: the old block stays valid and recorded until the new one is.
    // (The system's realloc would also release the block for size 0 and answer null.)
    void* fresh = Allocate(size ? size : 1, alignment);
    if (!fresh)
        return nullptr;
    const size_t oldSize = GetPtrSize(block);
    std::memcpy(fresh, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return fresh;
}

void IphoneNewLabelAllocator::Deallocate(void* block)
{
    if (!block)
        return;
    uint32_t classIndex;
    if (SmallBlockHeap::LiveOwner(block, classIndex) == &m_Small)
    {
        m_Small.Deallocate(block, classIndex);
        return;
    }
    if (!Erase(block))
    {
        AssertString(Format("%s was asked to release a block it does not own", m_Name));
        return;
    }
    std::free(block);
}

bool IphoneNewLabelAllocator::Contains(const void* block)
{
    if (!block)
        return false;
    if (SmallBlockHeap::HeapOf(block) == &m_Small)
        return m_Small.IsLive(block);
    Mutex::AutoLock lock(m_Mutex);
    return m_Live.AllocationPage(block, AllocationBitmap::kQuery);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* block) const
{
    if (!block)
        return 0;
    if (SmallBlockHeap::HeapOf(block) == &m_Small)
        return SmallBlockHeap::SlotCapacity(block);
    return malloc_usable_size(const_cast<void*>(block));
}
