// A plain system-heap allocator that knows exactly which blocks it handed out. It serves every
// memory label until the dedicated allocators replace it behind the same interface.
#pragma once

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

#include "Runtime/Allocator/BaseAllocator.h"

// Keeps the allocator's own bookkeeping off the memory manager, which would otherwise recurse.
template <typename T>
struct RawMallocAllocator
{
    typedef T value_type;
    RawMallocAllocator() = default;
    template <typename U>
    RawMallocAllocator(const RawMallocAllocator<U>&) {}
    T* allocate(size_t n)
    {
        if (void* p = std::malloc(n * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <typename U>
    bool operator==(const RawMallocAllocator<U>&) const { return true; }
};

class HeapAllocator : public BaseAllocator
{
public:
    // Requests above this are refused up front: no system can serve them, and refusing keeps
    // a corrupt size from reaching the system heap.
    static constexpr size_t kMaxRequestSize = size_t(1) << 40;
    // Bookkeeping counted per live block (one node of the ownership table).
    static constexpr size_t kBlockOverhead = 32;

    explicit HeapAllocator(const char* name);
    // Live blocks are not released: their holders may still use them after the allocator is gone.
    ~HeapAllocator() override = default;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    size_t GetPtrSize(const void* block) const override;

private:
    bool Track(void* block, size_t size);

    mutable std::mutex m_Lock;
    std::unordered_map<const void*, size_t, std::hash<const void*>, std::equal_to<const void*>,
                       RawMallocAllocator<std::pair<const void* const, size_t>>>
        m_Blocks;
};
