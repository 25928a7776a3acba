// Navigation allocations over the memory manager.
#include "External/Recast/Detour/DetourAlloc.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
// Passes the three allocation calls on to the memory manager with one shared label, so a block
// from either allocating function can be handed to dtFree.
constexpr int kReturnNullIfOutOfMemory = 1;
}

void* dtAlloc(size_t size)
{
    return malloc_internal(size, 16, kMemNavigation, kReturnNullIfOutOfMemory, "", __LINE__);
}

void* dtRealloc(void* block, size_t size)
{
    return realloc_internal(block, size, 16, kMemNavigation, kReturnNullIfOutOfMemory, "", __LINE__);
}

void dtFree(void* block)
{
    VELTO_FREE(kMemNavigation, block);
}
