// Base behaviour of the allocator interface: identifiers and usage counters.
#include "Runtime/Allocator/BaseAllocator.h"

namespace
{
std::atomic<uint32_t> g_IncrementIdentifier{0};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(g_IncrementIdentifier.fetch_add(1) + 1)
{
}

void* BaseAllocator::Reallocate(void* /*block*/, size_t /*size*/, int /*alignment*/)
{
    return nullptr;
}

void BaseAllocator::RegisterAllocationData(size_t size, size_t overhead)
{
    const size_t used = m_TotalRequestedBytes.fetch_add(size) + size;
    size_t peak = m_PeakRequestedBytes.load();
    while (used > peak && !m_PeakRequestedBytes.compare_exchange_weak(peak, used))
    {
    }
    m_BookKeepingMemoryUsage += overhead;
    m_TotalReservedMemory += size + overhead;
    ++m_NumAllocations;
}

void BaseAllocator::RegisterDeallocationData(size_t size, size_t overhead)
{
    m_TotalRequestedBytes -= size;
    m_BookKeepingMemoryUsage -= overhead;
    m_TotalReservedMemory -= size + overhead;
    --m_NumAllocations;
}
