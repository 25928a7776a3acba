// The allocator the memory manager sees for TempAlloc: it forwards every call to the calling
// thread's own allocator, installed by ThreadInitialize and destroyed by ThreadCleanup.
#pragma once

#include <mutex>
#include <pthread.h>

#include "Runtime/Allocator/BaseAllocator.h"

class MemoryManager;

class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    TLSAllocator(const char* name, MemoryManager& owner);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    // Null when the block is not the calling thread's (or the thread has no allocator).
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    // Releases the block when it is the calling thread's; answers whether it was.
    bool TryDeallocate(void* block);
    bool Contains(const void* block) override;
    bool IsAssigned() const override { return GetCurrentAllocator() != nullptr; }
    size_t GetPtrSize(const void* block) const override;

    // The per-frame call reaches the calling thread's allocator, so the main thread's stack grows
    // after a frame that overflowed it; the clean-up call does not (the stacks are about to go).
    void FrameMaintenance(bool cleanup) override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;

    // Makes `allocator` the calling thread's; it was allocated under label Manager.
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Destroys the calling thread's allocator and releases its object under label Manager.
    void ThreadCleanup() override;

    BaseAllocator* GetCurrentAllocator() const;

private:
    MemoryManager& m_Owner;
    pthread_key_t m_Key;
    mutable std::mutex m_TableLock;
    BaseAllocator* m_Allocators[kMaxThreads] = {};
};
