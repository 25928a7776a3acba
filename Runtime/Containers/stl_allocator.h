// The allocator type of standard containers in the engine: storage under one memory label.
#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"

// Gives standard containers raw storage from the engine's allocator, with the label and alignment
// fixed at compile time. The object holds no state, so allocators that share both arguments
// compare equal and may free each other's blocks.
template <typename T, MemLabelIdentifier LABEL = kMemSTLId, int ALIGN = kDefaultMemoryAlignment>
class stl_allocator
{
public:
    typedef T value_type;
    template <typename U>
    struct rebind
    {
        // Must be spelled out: std::allocator_traits cannot derive it for a template with non-type
        // parameters.
        typedef stl_allocator<U, LABEL, ALIGN> other;
    };

    stl_allocator() = default;
    template <typename U>
    stl_allocator(const stl_allocator<U, LABEL, ALIGN>&) {}

    T* allocate(size_t count)
    {
        void* block = malloc_internal(count * sizeof(T), ALIGN, MemLabelId{LABEL}, 0, "", __LINE__);
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { free_alloc_internal(block, MemLabelId{LABEL}); }

    template <typename U>
    bool operator==(const stl_allocator<U, LABEL, ALIGN>&) const { return true; }
    template <typename U>
    bool operator!=(const stl_allocator<U, LABEL, ALIGN>&) const { return false; }
};
