// Memory of the navigation core: every block comes from the engine allocator under the Navigation
// label, 16-byte aligned. A failed allocation is a null pointer that callers report as out of memory.
#pragma once

#include <cstddef>

void* dtAlloc(size_t size);
// On failure the old block stays valid and null is returned.
void* dtRealloc(void* block, size_t size);
void dtFree(void* block);
