// Kinemor allocators: the two-operation allocator interface every record is built through, the labelled
// heap allocator, the in-place allocator over a caller's buffer and the chained bump allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Allocator/MemoryLabels.h"

namespace kinemor
{
namespace memory
{
// Records are plain data: they are built in place and given back as bytes, never destroyed one by one.
class Allocator
{
public:
    // A block of at least `size` bytes at a multiple of `alignment` (a power of two), or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Gives a block back; null is allowed.
    virtual void Deallocate(void* pointer) = 0;

    // One default-constructed T, or null (nothing constructed) when the allocation fails.
    template<class T>
    T* Construct(size_t alignment = alignof(T))
    {
        void* block = Allocate(sizeof(T), alignment < alignof(T) ? alignof(T) : alignment);
        return block ? new (block) T() : nullptr;
    }

    // `count` default-constructed T in one block; null for a count of 0 or a failed allocation.
    template<class T>
    T* ConstructArray(size_t count, size_t alignment = alignof(T))
    {
        if (count == 0 || count > SIZE_MAX / sizeof(T))
            return nullptr;
        void* block = Allocate(count * sizeof(T), alignment < alignof(T) ? alignof(T) : alignment);
        if (block == nullptr)
            return nullptr;
        T* elements = static_cast<T*>(block);
        for (size_t i = 0; i < count; ++i)
            new (elements + i) T();
        return elements;
    }

protected:
    // No virtual destructor: owners know the concrete allocator they hold.
    ~Allocator() = default;
};

// Carves blocks out of a buffer somebody else owns; never frees.
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size)
        : m_Current(static_cast<uint8_t*>(buffer)), m_Begin(static_cast<uint8_t*>(buffer)), m_Size(size) {}

    // Null, with nothing changed, when the aligned block would pass the end of the buffer.
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    size_t GetUsedSize() const { return static_cast<size_t>(m_Current - m_Begin); }

private:
    uint8_t* m_Current;
    uint8_t* m_Begin;
    size_t m_Size;
};

// A bump allocator over a chain of blocks under kMemAnimation. Memory comes back only through Reset.
class ChainedAllocator : public Allocator
{
public:
    explicit ChainedAllocator(size_t blockSize) : m_BlockSize(blockSize) {}
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // Opens a first block of the block size when the chain is empty.
    void Init();
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    // Opens a block that holds `size` bytes (exactly `size` on an empty chain); 0 does nothing.
    void Reserve(size_t size);
    // Frees every block; the block size is kept.
    void Reset();

    size_t GetBlockSize() const { return m_BlockSize; }
    void SetBlockSize(size_t blockSize) { m_BlockSize = blockSize; }

    // Inspection, for owners that report their memory and for tests.
    int GetBlockCount() const;
    // Capacity of block `index` of the chain (0 = first); 0 when there is no such block.
    size_t GetBlockCapacity(int index) const;
    // Whether `pointer` lies in one of the chain's blocks.
    bool Contains(const void* pointer) const;

private:
    struct BlockHeader
    {
        BlockHeader* next;
        uint8_t* begin;   // first 16-byte aligned byte after the header
        size_t capacity;
    };
    // Header plus the worst alignment slack of the first usable byte.
    static constexpr size_t kBlockOverhead = 39;

    BlockHeader* NewBlock(size_t capacity);
    void Append(BlockHeader* block);

    BlockHeader* m_First = nullptr;
    BlockHeader* m_Last = nullptr;
    uint8_t* m_Current = nullptr;
    size_t m_BlockSize;
};
} // namespace memory
} // namespace kinemor

// The allocator of long-lived run-time records: labelled, aligned heap blocks.
class KinemorAllocator : public kinemor::memory::Allocator
{
public:
    explicit KinemorAllocator(MemLabelId label) : m_Label(label) {}
    virtual ~KinemorAllocator() = default;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    MemLabelId GetLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
};
