// Memory of the audio kit: every large buffer goes through the allocation hooks a host may install
// before the first system exists, tagged with the kind of memory it holds.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "Platform/AudioKit/AudioKitTypes.h"

namespace FMOD
{
void* KitAlloc(size_t bytes, FMOD_MEMORY_TYPE type);
void KitFree(void* ptr, FMOD_MEMORY_TYPE type);
// True while a system exists; the hooks may not change then.
bool KitMemoryInUse();
void KitMemoryRetain();
void KitMemoryReleaseRef();

template <class T, FMOD_MEMORY_TYPE Type>
struct KitAllocator
{
    using value_type = T;
    KitAllocator() = default;
    template <class U>
    KitAllocator(const KitAllocator<U, Type>&) {}
    template <class U>
    struct rebind
    {
        using other = KitAllocator<U, Type>;
    };
    T* allocate(size_t n)
    {
        void* p = KitAlloc(n * sizeof(T), Type);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { KitFree(p, Type); }
    template <class U>
    bool operator==(const KitAllocator<U, Type>&) const { return true; }
    template <class U>
    bool operator!=(const KitAllocator<U, Type>&) const { return false; }
};

template <class T, FMOD_MEMORY_TYPE Type>
using KitVector = std::vector<T, KitAllocator<T, Type>>;
} // namespace FMOD
