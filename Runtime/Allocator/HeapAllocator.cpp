// The system-heap allocator: aligned system blocks recorded in an ownership table.
#include "Runtime/Allocator/HeapAllocator.h"

#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
void* SystemAllocate(size_t size, int alignment)
{
    // malloc(0) may answer null, which callers would take for failure; one byte gives an empty
    // request a distinct block.
    if (size == 0)
        size = 1;
    // glibc's malloc already returns 16-byte aligned blocks.
    if (alignment <= 16)
        return std::malloc(size);
    // The system wants a power of two; 48 is served as 64.
    size_t systemAlignment = 32;
    while (systemAlignment < static_cast<size_t>(alignment))
        systemAlignment <<= 1;
    void* block = nullptr;
    return posix_memalign(&block, systemAlignment, size) == 0 ? block : nullptr;
}
} // namespace

HeapAllocator::HeapAllocator(const char* name) : BaseAllocator(name) {}

// Records the block under its requested size, then counts it. When the table cannot grow, the
// result is false with the counters untouched, so the caller has only to free the block.
bool HeapAllocator::Track(void* block, size_t size)
{
    try
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Blocks[block] = size;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    RegisterAllocationData(size, kBlockOverhead);
    return true;
}

void* HeapAllocator::Allocate(size_t size, int alignment)
{
    if (size > kMaxRequestSize)
        return nullptr;
    void* block = SystemAllocate(size, alignment);
    if (block && !Track(block, size))
    {
        std::free(block);
        return nullptr;
    }
    return block;
}

// On a null return the old block stays valid and recorded. Size 0 does not release: it yields a
// new empty block.
void* HeapAllocator::Reallocate(void* block, size_t size, int alignment)
{
    if (!block)
        return Allocate(size, alignment);
    if (size > kMaxRequestSize)
        return nullptr;
    size_t oldSize;
    {
        // Held for the lookup only: Track and Deallocate take this non-recursive mutex themselves.
        std::lock_guard<std::mutex> lock(m_Lock);
        auto it = m_Blocks.find(block);
        if (it == m_Blocks.end())
            return nullptr;
        oldSize = it->second;
    }
    // A fresh block keeps any alignment; the old one is released only once the copy succeeded.
    void* fresh = SystemAllocate(size, alignment);
    if (!fresh)
        return nullptr;
    if (!Track(fresh, size))
    {
        std::free(fresh);
        return nullptr;
    }
    // Growing 40 to 100 copies 40 bytes and leaves 60 uninitialised; shrinking 100 to 40 copies
    // 40.
    std::memcpy(fresh, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return fresh;
}

void HeapAllocator::Deallocate(void* block)
{
    if (!block)
        return;
    size_t size = 0;
    bool owned = false;
    {
        // The entry goes before the block is freed: afterwards the system may hand the same
        // address to another thread, whose new entry would then be erased.
        std::lock_guard<std::mutex> lock(m_Lock);
        auto it = m_Blocks.find(block);
        if (it != m_Blocks.end())
        {
            size = it->second;
            owned = true;
            m_Blocks.erase(it);
        }
    }
    if (!owned)
    {
        AssertString(Format("%s was asked to release a block it does not own", m_Name));
        return;
    }
    RegisterDeallocationData(size, kBlockOverhead);
    std::free(block);
}

// Matches only the exact address handed out; a pointer into the middle of a block answers false.
bool HeapAllocator::Contains(const void* block)
{
    if (!block)
        return false;
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Blocks.find(block) != m_Blocks.end();
}

// Gives the requested size, not the system's usable size; 0 means an unknown block or an empty
// one.
size_t HeapAllocator::GetPtrSize(const void* block) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Blocks.find(block);
    return it == m_Blocks.end() ? 0 : it->second;
}
