// The global operator new and delete, routed through the memory manager under label NewDelete.
// Sanitizer builds keep the system's own, so the sanitizers see every heap block.
#ifndef VELTO_SANITIZER_BUILD

#include <cstddef>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
// A failed request throws; an empty one takes 4 bytes, so that its block is distinct.
constexpr int kNewOptions = kAllocateOptionThrowIfOutOfMemory | kAllocateOptionZeroSizeTakesFour;

// Inlined into each operator, so that the manager's inline paths are the operators' whole body:
// the manager throws for a failed request, so the general path is the operator's last jump.
// The first request of the process makes the manager: out of line, so that the operators keep no
// registers across that call and need no stack frame.
[[gnu::noinline]] void* NewBlockMakingTheManager(size_t size, int alignment, const char* file)
{
    return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, kNewOptions, file, 0);
}

[[gnu::noinline]] void* NewBlockNoThrowMakingTheManager(size_t size, int alignment, const char* file) noexcept
{
    return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, 0, file, 0);
}

[[gnu::noinline]] void DeleteBlockMakingTheManager(void* block) noexcept
{
    GetMemoryManager().Deallocate(block, kMemNewDelete);
}

[[gnu::always_inline]] inline void* NewBlock(size_t size, int alignment, const char* file)
{
    if (g_MemoryManager == nullptr) [[unlikely]]
        return NewBlockMakingTheManager(size, alignment, file);
    return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, kNewOptions, file, 0);
}

[[gnu::always_inline]] inline void* NewBlockNoThrow(size_t size, int alignment, const char* file) noexcept
{
    if (g_MemoryManager == nullptr) [[unlikely]]
        return NewBlockNoThrowMakingTheManager(size, alignment, file);
    return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, 0, file, 0);
}

[[gnu::always_inline]] inline void DeleteBlock(void* block) noexcept
{
    if (g_MemoryManager == nullptr) [[unlikely]]
        return DeleteBlockMakingTheManager(block);
    GetMemoryManager().Deallocate(block, kMemNewDelete);
}

int ToAlignment(std::align_val_t alignment)
{
    return static_cast<int>(alignment);
}
} // namespace

void* operator new(size_t size) { return NewBlock(size, 16, "Overloaded New"); }
void* operator new[](size_t size) { return NewBlock(size, 16, "Overloaded New[]"); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewBlockNoThrow(size, 16, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewBlockNoThrow(size, 16, "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t a) { return NewBlock(size, ToAlignment(a), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t a) { return NewBlock(size, ToAlignment(a), "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return NewBlockNoThrow(size, ToAlignment(a), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return NewBlockNoThrow(size, ToAlignment(a), "Overloaded New[]"); }

void operator delete(void* block) noexcept { DeleteBlock(block); }
void operator delete[](void* block) noexcept { DeleteBlock(block); }
void operator delete(void* block, size_t) noexcept { DeleteBlock(block); }
void operator delete[](void* block, size_t) noexcept { DeleteBlock(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { DeleteBlock(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { DeleteBlock(block); }
void operator delete(void* block, std::align_val_t) noexcept { DeleteBlock(block); }
void operator delete[](void* block, std::align_val_t) noexcept { DeleteBlock(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { DeleteBlock(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { DeleteBlock(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(block); }

#endif
