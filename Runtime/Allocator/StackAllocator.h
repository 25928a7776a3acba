// A stack of short-lived blocks in one preallocated block: allocation bumps a pointer, release pops
// (blocks released out of order are reclaimed once everything above them is gone), and a request
// that does not fit goes to an overflow allocator.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/BaseAllocator.h"

class StackAllocator : public BaseAllocator
{
public:
    // Bookkeeping counted per live block (its header).
    static constexpr size_t kHeaderSize = 16;

    // `overflow` serves what does not fit; null means the process-wide allocator of label TempOverflow.
    StackAllocator(size_t blockSize, const char* name, BaseAllocator* overflow = nullptr);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    // The top block, any address in the block while the stack holds one, and overflow blocks.
    bool Contains(const void* block) override;
    size_t GetPtrSize(const void* block) const override;
    // Grows the block to cover the overflow seen, once the stack is empty again.
    void FrameMaintenance(bool cleanup) override;

    bool IsOverflowAllocation(const void* block);
    // Resizes the block (contents kept); the caller resizes only an empty stack.
    void SetBlockSize(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    bool IsEmpty() const { return m_LastAlloc == nullptr; }
    ptrdiff_t GetOverflowBytes() const { return m_OverflowBytes; }
    ptrdiff_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }

private:
    struct Header
    {
        char* previous;
        uint32_t sizeAndFreed;
        uint32_t unused;
    };
    static_assert(sizeof(Header) == kHeaderSize);

    static Header* GetHeader(const void* block) { return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(block)) - kHeaderSize); }
    static size_t GetSize(const void* block) { return GetHeader(block)->sizeAndFreed >> 1; }
    bool InBlock(const void* block) const { return block >= m_Block && block < m_Block + m_BlockSize; }
    char* FreePosition() const { return m_LastAlloc ? m_LastAlloc + GetSize(m_LastAlloc) : m_Block; }
    BaseAllocator* GetOverflowAllocator();
    void ManageSize();

    char* m_Block;
    size_t m_BlockSize;
    char* m_LastAlloc = nullptr;
    ptrdiff_t m_OverflowBytes = 0;
    ptrdiff_t m_PeakOverflowBytes = 0;
    BaseAllocator* m_Overflow;
};
