// A set of live block addresses with a fixed-cost membership test: one bit per 16-byte granule,
// in a four-level table per 4 GiB region. Regions are kept in a growing sorted table, so any
// address of the 64-bit space can be recorded (heap, mapped memory and thread arenas lie far apart).
#pragma once

#include <cstddef>
#include <cstdint>

class AllocationBitmap
{
public:
    enum Request
    {
        kRecord,
        kErase,
        kQuery,
    };

    AllocationBitmap() = default;
    // Gives every table back.
    ~AllocationBitmap();
    AllocationBitmap(const AllocationBitmap&) = delete;
    AllocationBitmap& operator=(const AllocationBitmap&) = delete;

    // Record: false when a table could not be allocated. Erase: false when the bit was not set.
    // Query: whether a live block starts in the granule. Not thread-safe: the owner locks.
    bool AllocationPage(const void* block, Request request);
    // Bytes of tables currently allocated.
    size_t GetOverheadBytes() const { return m_OverheadBytes; }

    static constexpr size_t kLeafWords = 16;
    struct Leaf
    {
        uint32_t words[kLeafWords];
        uint32_t count;
    };

private:
    struct Level3
    {
        Leaf* leaves[32];
    };
    struct Level2
    {
        Level3* children[128];
    };
    struct Level1
    {
        Level2* children[128];
    };
    struct Region
    {
        uint32_t high;
        Level1* root;
    };

    Region* FindRegion(uint32_t high, bool create);
    void* NewTable(size_t size);
    void FreeTable(void* table, size_t size);

    Region* m_Regions = nullptr;
    uint32_t m_RegionCount = 0;
    uint32_t m_RegionCapacity = 0;
    size_t m_OverheadBytes = 0;
};
