// Labelled allocation for engine code: the free functions over the memory manager and the macros
// that name the label at each call.
#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Allocator/MemoryLabels.h"

void* malloc_internal(size_t size, int alignment, MemLabelId label, int options, const char* file, int line);
void* realloc_internal(void* block, size_t size, int alignment, MemLabelId label, int options, const char* file, int line);
void free_alloc_internal(void* block, MemLabelId label);

// The labelled placement form behind VELTO_NEW; the root flag has no effect.
void* operator new(size_t size, MemLabelId label, bool root, int alignment, const char* file, int line);
void operator delete(void* block, MemLabelId label, bool root, int alignment, const char* file, int line);

template <typename T>
inline void delete_internal(T* object, MemLabelId label)
{
    if (!object)
        return;
    object->~T();
    free_alloc_internal(const_cast<void*>(static_cast<const volatile void*>(object)), label);
}

constexpr int kDefaultMemoryAlignment = 16;

#define VELTO_MALLOC(label, size) malloc_internal((size), kDefaultMemoryAlignment, (label), 0, "", __LINE__)
#define VELTO_MALLOC_ALIGNED(label, size, align) malloc_internal((size), (align), (label), 0, "", __LINE__)
// May fail quietly: null without the out-of-memory report.
#define VELTO_MALLOC_NULL(label, size) malloc_internal((size), kDefaultMemoryAlignment, (label), 1, "", __LINE__)
#define VELTO_REALLOC(label, block, size) realloc_internal((block), (size), kDefaultMemoryAlignment, (label), 0, "", __LINE__)
#define VELTO_REALLOC_ALIGNED(label, block, size, align) realloc_internal((block), (size), (align), (label), 0, "", __LINE__)
#define VELTO_FREE(label, block) free_alloc_internal((block), (label))
// VELTO_NEW(Type, label)(constructor arguments); VELTO_DELETE(object, label) destroys and releases.
#define VELTO_NEW(type, label) new ((label), false, static_cast<int>(alignof(type)), "", __LINE__) type
#define VELTO_DELETE(object, label) delete_internal((object), (label))
