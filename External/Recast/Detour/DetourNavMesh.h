// The navigation tile store: tiles of convex polygons addressed by 32-bit references (salt, slot,
// polygon), stitched together by links, plus per-slot stores of dynamic off-mesh links.
//
// Sections: record types of the tile format · free lists and dynamic link records · the store.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/DetourStatus.h"

typedef uint32_t dtPolyRef;
typedef uint32_t dtTileRef;

static const int DT_VERTS_PER_POLYGON = 6;
static const int DT_NAVMESH_MAGIC = 'D' << 24 | 'N' << 16 | 'A' << 8 | 'V';
static const int DT_NAVMESH_VERSION = 13;
static const uint32_t DT_NAVMESH_SET_MAGIC = 0x4D534554;
static const int DT_NAVMESH_SET_VERSION = 1;
static const unsigned short DT_EXT_LINK = 0x8000;
static const unsigned int DT_NULL_LINK = 0xffffffff;
static const unsigned int DT_OFFMESH_CON_BIDIR = 1;
static const int DT_MAX_AREAS = 64;
static const unsigned int DT_MESH_HEADER_HEIGHT_MESH = 1;

enum dtTileFlags
{
    DT_TILE_FREE_DATA = 0x01, // the store owns the blob
};

enum dtPolyTypes
{
    DT_POLYTYPE_GROUND = 0,
    DT_POLYTYPE_OFFMESH_CONNECTION = 1,
};

struct dtPoly
{
    unsigned int firstLink;
    unsigned short verts[DT_VERTS_PER_POLYGON];
    unsigned short neis[DT_VERTS_PER_POLYGON];
    unsigned int flags;
    unsigned char vertCount;
    unsigned char areaAndtype;
    unsigned char reserved[2];

    void setArea(unsigned char a) { areaAndtype = (areaAndtype & 0xc0) | (a & 0x3f); }
    void setType(unsigned char t) { areaAndtype = (areaAndtype & 0x3f) | (t << 6); }
    unsigned char getArea() const { return areaAndtype & 0x3f; }
    unsigned char getType() const { return areaAndtype >> 6; }
};

struct dtPolyDetail
{
    unsigned int vertBase;
    unsigned int triBase;
    unsigned short vertCount;
    unsigned short triCount;
};

struct dtLink
{
    dtPolyRef ref;
    unsigned int next;
    unsigned char edge;
    unsigned char side;
    unsigned char bmin;
    unsigned char bmax;
};

struct dtBVNode
{
    unsigned short bmin[3];
    unsigned short bmax[3];
    int i;
};

struct dtOffMeshConnection
{
    float pos[6];
    float rad;
    float costOverride; // -1: the area cost applies
    unsigned short poly;
    unsigned char flags;
    unsigned char side;
    int instanceID;
};

struct dtMeshHeader
{
    int magic;
    int version;
    int x;
    int y;
    int layer;
    unsigned int userId;
    int polyCount;
    int vertCount;
    int maxLinkCount;
    int detailMeshCount;
    int detailVertCount;
    int detailTriCount;
    int bvNodeCount;
    int offMeshConCount;
    int offMeshBase;
    unsigned int flags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};

static_assert(sizeof(dtPoly) == 36 && sizeof(dtLink) == 12 && sizeof(dtPolyDetail) == 12, "tile format");
static_assert(sizeof(dtBVNode) == 16 && sizeof(dtOffMeshConnection) == 40 && sizeof(dtMeshHeader) == 104, "tile format");

struct dtMeshTile
{
    unsigned int salt;
    unsigned int linksFreeList;
    dtMeshHeader* header;
    dtPoly* polys;
    float* verts;
    dtLink* links;
    dtPolyDetail* detailMeshes;
    float* detailVerts;
    unsigned short* detailTris; // four words per triangle
    dtBVNode* bvTree;
    dtOffMeshConnection* offMeshCons;
    unsigned char* data;
    int dataSize;
    int flags;
    dtMeshTile* next;
};

struct dtNavMeshParams
{
    float orig[3];
    float tileWidth;
    float tileHeight;
    int maxTiles;
    int maxPolys;
};

// A growable array whose free items are chained through their 32-bit `next` word.
template <class T>
struct dtFreeList
{
    uint32_t head = DT_NULL_LINK;
    uint32_t capacity = 0;
    T* items = nullptr;

    // An item index, or DT_NULL_LINK when the list cannot grow.
    uint32_t Alloc();
    void Release(uint32_t index);
    void Reset();
    void Free();
};

struct dtDynamicOffMeshLinkData
{
    dtOffMeshConnection con;
    uint32_t firstLink;
    float endPoints[6];
    uint16_t reserved;
    uint32_t flags;
    uint8_t area;
    uint32_t next;
};

struct TileDynamicLinks
{
    uint32_t polyCount;
    int32_t* firstLink;
    dtFreeList<dtLink> links;
    dtFreeList<dtDynamicOffMeshLinkData> offMeshLinks;
    int32_t firstOffMeshLink;
};

class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() {}
    virtual void processPolygons(const dtMeshTile* tile, dtPolyRef* refs, const dtPoly** polys, int count) = 0;
};

class dtNavMesh
{
public:
    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    dtStatus init(const dtNavMeshParams* params, int maxTiles);
    dtStatus initTiles(const unsigned char* set, int size);
    dtStatus addTile(unsigned char* data, int dataSize, int flags, dtTileRef lastRef, dtTileRef* result);
    dtStatus removeTile(dtTileRef ref, unsigned char** data, int* dataSize);
    dtStatus restoreTile(const unsigned char* set, int size, int index);

    dtTileRef getTileRef(const dtMeshTile* tile) const;
    const dtMeshTile* getTile(int i) const { return &m_tiles[i]; }
    dtMeshTile* getTile(int i) { return &m_tiles[i]; }
    const dtMeshTile* getTileAt(int x, int y, int layer) const;
    int getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const;
    int getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const;
    void calcTileLoc(const float* pos, int* tx, int* ty) const;
    const dtMeshTile* getTileByRef(dtTileRef ref) const;
    dtStatus getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    void getTileAndPolyByRefUnsafe(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    bool isValidPolyRef(dtPolyRef ref) const;
    dtPolyRef getPolyRefBase(const dtMeshTile* tile) const;
    dtStatus queryPolygons(const float* center, const float* halfExtents, dtQueryCallback* callback) const;
    void queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax, dtQueryCallback* callback) const;
    dtPolyRef findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* halfExtents, float* nearest) const;
    void closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const;
    dtStatus getOffMeshConnectionPolyEndPoints(dtPolyRef prevRef, dtPolyRef polyRef, float* startPos, float* endPos) const;
    bool getOffMeshConnectionAndPoly(dtPolyRef ref, const dtOffMeshConnection** con, const dtPoly** poly) const;

    int getMaxTiles() const { return m_maxTiles; }
    int getTileCount() const { return m_tileCount; }
    unsigned int getRevision() const { return m_revision; }
    // Lets tests reach the wrap of the revision counter.
    void debugSetRevision(unsigned int revision) { m_revision = revision; }
    const dtNavMeshParams* getParams() const { return &m_params; }
    int getSaltBits() const { return (int)m_saltBits; }
    int getTileBits() const { return (int)m_tileBits; }
    int getPolyBits() const { return (int)m_polyBits; }

    dtPolyRef encodePolyId(unsigned int salt, unsigned int it, unsigned int ip) const
    {
        return ((dtPolyRef)salt << (m_polyBits + m_tileBits)) | ((dtPolyRef)it << m_polyBits) | (dtPolyRef)ip;
    }
    void decodePolyId(dtPolyRef ref, unsigned int& salt, unsigned int& it, unsigned int& ip) const
    {
        salt = decodePolyIdSalt(ref);
        it = decodePolyIdTile(ref);
        ip = decodePolyIdPoly(ref);
    }
    unsigned int decodePolyIdSalt(dtPolyRef ref) const
    {
        const dtPolyRef saltMask = ((dtPolyRef)1 << m_saltBits) - 1;
        return (unsigned int)((ref >> (m_polyBits + m_tileBits)) & saltMask);
    }
    unsigned int decodePolyIdTile(dtPolyRef ref) const
    {
        const dtPolyRef tileMask = ((dtPolyRef)1 << m_tileBits) - 1;
        return (unsigned int)((ref >> m_polyBits) & tileMask);
    }
    unsigned int decodePolyIdPoly(dtPolyRef ref) const
    {
        const dtPolyRef polyMask = ((dtPolyRef)1 << m_polyBits) - 1;
        return (unsigned int)(ref & polyMask);
    }

    // Run-time settings of baked off-mesh connections and dynamic off-mesh links.
    dtStatus setOffMeshPolyInstanceID(dtPolyRef ref, int instanceID);
    dtStatus setOffMeshPolyAccess(dtPolyRef ref, bool enabled);
    dtStatus setOffMeshPolyCostOverride(dtPolyRef ref, float cost);
    dtStatus getOffMeshLinkInstanceIDByRef(dtPolyRef ref, int* instanceID) const;
    int GetStaticOffMeshLinkIndexFromPolyRef(dtPolyRef ref) const;
    dtPolyRef GetPolyRefFromStaticOffMeshLinkIndex(int slot, int index) const;
    dtPolyRef AddDynamicOffMeshLink(const float* start, const float* end, int instanceID, bool bidirectional, unsigned char area);
    void RemoveDynamicOffMeshLink(dtPolyRef ref);
    const dtDynamicOffMeshLinkData* GetDynamicOffMeshLinkData(dtPolyRef ref) const;
    const dtOffMeshConnection* GetDynamicOffMeshLink(dtPolyRef ref) const;
    // True for a live record of a slot that holds a tile with the reference's salt.
    bool GetDynamicOffMeshLinkTileAndIndex(dtPolyRef ref, unsigned int* slot, unsigned int* index) const;
    const dtLink* GetFirstDynamicLink(const dtMeshTile* tile, dtPolyRef ref) const;
    const dtLink* GetNextDynamicLink(const dtMeshTile* tile, const dtLink* link) const;
    bool IsPolyConnectedToDynamicOffMeshLink(dtPolyRef polyRef, dtPolyRef linkRef) const;
    void ClearDynamicOffMeshLinks();
    void ClearDynamicTile(int slot);
    const TileDynamicLinks* getDynamicLinks(int slot) const { return m_dynamicLinks ? &m_dynamicLinks[slot] : nullptr; }

private:
    dtMeshTile* getTile(dtTileRef ref);
    const dtMeshTile* getTileAtInternal(int x, int y, int layer) const;
    int getTilesAtInternal(int x, int y, dtMeshTile** tiles, int maxTiles) const;
    int getNeighbourTilesAtInternal(int x, int y, int side, dtMeshTile** tiles, int maxTiles) const;
    void connectIntLinks(dtMeshTile* tile);
    void connectIntOffMeshLinks(dtMeshTile* tile);
    void connectExtLinks(dtMeshTile* tile, dtMeshTile* target, int side);
    void connectExtOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side);
    void unconnectExtLinks(dtMeshTile* tile, dtMeshTile* target);
    int findConnectingPolys(const float* va, const float* vb, const dtMeshTile* tile, int side, dtPolyRef* con,
                            float* conarea, int maxcon) const;
    unsigned int allocLink(dtMeshTile* tile);
    void freeLink(dtMeshTile* tile, unsigned int link);
    void raiseRevision();
    void prepareDynamicSlot(int slot, int polyCount);
    void removeDynamicPolyLinks(int slot, int poly, dtPolyRef linkRef);
    void removeExtDynamicLinks(int slot, int side);
    dtDynamicOffMeshLinkData* dynamicRecord(dtPolyRef ref);
    const dtDynamicOffMeshLinkData* dynamicRecord(dtPolyRef ref) const;
    void purge();

    TileDynamicLinks* m_dynamicLinks;
    dtNavMeshParams m_params;
    float m_orig[3];
    float m_tileWidth, m_tileHeight;
    int m_maxTiles;
    int m_tileLutSize;
    int m_tileLutMask;
    int m_tileCount;
    dtMeshTile** m_posLookup;
    dtMeshTile* m_nextFree;
    dtMeshTile* m_tiles;
    unsigned int m_saltBits;
    unsigned int m_tileBits;
    unsigned int m_polyBits;
    unsigned int m_revision;
    int m_minTileX, m_minTileY, m_maxTileX, m_maxTileY;
};

dtNavMesh* dtAllocNavMesh();
void dtFreeNavMesh(dtNavMesh* navmesh);

// Checks a tile blob's header, sizes and every index against the blob; DT_SUCCESS or a failure.
dtStatus dtValidateTileData(const unsigned char* data, int dataSize, int polyBits);
