// Base behaviour of the allocator interface: identifiers and usage counters.
#include "Runtime/Allocator/BaseAllocator.h"

namespace
{
// Gives each allocator its identifier and keeps the usage counters behind the getters. The
// Register functions use atomic read-modify-write and may run on several threads at once; the
// Serialized ones load and store separately, so their callers must exclude each other. A block has
// to be removed with the sizes it was added with, or the totals drift.
std::atomic<uint32_t> g_IncrementIdentifier{0};
}

// fetch_add returns the old value, so the first allocator gets 1. The name is kept as a pointer
// and must outlive the allocator.
BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(g_IncrementIdentifier.fetch_add(1) + 1)
{
}

void* BaseAllocator::Reallocate(void* /*block*/, size_t /*size*/, int /*alignment*/)
{
    return nullptr;
}

// The counters are statistics: relaxed order is enough, and keeps them cheap on every allocation.
void BaseAllocator::RegisterAllocationData(size_t size, size_t overhead)
{
    const size_t used = m_TotalRequestedBytes.fetch_add(size, std::memory_order_relaxed) + size;
    size_t peak = m_PeakRequestedBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads `peak`. With used 120 and peak 100, another thread storing 130
    // first ends the loop and the higher peak stays.
    while (used > peak && !m_PeakRequestedBytes.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
    m_BookKeepingMemoryUsage.fetch_add(overhead, std::memory_order_relaxed);
    m_TotalReservedMemory.fetch_add(size + overhead, std::memory_order_relaxed);
    m_NumAllocations.fetch_add(1, std::memory_order_relaxed);
}

void BaseAllocator::RegisterDeallocationData(size_t size, size_t overhead)
{
    // The peak is left alone; it records the highest total reached.
    m_TotalRequestedBytes.fetch_sub(size, std::memory_order_relaxed);
    m_BookKeepingMemoryUsage.fetch_sub(overhead, std::memory_order_relaxed);
    m_TotalReservedMemory.fetch_sub(size + overhead, std::memory_order_relaxed);
    m_NumAllocations.fetch_sub(1, std::memory_order_relaxed);
}

void BaseAllocator::AddBlockSerialized(size_t size, size_t overhead, size_t reserved)
{
    AddSerialized(m_TotalRequestedBytes, size);
    // Reading the total back is exact only because no other update can come in between.
    const size_t used = m_TotalRequestedBytes.load(std::memory_order_relaxed);
    if (used > m_PeakRequestedBytes.load(std::memory_order_relaxed))
        m_PeakRequestedBytes.store(used, std::memory_order_relaxed);
    AddSerialized(m_BookKeepingMemoryUsage, overhead);
    AddSerialized(m_TotalReservedMemory, reserved);
    m_NumAllocations.store(m_NumAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void BaseAllocator::RemoveBlockSerialized(size_t size, size_t overhead, size_t reserved)
{
    SubtractSerialized(m_TotalRequestedBytes, size);
    SubtractSerialized(m_BookKeepingMemoryUsage, overhead);
    SubtractSerialized(m_TotalReservedMemory, reserved);
    m_NumAllocations.store(m_NumAllocations.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
}
