// The tile store: slots, the position hash, references, links between polygons and tiles, and the
// geometric look-ups the queries stand on. Dynamic off-mesh links live in DetourNavMeshDynamic.cpp.
//
// Sections: validation of outside blobs · life and slots · tile sets · adding and removing tiles ·
// links · look-ups.
#include "External/Recast/Detour/DetourNavMesh.h"

#include <cfloat>
#include <climits>
#include <cstring>
#include <new>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"

namespace
{
// Keeps navigation tiles in a fixed array of slots and turns positions and references into tiles
// and polygons. init sizes the slots; addTile validates a blob, takes a slot from the free list,
// points the tile's arrays into the blob and links it with its neighbours; removeTile undoes this
// and raises the slot's salt so that old references stop matching. A tile's next field serves both
// the free list and the hash buckets, so a slot is on one of them at a time. Box queries go from
// grid cells to tiles to polygons, which a callback receives in batches.
constexpr int kSetHeaderSize = 40;
// Limit for tile coordinates in validation and in calcTileLoc. A float holds whole numbers up to
// this size exactly, and stepping to a neighbour cell stays far from integer overflow.
constexpr int kMaxTileCoord = 1 << 24;

// Copies the value out because offsets in a set need not be aligned for T.
template <class T>
T ReadAt(const unsigned char* data, size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

// Works in unsigned arithmetic so negative coordinates wrap in a defined way. The mask must be a
// power of two minus 1. Different cells can share a bucket, so look-ups still compare x and y.
inline int ComputeTileHash(int x, int y, int mask)
{
    const unsigned int h1 = 0x8da6b343;
    const unsigned int h2 = 0xd8163841;
    const unsigned int n = h1 * (unsigned int)x + h2 * (unsigned int)y;
    return (int)(n & (unsigned int)mask);
}


// Sides are numbered as in dtClassifyPoint, with y of the grid standing for world z: side 0 is x +
// 1, side 2 is y + 1, side 5 is both minus 1.
void NeighbourCell(int x, int y, int side, int& nx, int& ny)
{
    static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    nx = x + dx[side & 7];
    ny = y + dy[side & 7];
}

// The reference bit split of a parameter set; false when it leaves fewer than 10 salt bits.
bool ComputeBits(const dtNavMeshParams& params, unsigned int& tileBits, unsigned int& polyBits, unsigned int& saltBits)
{
    if (params.maxTiles < 1 || params.maxPolys < 1)
        return false;
    // Rounds the counts up to powers of two. With 100 tiles and 1000 polygons that is 128 and
    // 1024, so 7 tile bits, 10 polygon bits and 15 left for the salt.
    tileBits = dtIlog2(dtNextPow2((unsigned int)params.maxTiles));
    polyBits = dtIlog2(dtNextPow2((unsigned int)params.maxPolys));
    // Done in signed arithmetic because large counts can push the remainder below zero. The cap of
    // 31 keeps the shift by m_saltBits in removeTile defined.
    const int salt = dtMin(31, 32 - (int)tileBits - (int)polyBits);
    if (salt < 10)
        return false;
    saltBits = (unsigned int)salt;
    return true;
}

// Offsets of the arrays that follow the header; -1 when the counts do not fit in the blob.
struct TileLayout
{
    // Byte offsets from the start of the blob, in the order the arrays are stored. end is where
    // the last one stops.
    size_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMeshCons, end;
};

bool ComputeLayout(const dtMeshHeader& h, size_t dataSize, TileLayout& out)
{
    if (h.polyCount < 0 || h.vertCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
        return false;
    // Sums in 64 bits: counts near the int limit times 40 would overflow 32 bits and could make an
    // oversized blob appear to fit.
    uint64_t at = sizeof(dtMeshHeader);
    // Records where an array starts and moves past it. The byte sizes below must match the record
    // types, since addTile reads the arrays in place.
    auto next = [&](size_t& field, uint64_t bytes) {
        field = (size_t)at;
        at += bytes;
    };
    next(out.verts, 12ull * (uint64_t)h.vertCount);
    next(out.polys, 36ull * (uint64_t)h.polyCount);
    next(out.links, 12ull * (uint64_t)h.maxLinkCount);
    next(out.detailMeshes, 12ull * (uint64_t)h.detailMeshCount);
    next(out.detailVerts, 12ull * (uint64_t)h.detailVertCount);
    next(out.detailTris, 8ull * (uint64_t)h.detailTriCount);
    next(out.bvTree, 16ull * (uint64_t)h.bvNodeCount);
    next(out.offMeshCons, 40ull * (uint64_t)h.offMeshConCount);
    out.end = (size_t)at;
    return at <= dataSize;
}

// Queries turn positions inside the bounds into 16-bit tree coordinates through int: bounds and factor must
// be finite, ordered and small enough that the conversion cannot overflow.
bool BoundsInRange(const dtMeshHeader& h)
{
    const float kMaxCoordinate = 1.0e9f;
    const float q = h.bvQuantFactor;
    // Written as a negated range test so that NaN fails as well; the bounds test below does the
    // same.
    if (!(q >= 0.0f && q <= FLT_MAX))
        return false;
    for (int k = 0; k < 3; ++k)
    {
        if (!(h.bmin[k] >= -kMaxCoordinate && h.bmin[k] <= h.bmax[k] && h.bmax[k] <= kMaxCoordinate))
            return false;
        // The tree's coordinates are 16 bits; a little slack for rounding of the builder's factor.
        if (h.bvNodeCount > 0 && (double)q * ((double)h.bmax[k] - (double)h.bmin[k]) > 65536.0)
            return false;
    }
    return true;
}
} // namespace

// Checks a blob before its counts and indices are used for addressing. Magic and version come
// first and are read by copy, so a blob of another kind gets its own error even when it is short
// or unaligned. Nothing is written, which lets initTiles and restoreTile test an entry before
// changing the mesh.
dtStatus dtValidateTileData(const unsigned char* data, int dataSize, int polyBits)
{
    if (!data || dataSize < 8)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (ReadAt<int>(data, 0) != DT_NAVMESH_MAGIC)
        return DT_FAILURE | DT_WRONG_MAGIC;
    if (ReadAt<int>(data, 4) != DT_NAVMESH_VERSION)
        return DT_FAILURE | DT_WRONG_VERSION;
    // The header and arrays are read in place from here on, so the blob has to start on a 4-byte
    // boundary.
    if (dataSize < (int)sizeof(dtMeshHeader) || ((uintptr_t)data & 3) != 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtMeshHeader& h = *reinterpret_cast<const dtMeshHeader*>(data);
    TileLayout lay;
    if (!ComputeLayout(h, (size_t)dataSize, lay))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (h.x < -kMaxTileCoord || h.x > kMaxTileCoord || h.y < -kMaxTileCoord || h.y > kMaxTileCoord || h.layer < 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (!BoundsInRange(h))
        return DT_FAILURE | DT_INVALID_PARAM;
    // Polygon indices, and the dynamic links numbered after them, must fit in the reference.
    if (polyBits < 31 && (int64_t)h.polyCount > ((int64_t)1 << polyBits))
        return DT_FAILURE | DT_INVALID_PARAM;
    // The polygons of off-mesh connections must lie within the polygon array; the sum is taken in
    // 64 bits so that it cannot wrap.
    if (h.offMeshBase < 0 || (int64_t)h.offMeshBase + h.offMeshConCount > h.polyCount)
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtPoly* polys = reinterpret_cast<const dtPoly*>(data + lay.polys);
    const dtPolyDetail* dms = reinterpret_cast<const dtPolyDetail*>(data + lay.detailMeshes);
    const unsigned short* tris = reinterpret_cast<const unsigned short*>(data + lay.detailTris);
    for (int i = 0; i < h.polyCount; ++i)
    {
        const dtPoly& p = polys[i];
        const bool ground = p.getType() == DT_POLYTYPE_GROUND;
        // Ground polygons need three corners, while an off-mesh connection gets by with its two
        // end points.
        if (p.getType() > DT_POLYTYPE_OFFMESH_CONNECTION || p.vertCount > DT_VERTS_PER_POLYGON ||
            p.vertCount < (ground ? 3 : 2))
            return DT_FAILURE | DT_INVALID_PARAM;
        for (int j = 0; j < p.vertCount; ++j)
        {
            if (p.verts[j] >= h.vertCount)
                return DT_FAILURE | DT_INVALID_PARAM;
            // 0 means no neighbour, the external flag carries a side from 0 to 7, and other values
            // are a neighbour's index plus 1, so 5 means polygon 4.
            const unsigned short n = p.neis[j];
            if (n & DT_EXT_LINK)
            {
                if ((n & 0x7fff) > 7)
                    return DT_FAILURE | DT_INVALID_PARAM;
            }
            else if (n != 0 && (n > h.polyCount || polys[n - 1].getType() != DT_POLYTYPE_GROUND))
                return DT_FAILURE | DT_INVALID_PARAM;
        }
        if (!ground)
            continue;
        // Detail meshes are indexed by polygon number, so a ground polygon needs an entry at its
        // own index.
        if (i >= h.detailMeshCount)
            return DT_FAILURE | DT_INVALID_PARAM;
        const dtPolyDetail& pd = dms[i];
        // Widened to 64 bits so that a large base plus a count cannot wrap and pass.
        if ((uint64_t)pd.vertBase + pd.vertCount > (uint64_t)h.detailVertCount ||
            (uint64_t)pd.triBase + pd.triCount > (uint64_t)h.detailTriCount)
            return DT_FAILURE | DT_INVALID_PARAM;
        // The first three of four values per triangle are corner indices: numbers below
        // p.vertCount name the polygon's own corners, the next pd.vertCount ones its extra detail
        // vertices.
        for (int t = 0; t < pd.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[(pd.triBase + t) * 4 + k] >= p.vertCount + pd.vertCount)
                    return DT_FAILURE | DT_INVALID_PARAM;
    }
    const dtBVNode* nodes = reinterpret_cast<const dtBVNode*>(data + lay.bvTree);
    for (int i = 0; i < h.bvNodeCount; ++i)
    {
        const int64_t v = nodes[i].i;
        // A node with i >= 0 is a leaf naming a ground polygon. A negative i is a jump past the
        // node's subtree: node 3 with -5 leads to 8, which may equal the node count but not exceed
        // it. This keeps the walk in queryPolygonsInTile inside the array.
        if (v >= 0 ? (v >= h.polyCount || polys[v].getType() != DT_POLYTYPE_GROUND) : (i - v > h.bvNodeCount))
            return DT_FAILURE | DT_INVALID_PARAM;
    }
    const dtOffMeshConnection* cons = reinterpret_cast<const dtOffMeshConnection*>(data + lay.offMeshCons);
    for (int i = 0; i < h.offMeshConCount; ++i)
    {
        const dtOffMeshConnection& c = cons[i];
        // connectIntOffMeshLinks and connectExtOffMeshLinks index the polygons by c.poly, hence
        // the range and type checks. A side of 0xff marks an end that is not across a tile border.
        if (c.poly >= h.polyCount || polys[c.poly].getType() != DT_POLYTYPE_OFFMESH_CONNECTION ||
            (c.side > 7 && c.side != 0xff))
            return DT_FAILURE | DT_INVALID_PARAM;
    }
    return DT_SUCCESS;
}

// ---- Life and slots -------------------------------------------------------------------------

dtNavMesh* dtAllocNavMesh()
{
    void* mem = dtAlloc(sizeof(dtNavMesh));
    // Memory comes from dtAlloc and the object is constructed in it, so it has to be released
    // through dtFreeNavMesh and not with delete.
    return mem ? new (mem) dtNavMesh : nullptr;
}

void dtFreeNavMesh(dtNavMesh* navmesh)
{
    if (!navmesh)
        return;
    navmesh->~dtNavMesh();
    dtFree(navmesh);
}

// The tile bounds start inverted, minimum at INT_MAX and maximum at INT_MIN, so the first tile
// sets them and a box query on an empty mesh visits no cells.
dtNavMesh::dtNavMesh()
    : m_dynamicLinks(nullptr), m_params(), m_orig{0, 0, 0}, m_tileWidth(0), m_tileHeight(0), m_maxTiles(0),
      m_tileLutSize(0), m_tileLutMask(0), m_tileCount(0), m_posLookup(nullptr), m_nextFree(nullptr),
      m_tiles(nullptr), m_saltBits(0), m_tileBits(0), m_polyBits(0), m_revision(1), m_minTileX(INT_MAX),
      m_minTileY(INT_MAX), m_maxTileX(INT_MIN), m_maxTileY(INT_MIN)
{
}

dtNavMesh::~dtNavMesh()
{
    purge();
}

// Releases everything and returns to the state without slots; used by the destructor and by init
// before it allocates again. Tiles added without DT_TILE_FREE_DATA keep their blobs, which still
// belong to the caller.
void dtNavMesh::purge()
{
    for (int i = 0; m_tiles && i < m_maxTiles; ++i)
    {
        if (m_tiles[i].header && (m_tiles[i].flags & DT_TILE_FREE_DATA))
            dtFree(m_tiles[i].data);
    }
    // Runs before m_maxTiles is cleared, since the per-slot lists have to be freed one by one
    // ahead of the array that holds them.
    for (int i = 0; m_dynamicLinks && i < m_maxTiles; ++i)
    {
        dtFree(m_dynamicLinks[i].firstLink);
        m_dynamicLinks[i].links.Free();
        m_dynamicLinks[i].offMeshLinks.Free();
    }
    dtFree(m_dynamicLinks);
    dtFree(m_posLookup);
    dtFree(m_tiles);
    m_dynamicLinks = nullptr;
    m_posLookup = nullptr;
    m_tiles = nullptr;
    m_nextFree = nullptr;
    m_maxTiles = 0;
    m_tileCount = 0;
}

// Makes an empty mesh with maxTiles slots. The arguments are checked before purge, so a call with
// bad parameters leaves the present tiles in place. maxTiles may differ from params->maxTiles,
// which sets the width of the tile bits.
dtStatus dtNavMesh::init(const dtNavMeshParams* params, int maxTiles)
{
    unsigned int tileBits, polyBits, saltBits;
    if (!params || maxTiles < 0 || !ComputeBits(*params, tileBits, polyBits, saltBits))
        return DT_FAILURE | DT_INVALID_PARAM;
    // A slot beyond the reference's tile bits could never be addressed.
    if ((int64_t)maxTiles > ((int64_t)1 << tileBits))
        return DT_FAILURE | DT_INVALID_PARAM;
    purge();
    m_params = *params;
    dtVcopy(m_orig, params->orig);
    m_tileWidth = params->tileWidth;
    m_tileHeight = params->tileHeight;
    m_maxTiles = maxTiles;
    // About one bucket for four slots, rounded up to a power of two for the mask: 100 tiles give
    // 25, then 32. Fewer than four tiles give 0, which the next test raises to 1.
    m_tileLutSize = (int)dtNextPow2((unsigned int)(maxTiles / 4));
    if (!m_tileLutSize)
        m_tileLutSize = 1;
    m_tileLutMask = m_tileLutSize - 1;
    // At least one element is requested, so a mesh with no slots still has non-null arrays; the
    // null checks elsewhere take null to mean not initialised.
    m_tiles = (dtMeshTile*)dtAlloc(sizeof(dtMeshTile) * (size_t)dtMax(maxTiles, 1));
    m_posLookup = (dtMeshTile**)dtAlloc(sizeof(dtMeshTile*) * (size_t)m_tileLutSize);
    m_dynamicLinks = (TileDynamicLinks*)dtAlloc(sizeof(TileDynamicLinks) * (size_t)dtMax(maxTiles, 1));
    if (!m_tiles || !m_posLookup || !m_dynamicLinks)
    {
        dtFree(m_tiles);
        dtFree(m_posLookup);
        dtFree(m_dynamicLinks);
        m_tiles = nullptr;
        m_posLookup = nullptr;
        m_dynamicLinks = nullptr;
        m_maxTiles = 0;
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    std::memset(m_tiles, 0, sizeof(dtMeshTile) * (size_t)dtMax(maxTiles, 1));
    std::memset(m_posLookup, 0, sizeof(dtMeshTile*) * (size_t)m_tileLutSize);
    // These records contain list objects and so are constructed in place, unlike the tiles, for
    // which zeroed memory is enough.
    for (int i = 0; i < maxTiles; ++i)
        new (&m_dynamicLinks[i]) TileDynamicLinks{0, nullptr, {}, {}, -1};
    m_nextFree = nullptr;
    // Runs backwards so slot 0 ends up at the head of the free list and slots are first handed out
    // in rising order.
    for (int i = maxTiles - 1; i >= 0; --i)
    {
        // Salts start at 1 because 0 is kept out of references; otherwise slot 0, polygon 0 could
        // encode to the null reference.
        m_tiles[i].salt = 1;
        m_tiles[i].next = m_nextFree;
        m_nextFree = &m_tiles[i];
    }
    m_tileBits = tileBits;
    m_polyBits = polyBits;
    m_saltBits = saltBits;
    m_tileCount = 0;
    m_minTileX = m_minTileY = INT_MAX;
    m_maxTileX = m_maxTileY = INT_MIN;
    return DT_SUCCESS;
}

// ---- Tile sets --------------------------------------------------------------------------------

namespace
{
// One stored tile of a set. data points into the set's own bytes, is not owned and may be
// unaligned.
struct SetEntry
{
    dtTileRef ref;
    int dataSize;
    const unsigned char* data;
};

// Checks a set's header; fills the parameters and tile count.
dtStatus ReadSetHeader(const unsigned char* set, int size, dtNavMeshParams& params, int& tileCount)
{
    if (!set || size < 8)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (ReadAt<uint32_t>(set, 0) != DT_NAVMESH_SET_MAGIC)
        return DT_FAILURE | DT_WRONG_MAGIC;
    if (ReadAt<int>(set, 4) != DT_NAVMESH_SET_VERSION)
        return DT_FAILURE | DT_WRONG_VERSION;
    if (size < kSetHeaderSize)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Magic, version and tile count take the first 12 bytes, the mesh parameters follow, and the
    // entries begin at kSetHeaderSize.
    tileCount = ReadAt<int>(set, 8);
    std::memcpy(&params, set + 12, sizeof(dtNavMeshParams));
    // An entry takes at least 8 bytes for its reference and size. Holding the count to the bytes
    // present also bounds the slot array that initTiles requests.
    if (tileCount < 0 || (int64_t)tileCount * 8 > (int64_t)size - kSetHeaderSize)
        return DT_FAILURE | DT_INVALID_PARAM;
    return DT_SUCCESS;
}

// Walks the entries up to `index` (or all with -1), checking each against the set's size.
dtStatus WalkSet(const unsigned char* set, int size, int tileCount, int index, SetEntry* found)
{
    // The position is 64-bit so that adding a large stored size cannot wrap past the limit tests.
    int64_t at = kSetHeaderSize;
    for (int i = 0; i < tileCount; ++i)
    {
        if (at + 8 > size)
            return DT_FAILURE | DT_INVALID_PARAM;
        SetEntry e{ReadAt<uint32_t>(set, (size_t)at), ReadAt<int>(set, (size_t)at + 4), set + at + 8};
        // A negative size counts as no payload, as in the loading loop of initTiles, so both step
        // through a set in the same way.
        const int64_t bytes = dtMax(e.dataSize, 0);
        if (at + 8 + bytes > size)
            return DT_FAILURE | DT_INVALID_PARAM;
        if (i == index)
        {
            *found = e;
            return DT_SUCCESS;
        }
        at += 8 + bytes;
    }
    // With -1, reaching the end means all entries fit, and found may be null because it is not
    // written. With a real index, reaching the end means there was no such entry.
    return index < 0 ? DT_SUCCESS : DT_FAILURE;
}

// Blob copies are 16-byte aligned so the record arrays can be read in place.
unsigned char* CopyBlob(const unsigned char* data, int size)
{
    // The caller owns the copy and must free it unless addTile takes it over.
    unsigned char* copy = (unsigned char*)dtAlloc((size_t)size);
    if (copy)
        std::memcpy(copy, data, (size_t)size);
    return copy;
}
} // namespace

// Replaces the mesh's contents with a stored set in two passes. The first checks all entries and
// blobs while the present mesh is untouched; only then does init clear it and the second pass add
// the tiles.
dtStatus dtNavMesh::initTiles(const unsigned char* set, int size)
{
    dtNavMeshParams params;
    int tileCount = 0;
    dtStatus status = ReadSetHeader(set, size, params, tileCount);
    if (dtStatusFailed(status))
        return status;
    if (tileCount == 0)
    {
        m_tileCount = 0;
        return DT_SUCCESS;
    }
    unsigned int tileBits, polyBits, saltBits;
    if (!ComputeBits(params, tileBits, polyBits, saltBits))
        return DT_FAILURE | DT_INVALID_PARAM;
    // Every entry is checked before anything is taken.
    status = WalkSet(set, size, tileCount, -1, nullptr);
    if (dtStatusFailed(status))
        return status;
    for (int i = 0; i < tileCount; ++i)
    {
        SetEntry e;
        WalkSet(set, size, tileCount, i, &e);
        // Entries without a reference or payload are empty places in the set. They are skipped
        // here and while loading but still count towards the number of slots.
        if (e.ref == 0 || e.dataSize <= 0)
            continue;
        // The copy exists only to give the validator aligned memory; it is freed straight after
        // the check and made again when loading.
        unsigned char* copy = CopyBlob(e.data, e.dataSize);
        if (!copy)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        status = dtValidateTileData(copy, e.dataSize, (int)polyBits);
        dtFree(copy);
        if (dtStatusFailed(status))
            return status;
    }
    // The set's tile count gives the number of slots, while the parameters still fix how the
    // reference bits are divided.
    status = init(&params, tileCount);
    if (dtStatusFailed(status))
        return status;
    int64_t at = kSetHeaderSize;
    for (int i = 0; i < tileCount; ++i)
    {
        const dtTileRef ref = ReadAt<uint32_t>(set, (size_t)at);
        const int dataSize = ReadAt<int>(set, (size_t)at + 4);
        if (ref != 0 && dataSize > 0)
        {
            unsigned char* copy = CopyBlob(set + at + 8, dataSize);
            if (!copy)
                return DT_FAILURE | DT_OUT_OF_MEMORY;
            // Passing the stored reference puts the tile back in its former slot with its former
            // salt, so references saved alongside the set keep their meaning.
            status = addTile(copy, dataSize, DT_TILE_FREE_DATA, ref, nullptr);
            if (dtStatusFailed(status))
            {
                // addTile takes ownership only when it succeeds, so the copy is still ours here.
                dtFree(copy);
                return status;
            }
        }
        at += 8 + dtMax(dataSize, 0);
    }
    return DT_SUCCESS;
}

// Loads one entry of a set again, using index both as the entry number and as the slot to empty.
// An entry that is missing or fails validation ends the call before the slot is touched.
dtStatus dtNavMesh::restoreTile(const unsigned char* set, int size, int index)
{
    dtNavMeshParams params;
    int tileCount = 0;
    dtStatus status = ReadSetHeader(set, size, params, tileCount);
    if (dtStatusFailed(status))
        return status;
    if (index < 0 || index >= tileCount || index >= m_maxTiles)
        return DT_FAILURE;
    // The whole set must be sound, not just the entries before this one.
    status = WalkSet(set, size, tileCount, -1, nullptr);
    if (dtStatusFailed(status))
        return status;
    SetEntry e;
    WalkSet(set, size, tileCount, index, &e);
    // The entry is checked before the slot's tile is removed, so a bad entry loses nothing.
    if (e.ref == 0 || e.dataSize <= 0)
        return DT_FAILURE;
    unsigned char* copy = CopyBlob(e.data, e.dataSize);
    if (!copy)
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    // Uses the mesh's own polygon bits rather than those of the set, because the tile has to fit
    // the references in use here.
    status = dtValidateTileData(copy, e.dataSize, (int)m_polyBits);
    if (dtStatusFailed(status))
    {
        dtFree(copy);
        return status;
    }
    // removeTile puts the slot at the head of the free list, so the addTile below takes the same
    // slot again. Its salt has moved on, and references to the replaced tile stop resolving.
    if (m_tiles[index].header)
        removeTile(getTileRef(&m_tiles[index]), nullptr, nullptr);
    status = addTile(copy, e.dataSize, DT_TILE_FREE_DATA, 0, nullptr);
    if (dtStatusFailed(status))
        dtFree(copy);
    return status;
}

// ---- Adding and removing tiles ----------------------------------------------------------------

dtStatus dtNavMesh::addTile(unsigned char* data, int dataSize, int flags, dtTileRef lastRef, dtTileRef* result)
{
    // Runs before the blob is read as a tile, since the code below trusts its counts and indices.
    // On success the blob is used in place and written to, so it must stay alive and unshared
    // until the tile is removed.
    const dtStatus valid = dtValidateTileData(data, dataSize, (int)m_polyBits);
    if (dtStatusFailed(valid))
        return valid;
    dtMeshHeader* header = (dtMeshHeader*)data;
    if (!m_tiles)
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    // One tile per x, y and layer; a second one has to wait until the first is removed.
    if (getTileAt(header->x, header->y, header->layer))
        return DT_FAILURE;

    dtMeshTile* tile = nullptr;
    if (!lastRef)
    {
        if (m_nextFree)
        {
            tile = m_nextFree;
            m_nextFree = tile->next;
            tile->next = nullptr;
        }
    }
    else
    {
        // With lastRef the tile must return to exactly that slot, so the slot is looked up by
        // index and then searched for on the free list.
        const int tileIndex = (int)decodePolyIdTile((dtPolyRef)lastRef);
        if (tileIndex >= m_maxTiles)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        const unsigned int salt = decodePolyIdSalt((dtPolyRef)lastRef);
        if (salt == 0)
            return DT_FAILURE | DT_INVALID_PARAM;
        dtMeshTile* target = &m_tiles[tileIndex];
        dtMeshTile* prev = nullptr;
        tile = m_nextFree;
        // The free list is singly linked, so prev is kept to cut the slot out of the middle.
        while (tile && tile != target)
        {
            prev = tile;
            tile = tile->next;
        }
        if (tile)
        {
            if (!prev)
                m_nextFree = tile->next;
            else
                prev->next = tile->next;
            // Taking over the old salt makes references from before the removal valid again.
            tile->salt = salt;
        }
    }
    // Either no slot is free, or the slot named by lastRef is in use and so was not found on the
    // free list.
    if (!tile)
        return DT_FAILURE | DT_OUT_OF_MEMORY;

    // next is free to hold the bucket chain now that the slot has left the free list. The tile
    // enters the hash before linking, which is why the neighbour search below can return the tile
    // itself.
    const int h = ComputeTileHash(header->x, header->y, m_tileLutMask);
    tile->next = m_posLookup[h];
    m_posLookup[h] = tile;

    TileLayout lay;
    // The result needs no check: the validation at the top has already passed the same header and
    // size.
    ComputeLayout(*header, (size_t)dataSize, lay);
    tile->verts = (float*)(data + lay.verts);
    tile->polys = (dtPoly*)(data + lay.polys);
    tile->links = (dtLink*)(data + lay.links);
    tile->detailMeshes = (dtPolyDetail*)(data + lay.detailMeshes);
    tile->detailVerts = (float*)(data + lay.detailVerts);
    tile->detailTris = (unsigned short*)(data + lay.detailTris);
    // A null tree sends queryPolygonsInTile to its scan over all polygons.
    tile->bvTree = header->bvNodeCount ? (dtBVNode*)(data + lay.bvTree) : nullptr;
    tile->offMeshCons = (dtOffMeshConnection*)(data + lay.offMeshCons);

    // A tile without link slots gets an empty free list.
    tile->linksFreeList = header->maxLinkCount > 0 ? 0 : DT_NULL_LINK;
    // Chains all link records into the free list. With three records the chain is 0, 1, 2, then
    // DT_NULL_LINK; links stored in the blob are discarded.
    for (int i = 0; i < header->maxLinkCount; ++i)
        tile->links[i].next = i + 1 < header->maxLinkCount ? (unsigned int)(i + 1) : DT_NULL_LINK;

    // Set before linking because the connect functions read the counts from tile->header. A
    // non-null header also marks the slot as occupied.
    tile->header = header;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;

    // Must come first: it resets the link list of each polygon, and the steps after it push onto
    // those lists.
    connectIntLinks(tile);
    connectIntOffMeshLinks(tile);

    static const int MAX_NEIS = 32;
    dtMeshTile* neis[MAX_NEIS];
    // Other layers of the same cell. Side -1 lets border edges of all directions take part, since
    // there is no single side between layers.
    int nneis = getTilesAtInternal(header->x, header->y, neis, MAX_NEIS);
    for (int j = 0; j < nneis; ++j)
    {
        if (neis[j] == tile)
            continue;
        connectExtLinks(tile, neis[j], -1);
        connectExtLinks(neis[j], tile, -1);
        connectExtOffMeshLinks(tile, neis[j], -1);
        connectExtOffMeshLinks(neis[j], tile, -1);
    }
    for (int i = 0; i < 8; ++i)
    {
        nneis = getNeighbourTilesAtInternal(header->x, header->y, i, neis, MAX_NEIS);
        for (int j = 0; j < nneis; ++j)
        {
            // Links are one-way records stored in the tile they leave, so the pair is joined once
            // from each end. The neighbour sees the new tile on the opposite side: side 0 here is
            // side 4 there.
            connectExtLinks(tile, neis[j], i);
            connectExtLinks(neis[j], tile, dtOppositeTile(i));
            connectExtOffMeshLinks(tile, neis[j], i);
            connectExtOffMeshLinks(neis[j], tile, dtOppositeTile(i));
        }
    }
    if (result)
        *result = getTileRef(tile);

    prepareDynamicSlot((int)(tile - m_tiles), header->polyCount);
    m_tileCount++;
    // The bounds only grow; removeTile leaves them alone. Cells that are empty afterwards cost a
    // look-up but do not change a query's result.
    m_minTileX = dtMin(m_minTileX, header->x);
    m_maxTileX = dtMax(m_maxTileX, header->x);
    m_minTileY = dtMin(m_minTileY, header->y);
    m_maxTileY = dtMax(m_maxTileY, header->y);
    return DT_SUCCESS;
}

// Takes a tile out of the mesh and frees its slot. A reference whose salt no longer matches is
// refused, so removing the same tile twice fails the second time.
dtStatus dtNavMesh::removeTile(dtTileRef ref, unsigned char** data, int* dataSize)
{
    if (!ref || !m_tiles)
        return DT_FAILURE | DT_INVALID_PARAM;
    const unsigned int tileIndex = decodePolyIdTile((dtPolyRef)ref);
    const unsigned int tileSalt = decodePolyIdSalt((dtPolyRef)ref);
    if ((int)tileIndex >= m_maxTiles)
        return DT_FAILURE | DT_INVALID_PARAM;
    dtMeshTile* tile = &m_tiles[tileIndex];
    if (tile->salt != tileSalt || !tile->header)
        return DT_FAILURE | DT_INVALID_PARAM;

    // Done first, while the tile still has its header, its salt and its place in the hash.
    ClearDynamicTile((int)tileIndex);

    const int h = ComputeTileHash(tile->header->x, tile->header->y, m_tileLutMask);
    dtMeshTile* prev = nullptr;
    dtMeshTile* cur = m_posLookup[h];
    // Cuts the tile out of its bucket before next is reused for the free list; otherwise the
    // bucket would run on into free slots.
    while (cur)
    {
        if (cur == tile)
        {
            if (prev)
                prev->next = cur->next;
            else
                m_posLookup[h] = cur->next;
            break;
        }
        prev = cur;
        cur = cur->next;
    }

    static const int MAX_NEIS = 32;
    dtMeshTile* neis[MAX_NEIS];
    int nneis = getTilesAtInternal(tile->header->x, tile->header->y, neis, MAX_NEIS);
    // Only links from other tiles into this one need removing, because the tile's own links lie in
    // its blob and go with it.
    for (int j = 0; j < nneis; ++j)
        if (neis[j] != tile)
            unconnectExtLinks(neis[j], tile);
    for (int i = 0; i < 8; ++i)
    {
        nneis = getNeighbourTilesAtInternal(tile->header->x, tile->header->y, i, neis, MAX_NEIS);
        for (int j = 0; j < nneis; ++j)
            unconnectExtLinks(neis[j], tile);
    }

    // The mesh frees a blob it owns and reports null and 0. Otherwise the pointer and size go back
    // to the caller, who owned the blob all along.
    if (tile->flags & DT_TILE_FREE_DATA)
    {
        dtFree(tile->data);
        if (data)
            *data = nullptr;
        if (dataSize)
            *dataSize = 0;
    }
    else
    {
        if (data)
            *data = tile->data;
        if (dataSize)
            *dataSize = tile->dataSize;
    }
    // A null header is what the look-ups take as an empty slot. The array pointers are cleared
    // too, since they pointed into the blob.
    tile->header = nullptr;
    tile->flags = 0;
    tile->linksFreeList = 0;
    tile->polys = nullptr;
    tile->verts = nullptr;
    tile->links = nullptr;
    tile->detailMeshes = nullptr;
    tile->detailVerts = nullptr;
    tile->detailTris = nullptr;
    tile->bvTree = nullptr;
    tile->offMeshCons = nullptr;
    tile->data = nullptr;
    tile->dataSize = 0;

    // Moves the salt on within its bits and skips 0: with 10 bits, 1023 wraps to 0 and becomes 1.
    // References to the old tile then fail the salt comparison.
    tile->salt = (tile->salt + 1) & ((1u << m_saltBits) - 1);
    if (tile->salt == 0)
        tile->salt++;
    tile->next = m_nextFree;
    m_nextFree = tile;
    m_tileCount--;
    return DT_SUCCESS;
}

// ---- Links --------------------------------------------------------------------------------------

unsigned int dtNavMesh::allocLink(dtMeshTile* tile)
{
    // The pool has a fixed size from the blob's header. When it runs out, callers leave out the
    // link and carry on, so an adjacency can be absent without an error.
    if (tile->linksFreeList == DT_NULL_LINK)
        return DT_NULL_LINK;
    const unsigned int link = tile->linksFreeList;
    tile->linksFreeList = tile->links[link].next;
    return link;
}

// Overwrites the record's next, so the caller must already have taken the link out of its
// polygon's list and read its successor.
void dtNavMesh::freeLink(dtMeshTile* tile, unsigned int link)
{
    tile->links[link].next = tile->linksFreeList;
    tile->linksFreeList = link;
}

namespace
{
// Fills a record from allocLink and puts it at the head of the polygon's list, so links are later
// visited in reverse order of insertion. bmin and bmax mark the usable part of the edge in 1/255
// steps; both stay 0 for links inside a tile.
void PushLink(dtLink* links, dtPoly& poly, unsigned int idx, dtPolyRef ref, unsigned char edge, unsigned char side,
              unsigned char bmin = 0, unsigned char bmax = 0)
{
    dtLink& link = links[idx];
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    link.bmin = bmin;
    link.bmax = bmax;
    link.next = poly.firstLink;
    poly.firstLink = idx;
}

// The coordinate that is constant along a border on this side: x for sides 0 and 4, z for 2 and 6.
// Comparing it tells whether two edges lie on the same border line.
float GetSlabCoord(const float* va, int side)
{
    if (side == 0 || side == 4)
        return va[0];
    if (side == 2 || side == 6)
        return va[2];
    return 0;
}

// The edge as (along-edge coordinate, height) pairs, smaller coordinate first.
void CalcSlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    const int axis = (side == 0 || side == 4) ? 2 : 0;
    const bool aFirst = va[axis] < vb[axis];
    const float* lo = aFirst ? va : vb;
    const float* hi = aFirst ? vb : va;
    bmin[0] = lo[axis];
    bmin[1] = lo[1];
    bmax[0] = hi[axis];
    bmax[1] = hi[1];
}

// Decides whether two border edges can be crossed: they must share a stretch along the border and
// be close in height there. px trims the stretch at both ends, so edges meeting in a single point
// do not connect. Edges over 0..4 and 3..8 with px 0.01 are compared over 3.01..3.99.
bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
{
    const float minx = dtMax(amin[0] + px, bmin[0] + px);
    const float maxx = dtMin(amax[0] - px, bmax[0] - px);
    if (minx > maxx)
        return false;
    // Writes the edges as lines, height = slope * position + offset, to compare their heights at
    // both ends of the shared stretch.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float dmin = (bd * minx + bk) - (ad * minx + ak);
    const float dmax = (bd * maxx + bk) - (ad * maxx + ak);
    // Opposite signs mean that the edges cross in height somewhere between, so they meet even if
    // both ends are far apart.
    if (dmin * dmax < 0)
        return true;
    // Otherwise one end within twice py is enough: a climb of 0.5 allows a gap of 1. Both sides
    // are squared, which saves taking absolute values.
    const float thr = dtSqr(py * 2);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

// Packs a position along an edge into a byte, rounding down: 0.5 becomes 127 and 1 becomes 255.
// NaN is turned into 0 first because converting it to an integer is undefined.
unsigned char EdgeFraction(float t)
{
    if (!(t == t))
        t = 0;
    return (unsigned char)(dtClamp(t, 0.0f, 1.0f) * 255.0f);
}
} // namespace

void dtNavMesh::connectIntLinks(dtMeshTile* tile)
{
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly& poly = tile->polys[i];
        // Resets the list whatever the blob held. Off-mesh polygons get this too, before they are
        // skipped; their links come from the off-mesh steps.
        poly.firstLink = DT_NULL_LINK;
        if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
            continue;
        // Goes through the edges backwards because PushLink adds at the head, which leaves the
        // list in rising edge order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            if (poly.neis[j] == 0 || (poly.neis[j] & DT_EXT_LINK))
                continue;
            const unsigned int idx = allocLink(tile);
            // The neighbour's index is stored plus 1, hence the - 1 in the reference. Side 0xff
            // marks a link within the tile.
            if (idx != DT_NULL_LINK)
                PushLink(tile->links, poly, idx, base | (dtPolyRef)(poly.neis[j] - 1), (unsigned char)j, 0xff);
        }
    }
}

// Attaches off-mesh connections to the ground polygons of their own tile. The start point is tried
// for all of them; the end point only when it lies in this tile too, as connectExtOffMeshLinks
// deals with ends in neighbouring tiles.
void dtNavMesh::connectIntOffMeshLinks(dtMeshTile* tile)
{
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->offMeshConCount; ++i)
    {
        dtOffMeshConnection& con = tile->offMeshCons[i];
        dtPoly& poly = tile->polys[con.poly];
        const float ext[3] = {con.rad, tile->header->walkableClimb, con.rad};
        for (int k = 0; k < 2; ++k)
        {
            if (k == 1 && con.side != 0xff)
                break;
            const float* p = &con.pos[k * 3];
            float nearestPt[3];
            const dtPolyRef ref = findNearestPolyInTile(tile, p, ext, nearestPt);
            if (!ref)
                continue;
            // The search used a box and may return a polygon whose nearest point lies outside it,
            // so the horizontal distance is tested against the radius.
            if (dtVdist2DSqr(p, nearestPt) > dtSqr(con.rad))
                continue;
            // Moves the connection's vertex onto the ground, so that
            // getOffMeshConnectionPolyEndPoints returns the landing point. This changes the blob
            // itself.
            dtVcopy(&tile->verts[poly.verts[k] * 3], nearestPt);
            const unsigned int idx = allocLink(tile);
            // The link's edge field records which end it belongs to, 0 for the start and 1 for the
            // end; the end-point look-up depends on it.
            if (idx != DT_NULL_LINK)
                PushLink(tile->links, poly, idx, ref, (unsigned char)k, 0xff);
            // The ground polygon at the start gets a link into the connection in all cases,
            // otherwise a path could not enter it. At the end the way back exists only for a
            // two-way connection.
            if (k == 0 || (con.flags & DT_OFFMESH_CON_BIDIR))
            {
                const unsigned int tidx = allocLink(tile);
                if (tidx != DT_NULL_LINK)
                {
                    dtPoly& landPoly = tile->polys[decodePolyIdPoly(ref)];
                    PushLink(tile->links, landPoly, tidx, base | (dtPolyRef)con.poly, 0xff, 0xff);
                }
            }
        }
    }
}

// Finds polygons of tile with a border edge on the given side that meets the edge va-vb. Returns
// up to maxcon references, with the shared interval of each in conarea; further matches are
// dropped. Diagonal sides have no common edge and give 0.
int dtNavMesh::findConnectingPolys(const float* va, const float* vb, const dtMeshTile* tile, int side, dtPolyRef* con,
                                   float* conarea, int maxcon) const
{
    if (!tile || !(side == 0 || side == 2 || side == 4 || side == 6))
        return 0;
    float amin[2], amax[2];
    CalcSlabEndPoints(va, vb, amin, amax, side);
    const float apos = GetSlabCoord(va, side);
    const unsigned short m = DT_EXT_LINK | (unsigned short)side;
    int n = 0;
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPoly& poly = tile->polys[i];
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if (poly.neis[j] != m)
                continue;
            const float* vc = &tile->verts[poly.verts[j] * 3];
            const float* vd = &tile->verts[poly.verts[(j + 1) % nv] * 3];
            const float bpos = GetSlabCoord(vc, side);
            // The two edges must lie on the same border line, with 0.01 allowed for rounding.
            if (dtAbs(apos - bpos) > 0.01f)
                continue;
            float bmin[2], bmax[2];
            CalcSlabEndPoints(vc, vd, bmin, bmax, side);
            if (!OverlapSlabs(amin, amax, bmin, bmax, 0.01f, tile->header->walkableClimb))
                continue;
            if (n < maxcon)
            {
                // Stores the full overlap along the border, without the trimming that OverlapSlabs
                // used for its decision.
                conarea[n * 2 + 0] = dtMax(amin[0], bmin[0]);
                conarea[n * 2 + 1] = dtMin(amax[0], bmax[0]);
                con[n] = base | (dtPolyRef)i;
                n++;
            }
            // A polygon is reported once, even if a second edge of it would match as well.
            break;
        }
    }
    return n;
}

// Creates the links from tile's border edges to polygons of target. Links the other way need a
// second call with the two tiles exchanged, as addTile does. With side -1 all border edges are
// tried, otherwise only those facing that side.
void dtNavMesh::connectExtLinks(dtMeshTile* tile, dtMeshTile* target, int side)
{
    if (!tile)
        return;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly& poly = tile->polys[i];
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if ((poly.neis[j] & DT_EXT_LINK) == 0)
                continue;
            const int dir = (int)(poly.neis[j] & 0xff);
            if (side != -1 && dir != side)
                continue;
            const float* va = &tile->verts[poly.verts[j] * 3];
            const float* vb = &tile->verts[poly.verts[(j + 1) % nv] * 3];
            dtPolyRef nei[4];
            float neia[4 * 2];
            // The edge's own direction, not the side argument, selects the opposite border in the
            // target, so this also works for -1. One edge can lead to at most four polygons.
            const int nnei = findConnectingPolys(va, vb, target, dtOppositeTile(dir), nei, neia, 4);
            for (int k = 0; k < nnei; ++k)
            {
                const unsigned int idx = allocLink(tile);
                if (idx == DT_NULL_LINK)
                    continue;
                unsigned char bmin = 0, bmax = 0;
                // Converts the shared interval into fractions of the edge from va to vb. For an
                // edge from 0 to 10 with a shared part 2.5..5 this gives 0.25 and 0.5, stored as
                // 63 and 127.
                const int axis = (dir == 0 || dir == 4) ? 2 : 0;
                const float d = vb[axis] - va[axis];
                if (d != 0.0f)
                {
                    float tmin = (neia[k * 2 + 0] - va[axis]) / d;
                    float tmax = (neia[k * 2 + 1] - va[axis]) / d;
                    // The interval runs in rising coordinates but the edge may run the other way,
                    // which reverses the fractions.
                    if (tmin > tmax)
                        dtSwap(tmin, tmax);
                    bmin = EdgeFraction(tmin);
                    bmax = EdgeFraction(tmax);
                }
                PushLink(tile->links, poly, idx, nei[k], (unsigned char)j, (unsigned char)dir, bmin, bmax);
            }
        }
    }
}

// Lands the far ends of target's off-mesh connections on polygons of tile. The roles are easily
// mixed up: the connection and its vertices belong to target, the ground polygon to tile, and side
// is the direction from tile to target.
void dtNavMesh::connectExtOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side)
{
    if (!tile)
        return;
    // Between layers of one cell (side -1) the connections whose end lies in their own footprint land.
    const unsigned char oppositeSide = side == -1 ? 0xff : (unsigned char)dtOppositeTile(side);
    const unsigned char landSide = side == -1 ? 0xff : (unsigned char)side;
    const dtPolyRef targetBase = getPolyRefBase(target);
    for (int i = 0; i < target->header->offMeshConCount; ++i)
    {
        dtOffMeshConnection& con = target->offMeshCons[i];
        // con.side is seen from the connection's own tile, so it must equal the direction from
        // target back to tile.
        if (con.side != oppositeSide)
            continue;
        dtPoly& targetPoly = target->polys[con.poly];
        const float ext[3] = {con.rad, target->header->walkableClimb, con.rad};
        const float* p = &con.pos[3];
        float nearestPt[3];
        const dtPolyRef ref = findNearestPolyInTile(tile, p, ext, nearestPt);
        if (!ref)
            continue;
        if (dtVdist2DSqr(p, nearestPt) > dtSqr(con.rad))
            continue;
        // Only vertex 1, the end point, is moved; the start was placed when target linked its own
        // connections.
        dtVcopy(&target->verts[targetPoly.verts[1] * 3], nearestPt);
        const unsigned int idx = allocLink(target);
        if (idx != DT_NULL_LINK)
            PushLink(target->links, targetPoly, idx, ref, 1, oppositeSide);
        if (con.flags & DT_OFFMESH_CON_BIDIR)
        {
            // The way back is stored in tile's link pool, because that is where the ground polygon
            // lives, and refers to the connection's polygon in target.
            const unsigned int tidx = allocLink(tile);
            if (tidx != DT_NULL_LINK)
            {
                dtPoly& landPoly = tile->polys[decodePolyIdPoly(ref)];
                PushLink(tile->links, landPoly, tidx, targetBase | (dtPolyRef)con.poly, 0xff, landSide);
            }
        }
    }
}

// Removes the links in tile that lead to target and returns their records to the pool. It has to
// run while target's slot can still be worked out, though only the slot number is compared and not
// the salt.
void dtNavMesh::unconnectExtLinks(dtMeshTile* tile, dtMeshTile* target)
{
    if (!tile || !target)
        return;
    // Every link of another tile into the target is external, whatever its side says.
    const unsigned int targetNum = decodePolyIdTile(getTileRef(target));
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly& poly = tile->polys[i];
        unsigned int j = poly.firstLink;
        unsigned int pj = DT_NULL_LINK;
        while (j != DT_NULL_LINK)
        {
            // Read before freeLink, which reuses the record's next for the free list. pj stays on
            // the last link kept, so several removals in a row still join up.
            const unsigned int nj = tile->links[j].next;
            if (decodePolyIdTile(tile->links[j].ref) == targetNum)
            {
                if (pj == DT_NULL_LINK)
                    poly.firstLink = nj;
                else
                    tile->links[pj].next = nj;
                freeLink(tile, j);
            }
            else
                pj = j;
            j = nj;
        }
    }
}

// ---- Look-ups ------------------------------------------------------------------------------------

dtTileRef dtNavMesh::getTileRef(const dtMeshTile* tile) const
{
    if (!tile)
        return 0;
    // A tile does not store its number; it is the distance from the start of the slot array, so
    // only tiles of this mesh may be passed.
    const unsigned int it = (unsigned int)(tile - m_tiles);
    return (dtTileRef)encodePolyId(tile->salt, it, 0);
}

// Has the same value as getTileRef but in the polygon reference type. The polygon bits are 0, so
// callers can add a polygon index with a bitwise or.
dtPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile* tile) const
{
    if (!tile)
        return 0;
    const unsigned int it = (unsigned int)(tile - m_tiles);
    return encodePolyId(tile->salt, it, 0);
}

const dtMeshTile* dtNavMesh::getTileAtInternal(int x, int y, int layer) const
{
    // The table is missing before init and after purge; an uninitialised mesh simply has no tiles.
    if (!m_posLookup)
        return nullptr;
    const dtMeshTile* tile = m_posLookup[ComputeTileHash(x, y, m_tileLutMask)];
    while (tile)
    {
        if (tile->header && tile->header->x == x && tile->header->y == y && tile->header->layer == layer)
            return tile;
        tile = tile->next;
    }
    return nullptr;
}

const dtMeshTile* dtNavMesh::getTileAt(int x, int y, int layer) const
{
    return getTileAtInternal(x, y, layer);
}

// Collects the layers of one cell. The bucket may also hold tiles of other cells, so coordinates
// are compared; layers beyond maxTiles are left out without notice.
int dtNavMesh::getTilesAtInternal(int x, int y, dtMeshTile** tiles, int maxTiles) const
{
    if (!m_posLookup)
        return 0;
    int n = 0;
    dtMeshTile* tile = m_posLookup[ComputeTileHash(x, y, m_tileLutMask)];
    while (tile)
    {
        if (tile->header && tile->header->x == x && tile->header->y == y && n < maxTiles)
            tiles[n++] = tile;
        tile = tile->next;
    }
    return n;
}

int dtNavMesh::getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const
{
    return getTilesAtInternal(x, y, const_cast<dtMeshTile**>(tiles), maxTiles);
}

int dtNavMesh::getNeighbourTilesAtInternal(int x, int y, int side, dtMeshTile** tiles, int maxTiles) const
{
    int nx, ny;
    NeighbourCell(x, y, side, nx, ny);
    return getTilesAtInternal(nx, ny, tiles, maxTiles);
}

int dtNavMesh::getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const
{
    return getNeighbourTilesAtInternal(x, y, side, const_cast<dtMeshTile**>(tiles), maxTiles);
}

// Converts a position into grid coordinates, rounding down so that -0.5 lands in cell -1 and not
// 0. Values are clamped before the conversion to int, which would be undefined for huge floats,
// and NaN is sent to cell 0.
void dtNavMesh::calcTileLoc(const float* pos, int* tx, int* ty) const
{
    const float limit = (float)kMaxTileCoord;
    float qx = (pos[0] - m_orig[0]) / m_tileWidth;
    float qy = (pos[2] - m_orig[2]) / m_tileHeight;
    qx = (qx == qx) ? dtClamp(qx, -limit, limit) : 0.0f;
    qy = (qy == qy) ? dtClamp(qy, -limit, limit) : 0.0f;
    *tx = (int)std::floor(qx);
    *ty = (int)std::floor(qy);
}

// Resolves the slot and salt of a reference and ignores the polygon bits, so it accepts a polygon
// reference as well as a tile reference.
const dtMeshTile* dtNavMesh::getTileByRef(dtTileRef ref) const
{
    if (!ref || !m_tiles)
        return nullptr;
    const unsigned int tileIndex = decodePolyIdTile((dtPolyRef)ref);
    const unsigned int tileSalt = decodePolyIdSalt((dtPolyRef)ref);
    if ((int)tileIndex >= m_maxTiles)
        return nullptr;
    const dtMeshTile* tile = &m_tiles[tileIndex];
    if (tile->salt != tileSalt || !tile->header)
        return nullptr;
    return tile;
}

dtMeshTile* dtNavMesh::getTile(dtTileRef ref)
{
    return const_cast<dtMeshTile*>(getTileByRef(ref));
}

// Resolves a reference with all checks: slot in range, same salt, occupied slot, polygon index
// within the tile's own polygons. The outputs are written only on success.
dtStatus dtNavMesh::getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    if (!ref)
        return DT_FAILURE;
    unsigned int salt, it, ip;
    decodePolyId(ref, salt, it, ip);
    if (!m_tiles || (int)it >= m_maxTiles)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (m_tiles[it].salt != salt || m_tiles[it].header == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    if ((int)ip >= m_tiles[it].header->polyCount)
        return DT_FAILURE | DT_INVALID_PARAM;
    *tile = &m_tiles[it];
    *poly = &m_tiles[it].polys[ip];
    return DT_SUCCESS;
}

// Leaves out those checks for speed. The reference must be known to be valid, for instance because
// it has just come from a query on an unchanged mesh.
void dtNavMesh::getTileAndPolyByRefUnsafe(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    unsigned int salt, it, ip;
    decodePolyId(ref, salt, it, ip);
    *tile = &m_tiles[it];
    *poly = &m_tiles[it].polys[ip];
}

bool dtNavMesh::isValidPolyRef(dtPolyRef ref) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    return dtStatusSucceed(getTileAndPolyByRef(ref, &tile, &poly));
}

// Hands the polygons whose boxes overlap the query box to the callback, at most 32 at a time. The
// arrays are reused for the next batch, so the callback must copy what it wants to keep.
void dtNavMesh::queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax,
                                    dtQueryCallback* callback) const
{
    static const int batchSize = 32;
    dtPolyRef polyRefs[batchSize];
    const dtPoly* polys[batchSize];
    int n = 0;
    const dtPolyRef base = getPolyRefBase(tile);
    auto add = [&](int i) {
        polyRefs[n] = base | (dtPolyRef)i;
        polys[n] = &tile->polys[i];
        // A full batch goes out at once, which keeps n below the array size for the next entry.
        if (++n == batchSize)
        {
            callback->processPolygons(tile, polyRefs, polys, n);
            n = 0;
        }
    };
    if (tile->bvTree)
    {
        const dtBVNode* node = tile->bvTree;
        const dtBVNode* end = tile->bvTree + tile->header->bvNodeCount;
        const float* tbmin = tile->header->bmin;
        const float* tbmax = tile->header->bmax;
        const float qfac = tile->header->bvQuantFactor;
        unsigned short bmin[3], bmax[3];
        for (int k = 0; k < 3; ++k)
        {
            // Clamping to the tile's bounds keeps the offset non-negative and within the range
            // that validation allowed for the integer conversion.
            const float mn = dtClamp(qmin[k], tbmin[k], tbmax[k]) - tbmin[k];
            const float mx = dtClamp(qmax[k], tbmin[k], tbmax[k]) - tbmin[k];
            // The lower bound is rounded down to an even number and the upper one up to an odd
            // number, so quantising does not shrink the query box. With a factor of 10, 0.73
            // becomes 7 and then 6, while 1.28 becomes 13.
            bmin[k] = (unsigned short)((int)(qfac * mn) & 0xfffe);
            bmax[k] = (unsigned short)((int)(qfac * mx + 1) | 1);
        }
        while (node < end)
        {
            const bool overlap = dtOverlapQuantBounds(bmin, bmax, node->bmin, node->bmax);
            const bool isLeaf = node->i >= 0;
            if (isLeaf && overlap)
                add(node->i);
            // Nodes are stored with each parent ahead of its subtree. An overlapping node or a
            // leaf leads to the next entry; a missed inner node is skipped with its whole subtree,
            // so -5 moves on by 5.
            if (overlap || isLeaf)
                node++;
            else
                node += -node->i;
        }
    }
    else
    {
        for (int i = 0; i < tile->header->polyCount; ++i)
        {
            const dtPoly* p = &tile->polys[i];
            // Off-mesh connections are left out, matching the tree, whose leaves may only name
            // ground polygons.
            if (p->getType() != DT_POLYTYPE_GROUND)
                continue;
            float bmin[3], bmax[3];
            const float* v = &tile->verts[p->verts[0] * 3];
            dtVcopy(bmin, v);
            dtVcopy(bmax, v);
            for (int j = 1; j < p->vertCount; ++j)
            {
                v = &tile->verts[p->verts[j] * 3];
                dtVmin(bmin, v);
                dtVmax(bmax, v);
            }
            if (dtOverlapBounds(qmin, qmax, bmin, bmax))
                add(i);
        }
    }
    // Hands over the last, partly filled batch; without matches the callback is not called.
    if (n > 0)
        callback->processPolygons(tile, polyRefs, polys, n);
}

dtStatus dtNavMesh::queryPolygons(const float* center, const float* halfExtents, dtQueryCallback* callback) const
{
    if (!center || !halfExtents || !callback)
        return DT_FAILURE | DT_INVALID_PARAM;
    float bmin[3], bmax[3];
    dtVsub(bmin, center, halfExtents);
    dtVadd(bmax, center, halfExtents);
    int minx, miny, maxx, maxy;
    calcTileLoc(bmin, &minx, &miny);
    calcTileLoc(bmax, &maxx, &maxy);
    // Limits the cells to the range in which tiles were added, so a huge query box does not walk
    // over empty grid. On a mesh without tiles the range is inverted and the loops do not run.
    minx = dtMax(minx, m_minTileX);
    miny = dtMax(miny, m_minTileY);
    maxx = dtMin(maxx, m_maxTileX);
    maxy = dtMin(maxy, m_maxTileY);
    static const int MAX_NEIS = 32;
    const dtMeshTile* neis[MAX_NEIS];
    for (int y = miny; y <= maxy; ++y)
    {
        for (int x = minx; x <= maxx; ++x)
        {
            const int nneis = getTilesAt(x, y, neis, MAX_NEIS);
            for (int j = 0; j < nneis; ++j)
                queryPolygonsInTile(neis[j], bmin, bmax, callback);
        }
    }
    return DT_SUCCESS;
}

namespace
{
// Keeps the polygon closest to a point across all batches of a query. The comparison is strict, so
// the first of two equally close polygons wins. m_center is only a pointer and must stay valid
// during the query; m_nearest remains 0 if nothing was found.
class NearestInTile : public dtQueryCallback
{
public:
    NearestInTile(const dtNavMesh& mesh, const float* center) : m_mesh(mesh), m_center(center) {}
    void processPolygons(const dtMeshTile* tile, dtPolyRef* refs, const dtPoly** polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            float closest[3];
            m_mesh.closestPointOnPolyInTile(tile, polys[i], m_center, closest);
            const float d = dtVdistSqr(m_center, closest);
            if (d < m_distSqr)
            {
                dtVcopy(m_nearestPoint, closest);
                m_distSqr = d;
                m_nearest = refs[i];
            }
        }
    }
    const dtNavMesh& m_mesh;
    const float* m_center;
    float m_nearestPoint[3] = {0, 0, 0};
    float m_distSqr = DT_FLT_MAX;
    dtPolyRef m_nearest = 0;
};
} // namespace

// Returns the closest polygon among those whose boxes meet the search box, by 3D distance, or 0
// with nearestPt unchanged. The nearest point itself can lie outside the box, so callers with a
// strict radius must test it.
dtPolyRef dtNavMesh::findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* halfExtents,
                                           float* nearestPt) const
{
    float bmin[3], bmax[3];
    dtVsub(bmin, center, halfExtents);
    dtVadd(bmax, center, halfExtents);
    NearestInTile query(*this, center);
    queryPolygonsInTile(tile, bmin, bmax, &query);
    if (query.m_nearest && nearestPt)
        dtVcopy(nearestPt, query.m_nearestPoint);
    return query.m_nearest;
}

// Finds the closest point on the polygon's surface by trying all its triangles. Meant for ground
// polygons: detail meshes are indexed by polygon number, and validation guarantees an entry only
// for those.
void dtNavMesh::closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                                         float* closest) const
{
    // The starting answer is pos itself, which remains if the polygon has no triangles.
    dtVcopy(closest, pos);
    float dmin = DT_FLT_MAX;
    auto consider = [&](const float* a, const float* b, const float* c) {
        float pt[3];
        dtClosestPtPointTriangle(pt, pos, a, b, c);
        const float d = dtVdistSqr(pos, pt);
        if (d < dmin)
        {
            dtVcopy(closest, pt);
            dmin = d;
        }
    };
    if (tile->header->flags & DT_MESH_HEADER_HEIGHT_MESH)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        // With this header flag the polygon's own corners give the surface, split into a fan from
        // corner 0: five corners make the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (int i = 1; i + 1 < poly->vertCount; ++i)
            consider(v0, &tile->verts[poly->verts[i] * 3], &tile->verts[poly->verts[i + 1] * 3]);
        return;
    }
    const unsigned int ip = (unsigned int)(poly - tile->polys);
    const dtPolyDetail* pd = &tile->detailMeshes[ip];
    for (int j = 0; j < pd->triCount; ++j)
    {
        const unsigned short* t = &tile->detailTris[(pd->triBase + j) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            // Indices below the corner count name the polygon's corners, the rest its extra
            // vertices. With 4 corners, index 6 is extra vertex 2, counted from vertBase.
            if (t[k] < poly->vertCount)
                v[k] = &tile->verts[poly->verts[t[k]] * 3];
            else
                v[k] = &tile->detailVerts[(pd->vertBase + (t[k] - poly->vertCount)) * 3];
        }
        consider(v[0], v[1], v[2]);
    }
}

// Gives the two ends of an off-mesh connection in travel order, seen from the polygon prevRef that
// the path comes from. Dynamic links are looked up first, and the tile's stored connections after
// that.
dtStatus dtNavMesh::getOffMeshConnectionPolyEndPoints(dtPolyRef prevRef, dtPolyRef polyRef, float* startPos,
                                                      float* endPos) const
{
    if (!polyRef)
        return DT_FAILURE;
    if (const dtDynamicOffMeshLinkData* rec = GetDynamicOffMeshLinkData(polyRef))
    {
        const dtMeshTile* tile = getTileByRef(polyRef);
        for (const dtLink* l = GetFirstDynamicLink(tile, polyRef); l; l = GetNextDynamicLink(tile, l))
        {
            if (l->ref != prevRef)
                continue;
            // endPoints holds both ends as six floats. Arriving by the link with edge 0 starts at
            // offset 0 and ends at 3; otherwise the two are exchanged.
            const int s = l->edge == 0 ? 0 : 3;
            dtVcopy(startPos, &rec->endPoints[s]);
            dtVcopy(endPos, &rec->endPoints[3 - s]);
            return DT_SUCCESS;
        }
        return DT_FAILURE;
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(getTileAndPolyByRef(polyRef, &tile, &poly)))
        return DT_FAILURE;
    if (poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
        return DT_FAILURE;
    // Start to end is the assumed order. The link with edge 0 leads to the ground at the start, so
    // if that is not prevRef, the path comes from the other end and the order is reversed. Without
    // such a link the assumed order stands.
    int idx0 = 0, idx1 = 1;
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
    {
        if (tile->links[i].edge == 0)
        {
            if (tile->links[i].ref != prevRef)
            {
                idx0 = 1;
                idx1 = 0;
            }
            break;
        }
    }
    dtVcopy(startPos, &tile->verts[poly->verts[idx0] * 3]);
    dtVcopy(endPos, &tile->verts[poly->verts[idx1] * 3]);
    return DT_SUCCESS;
}

bool dtNavMesh::getOffMeshConnectionAndPoly(dtPolyRef ref, const dtOffMeshConnection** con, const dtPoly** poly) const
{
    const dtMeshTile* tile;
    const dtPoly* p;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &tile, &p)) || p->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
        return false;
    // The polygons of connections follow one another from offMeshBase, so the difference is the
    // connection's index: polygon 42 with base 40 is connection 2.
    const int idx = (int)(p - tile->polys) - tile->header->offMeshBase;
    if (idx < 0 || idx >= tile->header->offMeshConCount)
        return false;
    // Both outputs are optional; a caller may pass null for the one it does not need.
    if (con)
        *con = &tile->offMeshCons[idx];
    if (poly)
        *poly = p;
    return true;
}
