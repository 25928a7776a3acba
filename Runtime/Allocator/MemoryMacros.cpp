// The labelled allocation functions: thin calls into the process-wide memory manager.
#include "Runtime/Allocator/MemoryMacros.h"

#include "Runtime/Allocator/MemoryManager.h"

// Forwards the labelled C-style calls and the placement operators to the single manager, which
// GetMemoryManager creates on first use. Passing file and line along lets a failure report name
// the caller.
void* malloc_internal(size_t size, int alignment, MemLabelId label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* realloc_internal(void* block, size_t size, int alignment, MemLabelId label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(block, size, alignment, label, options, file, line);
}

void free_alloc_internal(void* block, MemLabelId label)
{
    GetMemoryManager().Deallocate(block, label);
}

void* operator new(size_t size, MemLabelId label, bool /*root*/, int alignment, const char* file, int line)
{
    void* block = GetMemoryManager().Allocate(size, alignment, label, 0, file, line);
    // Options 0 makes the manager return null on failure, so the exception has to be raised here.
    if (!block)
        throw std::bad_alloc();
    return block;
}

// The language calls this form when a constructor run by the matching new throws.
void operator delete(void* block, MemLabelId label, bool /*root*/, int /*alignment*/, const char* /*file*/, int /*line*/)
{
    GetMemoryManager().Deallocate(block, label);
}
