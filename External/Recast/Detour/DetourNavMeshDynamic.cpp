// Run-time settings of baked off-mesh connections and the dynamic off-mesh links of the tile store.
// A dynamic link lives in the slot of its start tile; its reference is a polygon reference of that
// tile with polygon index polyCount + record index.
#include <cstring>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMesh.h"

// ---- Free lists ---------------------------------------------------------------------------------

template <class T>
uint32_t dtFreeList<T>::Alloc()
{
    if (head == DT_NULL_LINK)
    {
        if (capacity >= 0x40000000u)
            return DT_NULL_LINK;
        const uint32_t newCapacity = capacity ? capacity * 2 : 4;
        T* grown = (T*)dtRealloc(items, sizeof(T) * newCapacity);
        if (!grown)
            return DT_NULL_LINK;
        items = grown;
        // Free items read as "no links" until they are filled.
        std::memset((void*)&items[capacity], 0xff, sizeof(T) * (newCapacity - capacity));
        for (uint32_t i = capacity; i < newCapacity; ++i)
            items[i].next = i + 1 < newCapacity ? i + 1 : DT_NULL_LINK;
        head = capacity;
        capacity = newCapacity;
    }
    const uint32_t index = head;
    head = items[index].next;
    items[index].next = 0;
    return index;
}

template <class T>
void dtFreeList<T>::Release(uint32_t index)
{
    items[index].next = head;
    head = index;
}

template <class T>
void dtFreeList<T>::Reset()
{
    if (capacity == 0)
        return;
    std::memset((void*)items, 0xff, sizeof(T) * capacity);
    for (uint32_t i = 0; i < capacity; ++i)
        items[i].next = i + 1 < capacity ? i + 1 : DT_NULL_LINK;
    head = 0;
}

template <class T>
void dtFreeList<T>::Free()
{
    dtFree(items);
    items = nullptr;
    capacity = 0;
    head = DT_NULL_LINK;
}

template struct dtFreeList<dtLink>;
template struct dtFreeList<dtDynamicOffMeshLinkData>;

// ---- Slots ----------------------------------------------------------------------------------------

void dtNavMesh::raiseRevision()
{
    if (++m_revision == 0)
        m_revision = 1;
}

void dtNavMesh::prepareDynamicSlot(int slot, int polyCount)
{
    TileDynamicLinks& dl = m_dynamicLinks[slot];
    dtFree(dl.firstLink);
    dl.firstLink = polyCount > 0 ? (int32_t*)dtAlloc(sizeof(int32_t) * (size_t)polyCount) : nullptr;
    dl.polyCount = dl.firstLink ? (uint32_t)polyCount : 0;
    for (uint32_t i = 0; i < dl.polyCount; ++i)
        dl.firstLink[i] = -1;
    dl.links.Reset();
    dl.offMeshLinks.Reset();
    dl.firstOffMeshLink = -1;
}

void dtNavMesh::removeDynamicPolyLinks(int slot, int poly, dtPolyRef linkRef)
{
    TileDynamicLinks& dl = m_dynamicLinks[slot];
    if (!dl.firstLink || poly < 0 || (uint32_t)poly >= dl.polyCount)
        return;
    int32_t prev = -1;
    int32_t cur = dl.firstLink[poly];
    while (cur != -1)
    {
        const int32_t next = (int32_t)dl.links.items[cur].next;
        if (dl.links.items[cur].ref == linkRef)
        {
            if (prev == -1)
                dl.firstLink[poly] = next;
            else
                dl.links.items[prev].next = (uint32_t)next;
            dl.links.Release((uint32_t)cur);
        }
        else
            prev = cur;
        cur = next;
    }
}

void dtNavMesh::removeExtDynamicLinks(int slot, int side)
{
    TileDynamicLinks& dl = m_dynamicLinks[slot];
    for (uint32_t p = 0; dl.firstLink && p < dl.polyCount; ++p)
    {
        int32_t prev = -1;
        int32_t cur = dl.firstLink[p];
        while (cur != -1)
        {
            const int32_t next = (int32_t)dl.links.items[cur].next;
            if (dl.links.items[cur].side == side)
            {
                if (prev == -1)
                    dl.firstLink[p] = next;
                else
                    dl.links.items[prev].next = (uint32_t)next;
                dl.links.Release((uint32_t)cur);
            }
            else
                prev = cur;
            cur = next;
        }
    }
}

void dtNavMesh::ClearDynamicTile(int slot)
{
    if (!m_dynamicLinks || slot < 0 || slot >= m_maxTiles)
        return;
    const dtMeshTile* tile = &m_tiles[slot];
    if (tile->header)
    {
        static const int MAX_NEIS = 32;
        const dtMeshTile* neis[MAX_NEIS];
        for (int i = 0; i < 8; ++i)
        {
            const int n = getNeighbourTilesAt(tile->header->x, tile->header->y, i, neis, MAX_NEIS);
            for (int j = 0; j < n; ++j)
                removeExtDynamicLinks((int)(neis[j] - m_tiles), dtOppositeTile(i));
        }
    }
    TileDynamicLinks& dl = m_dynamicLinks[slot];
    dl.polyCount = 0;
    dtFree(dl.firstLink);
    dl.firstLink = nullptr;
    dl.firstOffMeshLink = -1;
}

void dtNavMesh::ClearDynamicOffMeshLinks()
{
    for (int i = 0; m_dynamicLinks && i < m_maxTiles; ++i)
    {
        if (m_tiles[i].header)
            prepareDynamicSlot(i, m_tiles[i].header->polyCount);
        else
        {
            m_dynamicLinks[i].links.Reset();
            m_dynamicLinks[i].offMeshLinks.Reset();
            m_dynamicLinks[i].firstOffMeshLink = -1;
        }
    }
}

// ---- Look-up ----------------------------------------------------------------------------------------

bool dtNavMesh::GetDynamicOffMeshLinkTileAndIndex(dtPolyRef ref, unsigned int* slot, unsigned int* index) const
{
    const dtMeshTile* tile = getTileByRef(ref);
    if (!tile || !m_dynamicLinks)
        return false;
    const unsigned int s = (unsigned int)(tile - m_tiles);
    const TileDynamicLinks& dl = m_dynamicLinks[s];
    const unsigned int ip = decodePolyIdPoly(ref);
    if (ip < dl.polyCount || (int)ip < tile->header->polyCount)
        return false;
    const unsigned int i = ip - dl.polyCount;
    // The record must exist and be live (a removed record has no links).
    if (i >= dl.offMeshLinks.capacity || dl.offMeshLinks.items[i].firstLink == DT_NULL_LINK)
        return false;
    if (slot)
        *slot = s;
    if (index)
        *index = i;
    return true;
}

dtDynamicOffMeshLinkData* dtNavMesh::dynamicRecord(dtPolyRef ref)
{
    unsigned int slot, index;
    if (!GetDynamicOffMeshLinkTileAndIndex(ref, &slot, &index))
        return nullptr;
    return &m_dynamicLinks[slot].offMeshLinks.items[index];
}

const dtDynamicOffMeshLinkData* dtNavMesh::dynamicRecord(dtPolyRef ref) const
{
    return const_cast<dtNavMesh*>(this)->dynamicRecord(ref);
}

const dtDynamicOffMeshLinkData* dtNavMesh::GetDynamicOffMeshLinkData(dtPolyRef ref) const
{
    return dynamicRecord(ref);
}

const dtOffMeshConnection* dtNavMesh::GetDynamicOffMeshLink(dtPolyRef ref) const
{
    const dtDynamicOffMeshLinkData* rec = dynamicRecord(ref);
    return rec ? &rec->con : nullptr;
}

const dtLink* dtNavMesh::GetFirstDynamicLink(const dtMeshTile* tile, dtPolyRef ref) const
{
    if (!m_dynamicLinks || !tile || !tile->header)
        return nullptr;
    const TileDynamicLinks& dl = m_dynamicLinks[tile - m_tiles];
    const unsigned int ip = decodePolyIdPoly(ref);
    uint32_t first;
    if (ip < dl.polyCount)
        first = (uint32_t)dl.firstLink[ip];
    else
    {
        const unsigned int i = ip - dl.polyCount;
        if (dl.polyCount == 0 || i >= dl.offMeshLinks.capacity)
            return nullptr;
        first = dl.offMeshLinks.items[i].firstLink;
    }
    if (first == DT_NULL_LINK || first >= dl.links.capacity)
        return nullptr;
    return &dl.links.items[first];
}

const dtLink* dtNavMesh::GetNextDynamicLink(const dtMeshTile* tile, const dtLink* link) const
{
    if (!m_dynamicLinks || !tile || !link)
        return nullptr;
    const TileDynamicLinks& dl = m_dynamicLinks[tile - m_tiles];
    if (link->next == DT_NULL_LINK || link->next >= dl.links.capacity)
        return nullptr;
    return &dl.links.items[link->next];
}

bool dtNavMesh::IsPolyConnectedToDynamicOffMeshLink(dtPolyRef polyRef, dtPolyRef linkRef) const
{
    if (!GetDynamicOffMeshLinkTileAndIndex(linkRef, nullptr, nullptr))
        return true;
    if (GetDynamicOffMeshLinkTileAndIndex(polyRef, nullptr, nullptr))
        return true;
    const dtMeshTile* tile = getTileByRef(polyRef);
    for (const dtLink* l = GetFirstDynamicLink(tile, polyRef); l; l = GetNextDynamicLink(tile, l))
        if (l->ref == linkRef)
            return true;
    return false;
}

// ---- Baked connections ----------------------------------------------------------------------------

dtStatus dtNavMesh::setOffMeshPolyInstanceID(dtPolyRef ref, int instanceID)
{
    const dtOffMeshConnection* con;
    if (!getOffMeshConnectionAndPoly(ref, &con, nullptr))
        return DT_FAILURE;
    const_cast<dtOffMeshConnection*>(con)->instanceID = instanceID;
    return DT_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshPolyAccess(dtPolyRef ref, bool enabled)
{
    const dtPoly* poly;
    if (!getOffMeshConnectionAndPoly(ref, nullptr, &poly))
        return DT_FAILURE;
    dtPoly* p = const_cast<dtPoly*>(poly);
    const unsigned char area = p->getArea();
    p->flags = enabled && area < 32 ? 1u << area : 0u;
    raiseRevision();
    return DT_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshPolyCostOverride(dtPolyRef ref, float cost)
{
    const float stored = cost >= 0.0f ? cost : -1.0f;
    if (dtDynamicOffMeshLinkData* rec = dynamicRecord(ref))
        rec->con.costOverride = stored;
    else
    {
        const dtOffMeshConnection* con;
        if (!getOffMeshConnectionAndPoly(ref, &con, nullptr))
            return DT_FAILURE;
        const_cast<dtOffMeshConnection*>(con)->costOverride = stored;
    }
    raiseRevision();
    return DT_SUCCESS;
}

dtStatus dtNavMesh::getOffMeshLinkInstanceIDByRef(dtPolyRef ref, int* instanceID) const
{
    if (const dtDynamicOffMeshLinkData* rec = dynamicRecord(ref))
    {
        *instanceID = rec->con.instanceID;
        return DT_SUCCESS;
    }
    const dtOffMeshConnection* con;
    if (!getOffMeshConnectionAndPoly(ref, &con, nullptr))
        return DT_FAILURE;
    *instanceID = con->instanceID;
    return DT_SUCCESS;
}

int dtNavMesh::GetStaticOffMeshLinkIndexFromPolyRef(dtPolyRef ref) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)) || poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
        return -1;
    const int index = (int)decodePolyIdPoly(ref) - tile->header->offMeshBase;
    return index >= 0 && index < tile->header->offMeshConCount ? index : -1;
}

dtPolyRef dtNavMesh::GetPolyRefFromStaticOffMeshLinkIndex(int slot, int index) const
{
    if (!m_tiles || slot < 0 || slot >= m_maxTiles || !m_tiles[slot].header)
        return 0;
    const dtMeshTile& tile = m_tiles[slot];
    if (index < 0 || index >= tile.header->offMeshConCount)
        return 0;
    return encodePolyId(tile.salt, (unsigned int)slot, (unsigned int)(tile.header->offMeshBase + index));
}

// ---- Dynamic links ----------------------------------------------------------------------------------

dtPolyRef dtNavMesh::AddDynamicOffMeshLink(const float* start, const float* end, int instanceID, bool bidirectional,
                                           unsigned char area)
{
    if (m_tileCount == 0 || !m_dynamicLinks || area >= 32)
        return 0;
    int tx, ty;
    calcTileLoc(start, &tx, &ty);
    const dtMeshTile* startTile = getTileAt(tx, ty, 0);
    if (!startTile)
        return 0;
    const unsigned char side = dtClassifyPoint(end, startTile->header->bmin, startTile->header->bmax);
    const dtMeshTile* endTile = nullptr;
    if (side == 0xff)
        endTile = startTile;
    else
    {
        static const int MAX_NEIS = 32;
        const dtMeshTile* neis[MAX_NEIS];
        const int n = getNeighbourTilesAt(tx, ty, side, neis, MAX_NEIS);
        for (int i = 0; i < n && !endTile; ++i)
            if (neis[i]->header->layer == 0)
                endTile = neis[i];
    }
    if (!endTile)
        return 0;

    const float radius = startTile->header->walkableRadius;
    const float climb = startTile->header->walkableClimb;
    const float ext[3] = {radius, climb, radius};
    float sp[3], ep[3];
    const dtPolyRef startPoly = findNearestPolyInTile(startTile, start, ext, sp);
    const dtPolyRef endPoly = findNearestPolyInTile(endTile, end, ext, ep);
    if (!startPoly || !endPoly)
        return 0;
    if (dtVdist2D(start, sp) > radius || dtAbs(start[1] - sp[1]) > climb || dtVdist2D(end, ep) > radius ||
        dtAbs(end[1] - ep[1]) > climb)
        return 0;

    const int startSlot = (int)(startTile - m_tiles);
    const int endSlot = (int)(endTile - m_tiles);
    TileDynamicLinks& dl = m_dynamicLinks[startSlot];
    TileDynamicLinks& edl = m_dynamicLinks[endSlot];
    if (!dl.firstLink || !edl.firstLink)
        return 0;

    // Take every record and link first, so a store that cannot grow leaves nothing behind.
    const uint32_t rec = dl.offMeshLinks.Alloc();
    if (rec == DT_NULL_LINK)
        return 0;
    const uint64_t ip = (uint64_t)dl.polyCount + rec;
    uint32_t links[4] = {DT_NULL_LINK, DT_NULL_LINK, DT_NULL_LINK, DT_NULL_LINK};
    bool ok = ip < ((uint64_t)1 << m_polyBits);
    for (int i = 0; ok && i < 3; ++i)
        ok = (links[i] = dl.links.Alloc()) != DT_NULL_LINK;
    if (ok && bidirectional)
        ok = (links[3] = edl.links.Alloc()) != DT_NULL_LINK;
    if (!ok)
    {
        if (links[3] != DT_NULL_LINK)
            edl.links.Release(links[3]);
        for (int i = 2; i >= 0; --i)
            if (links[i] != DT_NULL_LINK)
                dl.links.Release(links[i]);
        dl.offMeshLinks.items[rec].firstLink = DT_NULL_LINK;
        dl.offMeshLinks.Release(rec);
        return 0;
    }

    dtDynamicOffMeshLinkData& d = dl.offMeshLinks.items[rec];
    std::memset((void*)&d, 0, sizeof(d));
    dtVcopy(&d.con.pos[0], start);
    dtVcopy(&d.con.pos[3], end);
    d.con.rad = radius;
    d.con.costOverride = -1.0f;
    d.con.poly = 0;
    d.con.flags = bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
    d.con.side = side;
    d.con.instanceID = instanceID;
    d.firstLink = DT_NULL_LINK;
    dtVcopy(&d.endPoints[0], sp);
    dtVcopy(&d.endPoints[3], ep);
    d.flags = 1u << area;
    d.area = area;
    d.next = (uint32_t)dl.firstOffMeshLink;
    dl.firstOffMeshLink = (int32_t)rec;

    auto fill = [](dtLink& l, dtPolyRef ref, unsigned char edge, unsigned char lside, uint32_t next) {
        l.ref = ref;
        l.edge = edge;
        l.side = lside;
        l.bmin = 0;
        l.bmax = 0;
        l.next = next;
    };
    fill(dl.links.items[links[0]], startPoly, 0, 0xff, d.firstLink);
    d.firstLink = links[0];
    fill(dl.links.items[links[1]], endPoly, 1, 0xff, d.firstLink);
    d.firstLink = links[1];

    const dtPolyRef ref = getPolyRefBase(startTile) | (dtPolyRef)ip;
    const unsigned int sIdx = decodePolyIdPoly(startPoly);
    fill(dl.links.items[links[2]], ref, 0, 0xff, (uint32_t)dl.firstLink[sIdx]);
    dl.firstLink[sIdx] = (int32_t)links[2];
    if (bidirectional)
    {
        const unsigned int eIdx = decodePolyIdPoly(endPoly);
        const unsigned char backSide = side == 0xff ? 0xff : (unsigned char)dtOppositeTile(side);
        fill(edl.links.items[links[3]], ref, 1, backSide, (uint32_t)edl.firstLink[eIdx]);
        edl.firstLink[eIdx] = (int32_t)links[3];
    }
    raiseRevision();
    return ref;
}

void dtNavMesh::RemoveDynamicOffMeshLink(dtPolyRef ref)
{
    unsigned int slot, index;
    if (!getTileByRef(ref) || !GetDynamicOffMeshLinkTileAndIndex(ref, &slot, &index))
        return;
    TileDynamicLinks& dl = m_dynamicLinks[slot];
    dtDynamicOffMeshLinkData& d = dl.offMeshLinks.items[index];
    uint32_t l = d.firstLink;
    while (l != DT_NULL_LINK)
    {
        const dtPolyRef target = dl.links.items[l].ref;
        const uint32_t next = dl.links.items[l].next;
        if (getTileByRef(target))
            removeDynamicPolyLinks((int)decodePolyIdTile(target), (int)decodePolyIdPoly(target), ref);
        dl.links.Release(l);
        l = next;
    }
    d.firstLink = DT_NULL_LINK;
    int32_t prev = -1;
    for (int32_t cur = dl.firstOffMeshLink; cur != -1; cur = (int32_t)dl.offMeshLinks.items[cur].next)
    {
        if ((uint32_t)cur == index)
        {
            if (prev == -1)
                dl.firstOffMeshLink = (int32_t)d.next;
            else
                dl.offMeshLinks.items[prev].next = d.next;
            break;
        }
        prev = cur;
    }
    dl.offMeshLinks.Release(index);
    raiseRevision();
}
