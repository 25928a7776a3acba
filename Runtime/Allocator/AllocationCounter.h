// The calling thread's count of blocks asked of the memory manager (allocations and reallocations)
// since it started: a test reads it around a path that must not allocate. Counting costs one
// thread-local add per request.
#pragma once

#include <cstdint>

uint64_t GetThreadAllocationCount();
