// The proximity grid.
#include "External/Recast/DetourCrowd/DetourProximityGrid.h"

#include <cmath>
#include <cstring>
#include <new>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"

namespace
{
// Spreads items over a hash of grid cells, where each bucket heads a linked list of entries in a
// fixed pool. Adding a box makes one entry per covered cell, and a query walks the cells of its
// box and gathers the distinct ids. The mask keeps the hash in range only if n is a power of two,
// which init() ensures. init() must succeed before the other calls, and clear() empties the grid
// for a new round of adding.
inline int HashPos2(int x, int y, int n)
{
    return (int)((((unsigned int)x * 73856093u) ^ ((unsigned int)y * 19349663u)) & (unsigned int)(n - 1));
}
} // namespace

dtProximityGrid* dtAllocProximityGrid()
{
    void* mem = dtAlloc(sizeof(dtProximityGrid));
    return mem ? new (mem) dtProximityGrid : nullptr;
}

void dtFreeProximityGrid(dtProximityGrid* grid)
{
    if (!grid)
        return;
    grid->~dtProximityGrid();
    dtFree(grid);
}

// The bounds start inverted, so a query on an empty grid gets a minimum above its maximum and
// visits no cell.
dtProximityGrid::dtProximityGrid()
    : m_invCellSizeX(1), m_invCellSizeZ(1), m_pool(nullptr), m_poolHead(0), m_poolSize(0), m_buckets(nullptr),
      m_bucketsSize(0), m_bounds{0xffff, 0xffff, -0xffff, -0xffff}
{
}

dtProximityGrid::~dtProximityGrid()
{
    dtFree(m_buckets);
    dtFree(m_pool);
}

bool dtProximityGrid::init(int poolSize)
{
    // With at most 0xffff entries the highest index is 0xfffe, which leaves 0xffff free as the
    // end-of-list mark.
    poolSize = dtClamp(poolSize, 1, 0xffff);
    dtFree(m_buckets);
    dtFree(m_pool);
    // Rounded up for the hash mask: a pool of 100 gets 128 buckets.
    m_bucketsSize = (int)dtNextPow2((unsigned int)poolSize);
    m_buckets = (unsigned short*)dtAlloc(sizeof(unsigned short) * (size_t)m_bucketsSize);
    m_poolSize = poolSize;
    m_pool = (Item*)dtAlloc(sizeof(Item) * (size_t)m_poolSize);
    if (!m_buckets || !m_pool)
        return false;
    m_invCellSizeX = m_invCellSizeZ = 1;
    clear();
    return true;
}

void dtProximityGrid::clear()
{
    // Filling with 0xff bytes makes every bucket 0xffff, an empty list. Old pool entries need no
    // wiping, since nothing links to them any more.
    std::memset(m_buckets, 0xff, sizeof(unsigned short) * (size_t)m_bucketsSize);
    m_poolHead = 0;
    m_bounds[0] = 0xffff;
    m_bounds[1] = 0xffff;
    m_bounds[2] = -0xffff;
    m_bounds[3] = -0xffff;
}

void dtProximityGrid::resetCellSize(float cellSizeX, float cellSizeZ)
{
    // Stored entries were placed by the old cell size and would be looked up in the wrong cells.
    clear();
    auto sane = [](float s) { return (s > 0 && std::isfinite(s)) ? s : 1.0f; };
    m_invCellSizeX = 1.0f / sane(cellSizeX);
    m_invCellSizeZ = 1.0f / sane(cellSizeZ);
}

int dtProximityGrid::cellOf(float v, float inv) const
{
    // Cell coordinates are stored in 16 bits.
    const float c = std::floor(v * inv);
    // Only NaN differs from itself; it goes to cell 0. Infinities are left to the clamp.
    if (!(c == c))
        return 0;
    return (int)dtClamp(c, -32768.0f, 32767.0f);
}

void dtProximityGrid::addItem(unsigned short id, float minx, float minz, float maxx, float maxz)
{
    const int iminx = cellOf(minx, m_invCellSizeX), iminy = cellOf(minz, m_invCellSizeZ);
    const int imaxx = cellOf(maxx, m_invCellSizeX), imaxy = cellOf(maxz, m_invCellSizeZ);
    m_bounds[0] = dtMin(m_bounds[0], iminx);
    m_bounds[1] = dtMin(m_bounds[1], iminy);
    m_bounds[2] = dtMax(m_bounds[2], imaxx);
    m_bounds[3] = dtMax(m_bounds[3], imaxy);
    for (int y = iminy; y <= imaxy; ++y)
        for (int x = iminx; x <= imaxx; ++x)
        {
            // Once the pool is full the remaining cells get no entry, so the item is found only
            // through cells already linked.
            if (m_poolHead >= m_poolSize)
                return;
            const int h = HashPos2(x, y, m_bucketsSize);
            const unsigned short idx = (unsigned short)m_poolHead++;
            Item& item = m_pool[idx];
            item.x = (short)x;
            item.y = (short)y;
            item.id = id;
            // The new entry goes to the front of its bucket, so later items are met first.
            item.next = m_buckets[h];
            m_buckets[h] = idx;
        }
}

int dtProximityGrid::queryItems(float minx, float minz, float maxx, float maxz, unsigned short* ids, int maxIds,
                                int flags) const
{
    // Limiting the box to the cells used so far keeps a huge query from walking empty space.
    const int iminx = dtMax(cellOf(minx, m_invCellSizeX), m_bounds[0]);
    const int iminy = dtMax(cellOf(minz, m_invCellSizeZ), m_bounds[1]);
    const int imaxx = dtMin(cellOf(maxx, m_invCellSizeX), m_bounds[2]);
    const int imaxy = dtMin(cellOf(maxz, m_invCellSizeZ), m_bounds[3]);
    int n = 0;
    // A single cell holds one entry per added box, so no duplicate check is needed as long as each
    // id is added once between clears.
    if (iminx == imaxx && iminy == imaxy)
    {
        const int h = HashPos2(iminx, iminy, m_bucketsSize);
        for (unsigned short idx = m_buckets[h]; idx != 0xffff && n < maxIds; idx = m_pool[idx].next)
            if (m_pool[idx].x == iminx && m_pool[idx].y == iminy)
                ids[n++] = m_pool[idx].id;
        return n;
    }
    const bool xDown = (flags & 1) != 0, yDown = (flags & 2) != 0;
    for (int k = iminy; k <= imaxy; ++k)
    {
        // With rows 3 to 5 and the bit set, k = 3 gives row 5 and k = 5 gives row 3. The order
        // matters when ids fills up, as the cells walked first win.
        const int y = yDown ? imaxy - (k - iminy) : k;
        for (int l = iminx; l <= imaxx; ++l)
        {
            const int x = xDown ? imaxx - (l - iminx) : l;
            const int h = HashPos2(x, y, m_bucketsSize);
            for (unsigned short idx = m_buckets[h]; idx != 0xffff; idx = m_pool[idx].next)
            {
                const Item& item = m_pool[idx];
                if (item.x != x || item.y != y)
                    continue;
                bool seen = false;
                // A box that spans several cells is met once in each, so ids already collected are
                // skipped.
                for (int i = 0; i < n && !seen; ++i)
                    seen = ids[i] == item.id;
                if (seen)
                    continue;
                if (n >= maxIds)
                    return n;
                ids[n++] = item.id;
            }
        }
    }
    return n;
}

int dtProximityGrid::getItemCountAt(int x, int y) const
{
    // Counts entries, not distinct ids.
    int n = 0;
    const int h = HashPos2(x, y, m_bucketsSize);
    for (unsigned short idx = m_buckets[h]; idx != 0xffff; idx = m_pool[idx].next)
        if (m_pool[idx].x == x && m_pool[idx].y == y)
            n++;
    return n;
}
