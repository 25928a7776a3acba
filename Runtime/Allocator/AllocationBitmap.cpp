// The live-block bitmap: region lookup, level walk, and leaf release when a leaf empties.
#include "Runtime/Allocator/AllocationBitmap.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

// Tells whether a live block starts at an address: the upper 32 address bits select a region, the
// lower 32 lead through three table levels to one bit in a leaf. AllocationPage records, erases
// and queries with the same walk, and only a record creates tables. Tables must start zeroed,
// since null children, clear bits and zero counts depend on it. They are allocated and freed
// through NewTable and FreeTable, whose sizes must match to keep the overhead count right.
AllocationBitmap::~AllocationBitmap()
{
    for (uint32_t r = 0; r < m_RegionCount; ++r)
    {
        Level1* level1 = m_Regions[r].root;
        for (Level2* level2 : level1->children)
        {
            if (!level2)
                continue;
            for (Level3* level3 : level2->children)
            {
                if (!level3)
                    continue;
                for (Leaf* leaf : level3->leaves)
                    FreeTable(leaf, sizeof(Leaf));
                FreeTable(level3, sizeof(Level3));
            }
            FreeTable(level2, sizeof(Level2));
        }
        FreeTable(level1, sizeof(Level1));
    }
    FreeTable(m_Regions, sizeof(Region) * m_RegionCapacity);
}

void* AllocationBitmap::NewTable(size_t size)
{
    void* table = MemoryManager::LowLevelCAllocate(1, size);
    if (table)
        m_OverheadBytes += size;
    return table;
}

// Accepts null, so empty leaf slots and the first, still missing region table need no test at the
// caller.
void AllocationBitmap::FreeTable(void* table, size_t size)
{
    if (!table)
        return;
    MemoryManager::LowLevelFree(table);
    m_OverheadBytes -= size;
}

AllocationBitmap::Region* AllocationBitmap::FindRegion(uint32_t high, bool create)
{
    // After the search, `low` is the first region whose `high` is not below the wanted one, which
    // is also where a new region belongs.
    uint32_t low = 0, count = m_RegionCount;
    while (count > 0)
    {
        const uint32_t half = count / 2;
        if (m_Regions[low + half].high < high)
        {
            low += half + 1;
            count -= half + 1;
        }
        else
            count = half;
    }
    if (low < m_RegionCount && m_Regions[low].high == high)
        return &m_Regions[low];
    if (!create)
        return nullptr;

    if (m_RegionCount == m_RegionCapacity)
    {
        // Capacity goes 8, 16, 32 and so on. The old table is freed only after the copy, so a
        // failed allocation leaves the set as it was.
        const uint32_t capacity = m_RegionCapacity ? m_RegionCapacity * 2 : 8;
        Region* grown = static_cast<Region*>(NewTable(sizeof(Region) * capacity));
        if (!grown)
            return nullptr;
        if (m_Regions)
            std::memcpy(grown, m_Regions, sizeof(Region) * m_RegionCount);
        FreeTable(m_Regions, sizeof(Region) * m_RegionCapacity);
        m_Regions = grown;
        m_RegionCapacity = capacity;
    }
    // Obtained before any entry moves, so a failure leaves no region without a root.
    Level1* root = static_cast<Level1*>(NewTable(sizeof(Level1)));
    if (!root)
        return nullptr;
    std::memmove(m_Regions + low + 1, m_Regions + low, sizeof(Region) * (m_RegionCount - low));
    m_Regions[low] = Region{high, root};
    ++m_RegionCount;
    return &m_Regions[low];
}

bool AllocationBitmap::AllocationPage(const void* block, Request request)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(block);
    const uint32_t a = static_cast<uint32_t>(address);
    const bool create = request == kRecord;
    Region* region = FindRegion(static_cast<uint32_t>(address >> 32), create);
    if (!region)
        return false;

    // The low word splits into 7, 7, 5, 4 and 5 index bits above the 4 ignored ones. For 0x2230
    // that gives children 0 and 0, leaf 1, word 1, bit 3. The references let a new table go
    // straight into its parent's slot.
    Level2*& level2 = region->root->children[(a >> 25) & 127];
    if (!level2 && !(create && (level2 = static_cast<Level2*>(NewTable(sizeof(Level2))))))
        return false;
    Level3*& level3 = level2->children[(a >> 18) & 127];
    if (!level3 && !(create && (level3 = static_cast<Level3*>(NewTable(sizeof(Level3))))))
        return false;
    Leaf*& leaf = level3->leaves[(a >> 13) & 31];
    if (!leaf && !(create && (leaf = static_cast<Leaf*>(NewTable(sizeof(Leaf))))))
        return false;

    uint32_t& word = leaf->words[(a >> 9) & 15];
    const uint32_t bit = 1u << ((a >> 4) & 31);
    switch (request)
    {
    case kQuery:
        return (word & bit) != 0;
    case kRecord:
        // A block recorded twice counts once; otherwise the leaf's count could never return to
        // zero.
        if (!(word & bit))
        {
            word |= bit;
            ++leaf->count;
        }
        return true;
    case kErase:
        if (!(word & bit))
            return false;
        word &= ~bit;
        // The upper tables stay: they are small and likely to be needed again.
        if (--leaf->count == 0)
        {
            // `leaf` refers to the parent's slot, so nulling it unhooks the freed leaf and a later
            // record makes a new one.
            FreeTable(leaf, sizeof(Leaf));
            leaf = nullptr;
        }
        return true;
    }
    return false;
}
