// A spatial hash of item boxes for neighbour look-ups.
#pragma once

class dtProximityGrid
{
public:
    dtProximityGrid();
    ~dtProximityGrid();
    dtProximityGrid(const dtProximityGrid&) = delete;
    dtProximityGrid& operator=(const dtProximityGrid&) = delete;

    // At most 0xFFFF items.
    bool init(int poolSize);
    void clear();
    // A size that is not positive and finite becomes 1.
    void resetCellSize(float cellSizeX, float cellSizeZ);
    void addItem(unsigned short id, float minx, float minz, float maxx, float maxz);
    // Bit 0 of flags walks x from high to low, bit 1 z; each id appears once.
    int queryItems(float minx, float minz, float maxx, float maxz, unsigned short* ids, int maxIds, int flags) const;

    int getItemCountAt(int x, int y) const;
    const int* getBounds() const { return m_bounds; }
    float getInvCellSizeX() const { return m_invCellSizeX; }
    float getInvCellSizeZ() const { return m_invCellSizeZ; }

private:
    struct Item
    {
        unsigned short id;
        unsigned short next;
        short x, y;
    };
    int cellOf(float v, float inv) const;

    float m_invCellSizeX, m_invCellSizeZ;
    Item* m_pool;
    int m_poolHead;
    int m_poolSize;
    unsigned short* m_buckets;
    int m_bucketsSize;
    int m_bounds[4];
};

dtProximityGrid* dtAllocProximityGrid();
void dtFreeProximityGrid(dtProximityGrid* grid);
