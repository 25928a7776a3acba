// Per-thread forwarding of temporary allocations.
#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

TLSAllocator::TLSAllocator(const char* name, MemoryManager& owner) : BaseAllocator(name), m_Owner(owner)
{
    pthread_key_create(&m_Key, nullptr);
}

TLSAllocator::~TLSAllocator()
{
    pthread_key_delete(m_Key);
}

BaseAllocator* TLSAllocator::GetCurrentAllocator() const
{
    return static_cast<BaseAllocator*>(pthread_getspecific(m_Key));
}

void TLSAllocator::FrameMaintenance(bool cleanup)
{
    if (cleanup)
        return;
    if (BaseAllocator* current = GetCurrentAllocator())
        current->FrameMaintenance(false);
}

void* TLSAllocator::Allocate(size_t size, int alignment)
{
    BaseAllocator* current = GetCurrentAllocator();
    return current ? current->Allocate(size, alignment) : nullptr;
}

void* TLSAllocator::Reallocate(void* block, size_t size, int alignment)
{
    BaseAllocator* current = GetCurrentAllocator();
    if (!current || !current->Contains(block))
        return nullptr;
    return current->Reallocate(block, size, alignment);
}

void TLSAllocator::Deallocate(void* block)
{
    if (BaseAllocator* current = GetCurrentAllocator())
        current->Deallocate(block);
}

bool TLSAllocator::TryDeallocate(void* block)
{
    BaseAllocator* current = GetCurrentAllocator();
    if (!current || !current->Contains(block))
        return false;
    current->Deallocate(block);
    return true;
}

bool TLSAllocator::Contains(const void* block)
{
    BaseAllocator* current = GetCurrentAllocator();
    return current && current->Contains(block);
}

size_t TLSAllocator::GetPtrSize(const void* block) const
{
    BaseAllocator* current = GetCurrentAllocator();
    return current ? current->GetPtrSize(block) : 0;
}

#define VELTO_TLS_SUM(method)                                      \
    size_t TLSAllocator::method() const                            \
    {                                                              \
        std::lock_guard<std::mutex> lock(m_TableLock);             \
        size_t total = 0;                                          \
        for (BaseAllocator* allocator : m_Allocators)              \
            if (allocator)                                         \
                total += allocator->method();                      \
        return total;                                              \
    }
VELTO_TLS_SUM(GetAllocatedMemorySize)
VELTO_TLS_SUM(GetAllocatorSizeTotalUsed)
VELTO_TLS_SUM(GetReservedSizeTotal)
#undef VELTO_TLS_SUM

void TLSAllocator::ThreadInitialize(BaseAllocator* allocator)
{
    pthread_setspecific(m_Key, allocator);
    std::lock_guard<std::mutex> lock(m_TableLock);
    for (BaseAllocator*& slot : m_Allocators)
    {
        if (!slot)
        {
            slot = allocator;
            return;
        }
    }
    // With every entry taken the allocator still serves its thread, it is only left out of the totals.
}

void TLSAllocator::ThreadCleanup()
{
    BaseAllocator* current = GetCurrentAllocator();
    if (!current)
        return;
    pthread_setspecific(m_Key, nullptr);
    {
        std::lock_guard<std::mutex> lock(m_TableLock);
        for (BaseAllocator*& slot : m_Allocators)
            if (slot == current)
                slot = nullptr;
    }
    current->~BaseAllocator();
    m_Owner.Deallocate(current, kMemManager);
}
