// The navigation queries.
//
// Sections: construction and filters · points and heights · portals and costs · sliced A* ·
// the funnel · surface moves and ray casts · local searches.
#include "External/Recast/Detour/DetourNavMeshQuery.h"

#include <cstring>
#include <new>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNode.h"

namespace
{
// Shrinks the distance estimate for stored polygons slightly below the straight line, so that
// rounding does not lift it above the true remaining cost where areas cost 1. A distance of 100
// counts as 99.9. Dynamic links use the plain distance instead.
const float H_SCALE = 0.999f;
// Walks over more polygons than this are cut short; only broken geometry gets near it.
const int kMaxWalkSteps = 1 << 16;

// Gathers a polygon's corners into one packed xyz array, because the geometry helpers take
// coordinates and not indices. An entry of 7 in poly->verts reads floats 21 to 23 of tile->verts.
// The caller's array must hold DT_VERTS_PER_POLYGON * 3 floats; the return value says how many
// corners are filled.
int PolyVerts(const dtMeshTile* tile, const dtPoly* poly, float* verts)
{
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    return nv;
}

// Undoes placement new on dtAlloc memory: the destructor runs first, then the block is freed. The
// pointer is taken by reference and cleared, so later null tests see that the object is gone and a
// second call does nothing.
template <class T>
void Destroy(T*& object)
{
    if (object)
    {
        object->~T();
        dtFree(object);
        object = nullptr;
    }
}
} // namespace

// ---- Construction and filters -------------------------------------------------------------------

dtQueryFilter::dtQueryFilter() : m_includeFlags(0xffffffff)
{
    // With a cost of 1 everywhere, travel cost equals plain distance until a caller sets other
    // values.
    for (int i = 0; i < DT_MAX_AREA_COSTS; ++i)
        m_areaCost[i] = 1.0f;
}

// Returns null both when memory runs out and when initPools fails. The object is built in dtAlloc
// memory, so it must be released through dtFreeNavMeshQuery and not with delete.
dtNavMeshQuery* dtAllocNavMeshQuery(const dtNavMesh* nav, int maxNodes)
{
    void* mem = dtAlloc(sizeof(dtNavMeshQuery));
    if (!mem)
        return nullptr;
    dtNavMeshQuery* query = new (mem) dtNavMeshQuery;
    if (dtStatusFailed(query->initPools(nav, maxNodes)))
    {
        // Some pools may already exist at this point; the destructor skips the ones that are still
        // null.
        dtFreeNavMeshQuery(query);
        return nullptr;
    }
    return query;
}

void dtFreeNavMeshQuery(dtNavMeshQuery* query)
{
    if (!query)
        return;
    query->~dtNavMeshQuery();
    dtFree(query);
}

// The pool pointers must start as null because initPools passes them to Destroy before it creates
// anything.
dtNavMeshQuery::dtNavMeshQuery()
    : m_nav(nullptr), m_heightQuery(nullptr), m_query(), m_tinyNodePool(nullptr), m_nodePool(nullptr), m_openList(nullptr)
{
}

// Frees the node pools and the open list. The mesh and the height query are merely referenced and
// stay with whoever supplied them.
dtNavMeshQuery::~dtNavMeshQuery()
{
    Destroy(m_tinyNodePool);
    Destroy(m_nodePool);
    Destroy(m_openList);
}

// May be called again to switch mesh or node limit; the old pools go first. A maxNodes of 0 is
// accepted and builds just the tiny pool: the surface walks then work, while a sliced search
// between two different polygons fails for lack of a node pool.
dtStatus dtNavMeshQuery::initPools(const dtNavMesh* nav, int maxNodes)
{
    // Node indices are 16-bit.
    if (maxNodes < 0 || maxNodes > DT_MAX_POOL_NODES)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_nav = nav;
    // Drops a sliced search that is still running, since its lastBestNode points into the pool
    // destroyed below.
    std::memset(&m_query, 0, sizeof(m_query));
    Destroy(m_tinyNodePool);
    Destroy(m_nodePool);
    Destroy(m_openList);
    // Folds two failures into a null result: no memory for the pool object, or a pool that could
    // not set up its own storage and reports itself as not valid.
    auto makePool = [](int nodes, int hash) -> dtNodePool* {
        void* mem = dtAlloc(sizeof(dtNodePool));
        if (!mem)
            return nullptr;
        dtNodePool* pool = new (mem) dtNodePool(nodes, hash);
        if (!pool->isValid())
            Destroy(pool);
        return pool;
    };
    // The tiny pool serves moveAlongSurface and findLocalNeighbourhood, so they can run between
    // slices of a path search without touching its nodes. Both are const but clear and refill this
    // pool, so one query object must not run them from two threads at once.
    m_tinyNodePool = makePool(64, 32);
    if (!m_tinyNodePool)
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    if (maxNodes > 0)
    {
        // The hash gets about one bucket per four nodes, rounded up to a power of two: 1000 nodes
        // give 250, then 256 buckets. With 3 nodes the division yields 0, and dtMax keeps one
        // bucket.
        m_nodePool = makePool(maxNodes, (int)dtMax(1u, dtNextPow2((unsigned int)(maxNodes / 4))));
        void* mem = dtAlloc(sizeof(dtNodeQueue));
        m_openList = mem ? new (mem) dtNodeQueue(maxNodes) : nullptr;
        if (m_openList && !m_openList->isValid())
            Destroy(m_openList);
        if (!m_nodePool || !m_openList)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    return DT_SUCCESS;
}

// A ref is accepted when it names a stored polygon or a dynamic link. Sliced searches may
// therefore start or end on a dynamic link, whereas the ray casts test isValidPolyRef alone.
bool dtNavMeshQuery::isValidRef(dtPolyRef ref) const
{
    return m_nav && (m_nav->isValidPolyRef(ref) || m_nav->GetDynamicOffMeshLinkData(ref) != nullptr);
}

// Decides whether a search may start on this ref. A dynamic link has no dtPoly to hand to
// passFilter, so its area number is used as a bit position in the include flags: area 3 needs bit
// value 8. Areas of 32 and up are refused before the shift, which would be undefined for a 32-bit
// value. A link without connections is refused too, as nothing can be reached from it.
bool dtNavMeshQuery::passRef(dtPolyRef ref, const dtQueryFilter* filter) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusSucceed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return filter->passFilter(poly);
    const dtDynamicOffMeshLinkData* d = m_nav->GetDynamicOffMeshLinkData(ref);
    return d && d->area < 32 && (filter->getIncludeFlags() & (1u << d->area)) && d->firstLink != DT_NULL_LINK;
}

// ---- Points and heights ---------------------------------------------------------------------------

namespace
{
// Receives the candidate polygons in batches from queryPolygons and keeps the best one in its
// members, so the result spans the batches. It holds plain references to the query, filter and
// centre, which must outlive it.
class NearestPolyQuery : public dtQueryCallback
{
public:
    NearestPolyQuery(const dtNavMeshQuery& query, const dtQueryFilter* filter, const float* center)
        : m_query(query), m_filter(filter), m_center(center)
    {
    }
    void processPolygons(const dtMeshTile*, dtPolyRef* refs, const dtPoly** polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (!m_filter->passFilter(polys[i]))
                continue;
            float closest[3];
            if (dtStatusFailed(m_query.closestPointOnPoly(refs[i], m_center, closest)))
                continue;
            const float d = dtVdistSqr(m_center, closest);
            // Distance is measured in three dimensions after the height lookup, so of two stacked
            // floors the vertically nearer one wins. The strict comparison keeps the earlier
            // polygon on a tie.
            if (d < m_nearestDistSqr)
            {
                dtVcopy(m_nearestPoint, closest);
                m_nearestDistSqr = d;
                m_nearestRef = refs[i];
            }
        }
    }
    const dtNavMeshQuery& m_query;
    const dtQueryFilter* m_filter;
    const float* m_center;
    // The largest float lets the first usable polygon win. A ref still 0 at the end means that
    // none was found.
    float m_nearestDistSqr = DT_FLT_MAX;
    dtPolyRef m_nearestRef = 0;
    float m_nearestPoint[3] = {0, 0, 0};
};
} // namespace

dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter* filter,
                                         dtPolyRef* nearestRef, float* nearestPt) const
{
    if (!m_nav || !nearestRef || !filter)
        return DT_FAILURE | DT_INVALID_PARAM;
    NearestPolyQuery query(*this, filter, center);
    // Finding no polygon is not turned into an error here: nearestRef becomes 0 and nearestPt
    // keeps its old contents. Callers have to test the ref as well as the status.
    const dtStatus status = m_nav->queryPolygons(center, halfExtents, &query);
    *nearestRef = query.m_nearestRef;
    if (nearestPt && query.m_nearestRef)
        dtVcopy(nearestPt, query.m_nearestPoint);
    return status;
}

// Finds the nearest point in the xz plane. A position inside the outline is returned unchanged,
// with its own y; one outside is moved to the nearest edge and takes the y interpolated along it.
// Off-mesh connections yield their nearer end. Callers that need the surface height correct y
// afterwards.
dtStatus dtNavMeshQuery::closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                                                  float* closest) const
{
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        dtVcopy(closest, dtVdistSqr(pos, v0) < dtVdistSqr(pos, v1) ? v0 : v1);
        return DT_SUCCESS;
    }
    float verts[DT_VERTS_PER_POLYGON * 3], edged[DT_VERTS_PER_POLYGON], edget[DT_VERTS_PER_POLYGON];
    const int nv = PolyVerts(tile, poly, verts);
    if (dtDistancePtPolyEdgesSqr(pos, verts, nv, edged, edget))
        dtVcopy(closest, pos);
    else
    {
        // Edge i runs from corner i to the next one, wrapping at the end. For squared distances 4,
        // 1, 9, 1 the strict test picks edge 1; with edget[1] at 0.25 the result lies a quarter of
        // the way from corner 1 to corner 2.
        float dmin = edged[0];
        int imin = 0;
        for (int i = 1; i < nv; ++i)
            if (edged[i] < dmin)
            {
                dmin = edged[i];
                imin = i;
            }
        dtVlerp(closest, &verts[imin * 3], &verts[((imin + 1) % nv) * 3], edget[imin]);
    }
    return DT_SUCCESS;
}

// Combines the planar nearest point with a height lookup. The height has to come second because it
// is sampled at the moved point, not at pos.
dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (!m_nav || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    closestPointOnPolyInTile(tile, poly, pos, closest);
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
        return DT_SUCCESS;
    float h;
    // If getPolyHeight has no answer and the tile is flagged for a height mesh, the polygon itself
    // is cut into a fan around corner 0. Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4.
    // When none of them contains the point, the y from the planar step stays.
    if (getPolyHeight(tile, poly, closest, &h) == DT_SUCCESS)
        closest[1] = h;
    else if (tile->header->flags & DT_MESH_HEADER_HEIGHT_MESH)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        for (int i = 0; i + 2 < poly->vertCount; ++i)
        {
            if (dtClosestHeightPointTriangle(closest, v0, &tile->verts[poly->verts[i + 1] * 3],
                                             &tile->verts[poly->verts[i + 2] * 3], h))
            {
                closest[1] = h;
                break;
            }
        }
    }
    return DT_SUCCESS;
}

// Returns the planar result without a height lookup. A position inside the polygon comes back as
// it is, not pushed out to an edge, and y is either that of pos or the edge's own.
dtStatus dtNavMeshQuery::closestPointOnPolyBoundary(dtPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (!m_nav || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    return closestPointOnPolyInTile(tile, poly, pos, closest);
}

// Tries the height sources in a fixed order: the two ends of an off-mesh connection, then an
// installed height query, then the detail triangles. height may be null when the caller just wants
// to know whether a height exists.
dtStatus dtNavMeshQuery::getPolyHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const
{
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        // Blends the two end heights by distance. With ends at y 0 and 10, and distances of 1 and
        // 3, the height is 0 + 10 * 1 / 4 = 2.5. The sum is zero only if both ends coincide with
        // pos, and then the first end's height avoids a division by zero.
        const float d0 = dtVdist(pos, v0), d1 = dtVdist(pos, v1);
        if (height)
            *height = (d0 + d1) > 0 ? v0[1] + (v1[1] - v0[1]) * d0 / (d0 + d1) : v0[1];
        return DT_SUCCESS;
    }
    // An installed height query has the final word for ground polygons: its failure is returned as
    // it is, with no fallback to the detail triangles, and the output is left untouched.
    if (m_heightQuery)
    {
        float h = 0;
        const dtStatus status = m_heightQuery->getHeight(tile, poly, pos, &h);
        if (height && dtStatusSucceed(status))
            *height = h;
        return status;
    }
    // Plain failure is the cue for closestPointOnPoly and heuristicTo to use the polygon fan
    // instead.
    if (tile->header->flags & DT_MESH_HEADER_HEIGHT_MESH)
        return DT_FAILURE;
    // Detail meshes are stored in the same order as the polygons, so the polygon's offset in the
    // array is the index. poly must therefore point into this tile's own polys array.
    const unsigned int ip = (unsigned int)(poly - tile->polys);
    const dtPolyDetail* pd = &tile->detailMeshes[ip];
    if (pd->triCount == 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    for (int j = 0; j < pd->triCount; ++j)
    {
        // Each triangle takes four entries, of which the first three are corners. An index below
        // vertCount names a polygon corner; a higher one counts on into the detail vertices. With
        // 5 corners, index 7 and a vertBase of 100, the vertex is 102.
        const unsigned short* t = &tile->detailTris[(pd->triBase + j) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = t[k] < poly->vertCount ? &tile->verts[poly->verts[t[k]] * 3]
                                          : &tile->detailVerts[(pd->vertBase + (t[k] - poly->vertCount)) * 3];
        float h;
        if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], h))
        {
            if (height)
                *height = h;
            return DT_SUCCESS;
        }
    }
    return DT_FAILURE | DT_INVALID_PARAM;
}

// Resolves stored polygons only; the ref of a dynamic link fails here.
dtStatus dtNavMeshQuery::getPolyHeight(dtPolyRef ref, const float* pos, float* height) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (!m_nav || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    return getPolyHeight(tile, poly, pos, height);
}

// ---- Portals and costs ----------------------------------------------------------------------------

float GetCostModifier(const dtNavMesh* nav, const dtQueryFilter* filter, dtPolyRef ref)
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusSucceed(nav->getTileAndPolyByRef(ref, &tile, &poly)))
    {
        if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
        {
            const dtOffMeshConnection* con;
            // An override replaces the area cost and is not multiplied with it. The value -1
            // stands for no override, both here and for dynamic links below.
            if (nav->getOffMeshConnectionAndPoly(ref, &con, nullptr) && con->costOverride != -1.0f)
                return con->costOverride;
        }
        return filter->getAreaCost(poly->getArea());
    }
    if (const dtDynamicOffMeshLinkData* d = nav->GetDynamicOffMeshLinkData(ref))
        return d->con.costOverride != -1.0f ? d->con.costOverride : filter->getAreaCost(d->area);
    // A ref that resolves to nothing gets the largest float, which prices travel over it out of
    // the search.
    return DT_FLT_MAX;
}

// Finds the gap through which one path element leads to the next. Between ground polygons it is
// the shared edge or part of it; where an off-mesh connection or dynamic link is involved, left
// and right are the same point. The path search and the funnel both depend on that collapsed form.
// The two type outputs are set as soon as both refs resolve, even if no link is found later.
dtStatus dtNavMeshQuery::getPortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right,
                                         unsigned char& fromType, unsigned char& toType) const
{
    const dtMeshTile *fromTile = nullptr, *toTile = nullptr;
    const dtPoly *fromPoly = nullptr, *toPoly = nullptr;
    const bool fromStored = dtStatusSucceed(m_nav->getTileAndPolyByRef(from, &fromTile, &fromPoly));
    const bool toStored = dtStatusSucceed(m_nav->getTileAndPolyByRef(to, &toTile, &toPoly));
    const dtDynamicOffMeshLinkData* fromDyn = fromStored ? nullptr : m_nav->GetDynamicOffMeshLinkData(from);
    const dtDynamicOffMeshLinkData* toDyn = toStored ? nullptr : m_nav->GetDynamicOffMeshLinkData(to);
    if ((!fromStored && !fromDyn) || (!toStored && !toDyn))
        return DT_FAILURE | DT_INVALID_PARAM;
    fromType = fromStored ? fromPoly->getType() : (unsigned char)DT_POLYTYPE_OFFMESH_CONNECTION;
    toType = toStored ? toPoly->getType() : (unsigned char)DT_POLYTYPE_OFFMESH_CONNECTION;

    if (fromDyn || toDyn)
    {
        // A dynamic link has no polygon that could supply the tile, so the tile is looked up from
        // the ref. It is needed to walk the link lists.
        if (!fromStored)
            fromTile = m_nav->getTileByRef(from);
        for (const dtLink* l = m_nav->GetFirstDynamicLink(fromTile, from); l; l = m_nav->GetNextDynamicLink(fromTile, l))
        {
            if (l->ref != to)
                continue;
            const dtDynamicOffMeshLinkData* d = fromDyn ? fromDyn : toDyn;
            // con.pos holds the two ends one after the other, three floats each; the link's edge
            // value selects which end is the joint.
            const float* p = &d->con.pos[l->edge == 0 ? 0 : 3];
            dtVcopy(left, p);
            dtVcopy(right, p);
            return DT_SUCCESS;
        }
        return DT_FAILURE;
    }

    const dtLink* link = nullptr;
    // Links are directed, so the search runs through the list of the polygon being left. The first
    // link to the target is used.
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to)
        {
            link = &fromTile->links[i];
            break;
        }
    if (!link)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Leaving a connection: the link's low edge bit says at which of its two vertices it lets go.
    if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const float* v = &fromTile->verts[fromPoly->verts[link->edge & 1] * 3];
        dtVcopy(left, v);
        dtVcopy(right, v);
        return DT_SUCCESS;
    }
    // Entering a connection: the end in question is recorded on the connection's own link back to
    // the ground polygon, not on the link found above. Without such a link the portal cannot be
    // placed and the call fails.
    if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        for (unsigned int i = toPoly->firstLink; i != DT_NULL_LINK; i = toTile->links[i].next)
        {
            if (toTile->links[i].ref != from)
                continue;
            const float* v = &toTile->verts[toPoly->verts[toTile->links[i].edge & 1] * 3];
            dtVcopy(left, v);
            dtVcopy(right, v);
            return DT_SUCCESS;
        }
        return DT_FAILURE | DT_INVALID_PARAM;
    }
    const int v0 = fromPoly->verts[link->edge];
    const int v1 = fromPoly->verts[(link->edge + 1) % fromPoly->vertCount];
    dtVcopy(left, &fromTile->verts[v0 * 3]);
    dtVcopy(right, &fromTile->verts[v1 * 3]);
    // A link across a tile border may cover just part of the edge, stored as bytes from 0 to 255.
    // On a 10-unit edge, bmin 51 and bmax 204 give a portal from 2 to 8. Links inside a tile and
    // full-width links keep the exact corner positions.
    if (link->side != 0xff && !(link->bmin == 0 && link->bmax == 255))
    {
        const float s = 1.0f / 255.0f;
        dtVlerp(left, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], link->bmin * s);
        dtVlerp(right, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], link->bmax * s);
    }
    return DT_SUCCESS;
}

// ---- Sliced A* ------------------------------------------------------------------------------------

float dtNavMeshQuery::heuristicTo(dtPolyRef ref, const float* endPos) const
{
    // Used for the start node, where just a ref is at hand. A dynamic link is estimated from its
    // nearer end, and a ref that resolves to nothing gives 0.
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusSucceed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return heuristicTo(tile, poly, endPos);
    if (const dtDynamicOffMeshLinkData* d = m_nav->GetDynamicOffMeshLinkData(ref))
        return dtMin(dtVdist(endPos, &d->con.pos[0]), dtVdist(endPos, &d->con.pos[3]));
    return 0;
}

// Measures from the polygon's nearest point to the goal, not from where the path enters it. The
// estimate thus depends on the polygon and the goal alone and stays the same whichever way the
// search arrives. Tile and polygon are passed in, so the repeated height steps need no second
// lookup.
float dtNavMeshQuery::heuristicTo(const dtMeshTile* tile, const dtPoly* poly, const float* endPos) const
{
    float closest[3];
    closestPointOnPolyInTile(tile, poly, endPos, closest);
    if (poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        float h;
        if (getPolyHeight(tile, poly, closest, &h) == DT_SUCCESS)
            closest[1] = h;
        else if (tile->header->flags & DT_MESH_HEADER_HEIGHT_MESH)
        {
            const float* v0 = &tile->verts[poly->verts[0] * 3];
            for (int i = 0; i + 2 < poly->vertCount; ++i)
                if (dtClosestHeightPointTriangle(closest, v0, &tile->verts[poly->verts[i + 1] * 3],
                                                 &tile->verts[poly->verts[i + 2] * 3], h))
                {
                    closest[1] = h;
                    break;
                }
        }
    }
    return dtVdist(endPos, closest) * H_SCALE;
}

dtStatus dtNavMeshQuery::initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                            const float* endPos, const dtQueryFilter* filter)
{
    // The status is set to failure before the checks, so an early return leaves a state that the
    // finalize calls reject. Positions are copied, but the filter is kept as a pointer and must
    // stay alive until the search is finalized. The order of calls is init, update until no longer
    // in progress, then one finalize.
    std::memset(&m_query, 0, sizeof(m_query));
    m_query.status = DT_FAILURE;
    m_query.startRef = startRef;
    m_query.endRef = endRef;
    if (startPos)
        dtVcopy(m_query.startPos, startPos);
    if (endPos)
        dtVcopy(m_query.endPos, endPos);
    m_query.filter = filter;
    if (!m_nav || !filter || !startPos || !endPos || !startRef || !endRef || !isValidRef(startRef) || !isValidRef(endRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (!passRef(startRef, filter))
        return DT_FAILURE;
    // A path within one polygon is finished at once, and this comes before the pool check because
    // it needs no nodes. finalizeSlicedFindPath writes the single ref itself.
    if (startRef == endRef)
    {
        m_query.status = DT_SUCCESS;
        return DT_SUCCESS;
    }
    if (!m_nodePool || !m_openList)
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    m_nodePool->clear();
    m_openList->clear();
    dtNode* startNode = m_nodePool->getNode(startRef);
    dtVcopy(startNode->pos, startPos);
    // Index 0 means no parent; it ends the chain when the path is written out.
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = heuristicTo(startRef, endPos);
    startNode->id = startRef;
    startNode->flags = DT_NODE_OPEN;
    m_openList->push(startNode);
    m_query.status = DT_IN_PROGRESS;
    // With the start as the first best node, there is something to trace back even if the search
    // never gets nearer to the goal.
    m_query.lastBestNode = startNode;
    m_query.lastBestNodeCost = startNode->total;
    return m_query.status;
}

// Scores the step from best to one neighbour and opens the neighbour or improves its entry.
// Neighbours that are filtered out, unresolvable or the parent itself are passed over; skipping
// the parent saves scoring the step straight back.
void dtNavMeshQuery::expandNeighbour(dtNode* best, dtPolyRef bestRef, float bestCostModifier, dtPolyRef parentRef,
                                     dtPolyRef neighbourRef)
{
    if (!neighbourRef || neighbourRef == parentRef)
        return;
    // The neighbour is resolved once: a stored polygon or a dynamic link.
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    const dtDynamicOffMeshLinkData* dyn = nullptr;
    const dtQueryFilter* filter = m_query.filter;
    if (dtStatusSucceed(m_nav->getTileAndPolyByRef(neighbourRef, &tile, &poly)))
    {
        if (!filter->passFilter(poly))
            return;
    }
    else
    {
        dyn = m_nav->GetDynamicOffMeshLinkData(neighbourRef);
        if (!dyn || dyn->area >= 32 || !(filter->getIncludeFlags() & (1u << dyn->area)))
            return;
    }
    // getNode returns the existing node for this ref or makes a new one. When the pool is full the
    // fact is recorded in the status and the search carries on with the nodes it has, so the path
    // may come out worse or partial.
    dtNode* neighbourNode = m_nodePool->getNode(neighbourRef);
    if (!neighbourNode)
    {
        m_query.status |= DT_OUT_OF_NODES;
        return;
    }
    // Zero flags mean that the node has not been opened yet. Its position is fixed on this first
    // visit, and a cheaper route found later changes cost and parent but not the position.
    if (neighbourNode->flags == 0)
    {
        float a[3], c[3];
        unsigned char fromType, toType;
        if (dtStatusFailed(getPortalPoints(bestRef, neighbourRef, a, c, fromType, toType)))
            return;
        float ac[3], ab[3];
        dtVsub(ac, c, a);
        const float len = dtVlenSqr(ac);
        // Crosses the portal at the point nearest to the previous position, kept 5% away from
        // either end. On a portal from x = 0 to x = 10 with the previous position at x = 12, the
        // fraction 1.2 is clamped to 0.95, giving x = 9.5. Portals shorter than about 0.01 count
        // as a point, which also keeps the division away from zero.
        if (len > 0.0001f)
        {
            dtVsub(ab, best->pos, a);
            const float t = dtClamp(dtVdot(ab, ac) / len, 0.05f, 0.95f);
            dtVmad(neighbourNode->pos, a, ac, t);
        }
        else
            dtVcopy(neighbourNode->pos, a);
    }
    // The distance is charged at the rate of the polygon being crossed, not the one entered: a
    // cost of 10, a distance of 4 and a modifier of 2 give 18.
    float cost = best->cost + dtVdist(neighbourNode->pos, best->pos) * bestCostModifier;
    float heuristic = 0;
    // At the goal polygon the last leg to the end position is known, so it is added as real cost
    // and the estimate stays 0.
    if (neighbourRef == m_query.endRef)
        cost += dtVdist(m_query.endPos, neighbourNode->pos) * GetCostModifier(m_nav, filter, neighbourRef);
    else if (dyn)
        heuristic = dtMin(dtVdist(m_query.endPos, &dyn->con.pos[0]), dtVdist(m_query.endPos, &dyn->con.pos[3]));
    else
        heuristic = heuristicTo(tile, poly, m_query.endPos);
    const float total = cost + heuristic;
    // Remembers the node nearest to the goal by estimate, which is where a partial path ends. The
    // goal polygon has estimate 0, so it takes this place as soon as it is first reached, before
    // it is popped.
    if (heuristic < m_query.lastBestNodeCost)
    {
        m_query.lastBestNodeCost = heuristic;
        m_query.lastBestNode = neighbourNode;
    }
    // A node seen before changes only for a strictly lower total. A closed node that improves is
    // opened again below, so its neighbours get rescored.
    if ((neighbourNode->flags & (DT_NODE_OPEN | DT_NODE_CLOSED)) && total >= neighbourNode->total)
        return;
    neighbourNode->pidx = m_nodePool->getNodeIdx(best);
    neighbourNode->id = neighbourRef;
    neighbourNode->cost = cost;
    neighbourNode->total = total;
    // An open node is already in the queue; it is moved to its new rank, since pushing it again
    // would list it twice.
    if (neighbourNode->flags & DT_NODE_OPEN)
        m_openList->modify(neighbourNode);
    else
    {
        neighbourNode->flags = DT_NODE_OPEN;
        m_openList->push(neighbourNode);
    }
}

// Expands at most maxIter nodes and can be called repeatedly until the status is no longer in
// progress. doneIters is not written on the two early returns, so callers should set it
// beforehand.
dtStatus dtNavMeshQuery::updateSlicedFindPath(int maxIter, int* doneIters)
{
    if (!dtStatusInProgress(m_query.status))
        return m_query.status;
    // The mesh may change between two slices, so both ends are checked again on each call that
    // continues a search.
    if (!isValidRef(m_query.startRef) || !isValidRef(m_query.endRef))
    {
        m_query.status = DT_FAILURE;
        return DT_FAILURE;
    }
    int iter = 0;
    while (iter < maxIter && !m_openList->empty())
    {
        iter++;
        dtNode* best = m_openList->pop();
        best->flags = DT_NODE_CLOSED;
        if (best->id == m_query.endRef)
        {
            m_query.lastBestNode = best;
            // Detail bits such as DT_OUT_OF_NODES are carried over into the final status.
            m_query.status = DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
            if (doneIters)
                *doneIters = iter;
            return m_query.status;
        }
        const dtPolyRef bestRef = best->id;
        const dtMeshTile* bestTile = nullptr;
        const dtPoly* bestPoly = nullptr;
        // A node may outlive its polygon if the mesh changed after it was opened. A dynamic link
        // is legitimate here and gets its tile from the ref; for anything else the whole search
        // fails.
        if (dtStatusFailed(m_nav->getTileAndPolyByRef(bestRef, &bestTile, &bestPoly)))
        {
            bestPoly = nullptr;
            bestTile = m_nav->GetDynamicOffMeshLinkData(bestRef) ? m_nav->getTileByRef(bestRef) : nullptr;
            if (!bestTile)
            {
                m_query.status = DT_FAILURE;
                if (doneIters)
                    *doneIters = iter;
                return m_query.status;
            }
        }
        dtPolyRef parentRef = 0;
        if (best->pidx)
            parentRef = m_nodePool->getNodeAtIdx(best->pidx)->id;
        if (parentRef)
        {
            // The parent is validated as well, as it could have vanished since the last slice.
            const bool parentIsLink = m_nav->GetDynamicOffMeshLinkData(parentRef) != nullptr;
            if (!m_nav->getTileByRef(parentRef) || (!parentIsLink && !m_nav->isValidPolyRef(parentRef)))
            {
                m_query.status = DT_FAILURE;
                if (doneIters)
                    *doneIters = iter;
                return m_query.status;
            }
        }
        const float bestCostModifier = GetCostModifier(m_nav, m_query.filter, bestRef);
        // Both link lists are followed: dynamic links first, for polygons and dynamic links alike,
        // then the stored links, which exist only where there is a polygon.
        for (const dtLink* l = m_nav->GetFirstDynamicLink(bestTile, bestRef); l; l = m_nav->GetNextDynamicLink(bestTile, l))
            expandNeighbour(best, bestRef, bestCostModifier, parentRef, l->ref);
        if (bestPoly)
            for (unsigned int i = bestPoly->firstLink; i != DT_NULL_LINK; i = bestTile->links[i].next)
                expandNeighbour(best, bestRef, bestCostModifier, parentRef, bestTile->links[i].ref);
    }
    // An exhausted open list counts as success even if the goal was not reached.
    // finalizeSlicedFindPath tells the cases apart by comparing the best node with the end ref.
    if (m_openList->empty())
        m_query.status = DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
    if (doneIters)
        *doneIters = iter;
    return m_query.status;
}

// Parent indices lead from the far end back to the start. The first loop turns the chain round in
// place, so that C to B to A becomes A to B to C; the second writes it from the start, and a short
// buffer loses the far end. The search tree is altered by this, so the search must not be
// continued afterwards.
int dtNavMeshQuery::writeReversedPath(dtNode* from, dtPolyRef* path, int maxPath, dtStatus& status)
{
    dtNode* prev = nullptr;
    dtNode* node = from;
    do
    {
        dtNode* next = m_nodePool->getNodeAtIdx(node->pidx);
        node->pidx = m_nodePool->getNodeIdx(prev);
        prev = node;
        node = next;
    } while (node);
    int n = 0;
    node = prev;
    do
    {
        path[n++] = node->id;
        if (n >= maxPath)
        {
            status |= DT_BUFFER_TOO_SMALL;
            break;
        }
        node = m_nodePool->getNodeAtIdx(node->pidx);
    } while (node);
    return n;
}

// Writes the path found so far and ends the search. It also accepts a search still in progress,
// returning the way to the node nearest the goal. The state is wiped on every exit, so a second
// call fails until a new search is begun.
dtStatus dtNavMeshQuery::finalizeSlicedFindPath(dtPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (!path || maxPath <= 0)
    {
        std::memset(&m_query, 0, sizeof(m_query));
        return DT_FAILURE | DT_INVALID_PARAM;
    }
    // A failed search, or none begun.
    if (dtStatusFailed(m_query.status) || !(m_query.status & (DT_SUCCESS | DT_IN_PROGRESS)))
    {
        std::memset(&m_query, 0, sizeof(m_query));
        return DT_FAILURE;
    }
    int n = 0;
    if (m_query.startRef == m_query.endRef)
        path[n++] = m_query.startRef;
    else
    {
        if (m_query.lastBestNode->id != m_query.endRef)
            m_query.status |= DT_PARTIAL_RESULT;
        n = writeReversedPath(m_query.lastBestNode, path, maxPath, m_query.status);
    }
    // The detail bits are saved first because the next line erases the status.
    const dtStatus details = m_query.status & DT_STATUS_DETAIL_MASK;
    std::memset(&m_query, 0, sizeof(m_query));
    *pathCount = n;
    return DT_SUCCESS | details;
}

// Traces the route to a polygon of an earlier path instead of to the node nearest the goal, so a
// caller can splice the new stretch onto what it has. Rejected arguments leave the search as it
// is; the other exits wipe it.
dtStatus dtNavMeshQuery::finalizeSlicedFindPathPartial(const dtPolyRef* existing, int existingSize, dtPolyRef* path,
                                                       int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (!existing || existingSize <= 0 || !path || maxPath <= 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (dtStatusFailed(m_query.status) || !(m_query.status & (DT_SUCCESS | DT_IN_PROGRESS)))
    {
        std::memset(&m_query, 0, sizeof(m_query));
        return DT_FAILURE;
    }
    int n = 0;
    if (m_query.startRef == m_query.endRef)
        path[n++] = m_query.startRef;
    else
    {
        dtNode* node = nullptr;
        // Looks from the far end for the last earlier polygon that this search has a node for. If
        // the old path is A, B, C, D and there are nodes for A and B, the result leads to B.
        for (int i = existingSize - 1; i >= 0 && !node; --i)
            node = m_nodePool->findNode(existing[i]);
        if (!node)
        {
            std::memset(&m_query, 0, sizeof(m_query));
            return DT_FAILURE;
        }
        m_query.status &= ~DT_PARTIAL_RESULT;
        n = writeReversedPath(node, path, maxPath, m_query.status);
    }
    const dtStatus details = m_query.status & DT_STATUS_DETAIL_MASK;
    std::memset(&m_query, 0, sizeof(m_query));
    *pathCount = n;
    return DT_SUCCESS | details;
}

// ---- The funnel -----------------------------------------------------------------------------------

namespace
{
// Collects the corner points for findStraightPath directly in the caller's arrays. flags and refs
// may be null; the count is shared with the caller through the pointer and is up to date after
// each append.
struct StraightOut
{
    float* verts;
    unsigned char* flags;
    dtPolyRef* refs;
    int* count;
    int max;

    // DT_IN_PROGRESS tells the caller to go on; other values are the final status to return.
    dtStatus append(const float* pos, unsigned char f, dtPolyRef ref)
    {
        // A point equal to the last one does not take a new slot but replaces its flags and ref.
        // When the start and end positions coincide, the path is one point that finally carries
        // the end flag.
        if (*count > 0 && dtVequal(&verts[(*count - 1) * 3], pos))
        {
            if (flags)
                flags[*count - 1] = f;
            if (refs)
                refs[*count - 1] = ref;
            return DT_IN_PROGRESS;
        }
        dtVcopy(&verts[*count * 3], pos);
        if (flags)
            flags[*count] = f;
        if (refs)
            refs[*count] = ref;
        (*count)++;
        // The end flag is tested before the capacity, so an end point that fills the last slot
        // does not count as an overflow in this function.
        if (f == DT_STRAIGHTPATH_END)
            return DT_SUCCESS;
        if (*count >= max)
            return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
        return DT_IN_PROGRESS;
    }
};
} // namespace

// Pulls a string taut through the corridor of polygons. Seen from the apex, the portal points on
// the left and right form a funnel that each further portal may narrow. When one side would cross
// the other, the corner on that other side becomes a path point and the new apex, and the scan
// resumes from there. Neighbouring entries of path must be linked to each other.
dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                                          int pathSize, float* straightPath, unsigned char* straightPathFlags,
                                          dtPolyRef* straightPathRefs, int* straightPathCount, int maxStraightPath) const
{
    *straightPathCount = 0;
    if (!m_nav || !path || pathSize <= 0 || !path[0] || !straightPath || maxStraightPath <= 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    StraightOut out{straightPath, straightPathFlags, straightPathRefs, straightPathCount, maxStraightPath};
    dtStatus stat = out.append(startPos, DT_STRAIGHTPATH_START, path[0]);
    if (stat != DT_IN_PROGRESS)
        return stat;
    float closestEndPos[3];
    dtVcopy(closestEndPos, endPos);
    if (pathSize > 1)
    {
        float portalApex[3], portalLeft[3], portalRight[3];
        dtVcopy(portalApex, startPos);
        dtVcopy(portalLeft, portalApex);
        dtVcopy(portalRight, portalApex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        unsigned char leftPolyType = 0, rightPolyType = 0;
        dtPolyRef leftPolyRef = path[0], rightPolyRef = path[0];
        for (int i = 0; i < pathSize; ++i)
        {
            float left[3], right[3];
            unsigned char fromType = 0, toType = 0;
            if (i + 1 < pathSize)
            {
                if (dtStatusFailed(getPortalPoints(path[i], path[i + 1], left, right, fromType, toType)))
                {
                    // The corridor breaks here: end at the nearest point of this polygon, with room only.
                    if (dtStatusFailed(closestPointOnPolyBoundary(path[i], endPos, closestEndPos)))
                        return DT_FAILURE | DT_INVALID_PARAM;
                    if (*straightPathCount < maxStraightPath)
                        out.append(closestEndPos, 0, path[i]);
                    // A broken corridor still counts as success, marked partial, with the points
                    // gathered up to here.
                    return DT_SUCCESS | DT_PARTIAL_RESULT |
                           ((*straightPathCount >= maxStraightPath) ? DT_BUFFER_TOO_SMALL : 0);
                }
                // If the start lies within 0.001 of the first portal, that portal gives no usable
                // direction and is skipped.
                if (i == 0)
                {
                    float t;
                    if (dtDistancePtSegSqr2D(portalApex, left, right, t) < dtSqr(0.001f))
                        continue;
                }
            }
            else
            {
                // After the last polygon the end position acts as a portal of zero width, which
                // forces the funnel to settle any remaining corner.
                dtVcopy(left, closestEndPos);
                dtVcopy(right, closestEndPos);
                toType = DT_POLYTYPE_GROUND;
            }

            // The sign of the area tells whether the new right point lies inside the current right
            // side. If it does, the funnel narrows, provided the point has not passed the left
            // side; a right side still at the apex accepts it in any case.
            if (dtTriArea2D(portalApex, portalRight, right) <= 0.0f)
            {
                if (dtVequal(portalApex, portalRight) || dtTriArea2D(portalApex, portalLeft, right) > 0.0f)
                {
                    dtVcopy(portalRight, right);
                    // Stores the polygon entered through this portal, or 0 for the end position,
                    // which is how the corner code recognises the end.
                    rightPolyRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    rightPolyType = toType;
                    rightIndex = i;
                }
                else
                {
                    // The right side has crossed the left, so the path has to bend around the left
                    // point. That point is output and becomes the apex.
                    dtVcopy(portalApex, portalLeft);
                    apexIndex = leftIndex;
                    unsigned char flags = 0;
                    if (!leftPolyRef)
                        flags = DT_STRAIGHTPATH_END;
                    else if (leftPolyType == DT_POLYTYPE_OFFMESH_CONNECTION)
                        flags = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
                    stat = out.append(portalApex, flags, leftPolyRef);
                    if (stat != DT_IN_PROGRESS)
                        return stat;
                    dtVcopy(portalLeft, portalApex);
                    dtVcopy(portalRight, portalApex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    // Goes back to the portal that supplied the corner; the loop's increment then
                    // moves on to the next one. Portals already seen beyond it are scanned again,
                    // because the funnel from the new apex is a different one.
                    i = apexIndex;
                    continue;
                }
            }

            // The mirror image for the left side, with the signs reversed and the right point as
            // the corner.
            if (dtTriArea2D(portalApex, portalLeft, left) >= 0.0f)
            {
                if (dtVequal(portalApex, portalLeft) || dtTriArea2D(portalApex, portalRight, left) < 0.0f)
                {
                    dtVcopy(portalLeft, left);
                    leftPolyRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    leftPolyType = toType;
                    leftIndex = i;
                }
                else
                {
                    dtVcopy(portalApex, portalRight);
                    apexIndex = rightIndex;
                    unsigned char flags = 0;
                    if (!rightPolyRef)
                        flags = DT_STRAIGHTPATH_END;
                    else if (rightPolyType == DT_POLYTYPE_OFFMESH_CONNECTION)
                        flags = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
                    stat = out.append(portalApex, flags, rightPolyRef);
                    if (stat != DT_IN_PROGRESS)
                        return stat;
                    dtVcopy(portalLeft, portalApex);
                    dtVcopy(portalRight, portalApex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    // If the loop has already written this position, append updates that entry instead of adding a
    // second one.
    out.append(closestEndPos, DT_STRAIGHTPATH_END, 0);
    return DT_SUCCESS | ((*straightPathCount >= maxStraightPath) ? DT_BUFFER_TOO_SMALL : 0);
}

// ---- Surface moves and ray casts --------------------------------------------------------------------

dtStatus dtNavMeshQuery::moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                          const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited,
                                          int* visitedCount, int maxVisitedSize) const
{
    *visitedCount = 0;
    const dtMeshTile* startTile;
    const dtPoly* startPoly;
    if (!m_nav || !filter || dtStatusFailed(m_nav->getTileAndPolyByRef(startRef, &startTile, &startPoly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (!filter->passFilter(startPoly))
        return DT_FAILURE;
    // Searches outward, polygon by polygon, for the one that contains endPos. If none is reached,
    // the result is the point nearest to endPos on the edges examined. The y of the result is that
    // of endPos or of the edge; no surface height is looked up.
    dtStatus status = DT_SUCCESS;
    static const int MAX_STACK = 48;
    dtNode* stack[MAX_STACK];
    int nstack = 0;
    m_tinyNodePool->clear();
    dtNode* startNode = m_tinyNodePool->getNode(startRef);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = 0;
    startNode->id = startRef;
    startNode->flags = DT_NODE_CLOSED;
    stack[nstack++] = startNode;

    float bestPos[3];
    dtVcopy(bestPos, startPos);
    float bestDist = DT_FLT_MAX;
    dtNode* bestNode = nullptr;
    float searchPos[3];
    // Limits the search to a circle around the middle of the move. For a move of 4 units the
    // radius is 2.001, and a polygon is entered only if the edge leading to it touches that
    // circle. The small addition keeps very short moves from having a zero radius.
    dtVlerp(searchPos, startPos, endPos, 0.5f);
    const float searchRadSqr = dtSqr(dtVdist(startPos, endPos) / 2.0f + 0.001f);
    float verts[DT_VERTS_PER_POLYGON * 3];

    while (nstack)
    {
        // Taken from the front and refilled at the back, the array works as a queue, so nearer
        // polygons are examined first.
        dtNode* curNode = stack[0];
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        nstack--;
        const dtPolyRef curRef = curNode->id;
        const dtMeshTile* curTile;
        const dtPoly* curPoly;
        m_nav->getTileAndPolyByRefUnsafe(curRef, &curTile, &curPoly);
        const int nverts = PolyVerts(curTile, curPoly, verts);
        if (dtPointInPolygon(endPos, verts, nverts))
        {
            bestNode = curNode;
            dtVcopy(bestPos, endPos);
            break;
        }
        for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        {
            static const int MAX_NEIS = 8;
            dtPolyRef neis[MAX_NEIS];
            int nneis = 0;
            // A border edge can meet several polygons of another tile, so its neighbours are found
            // through the links. Inside the tile the edge holds the neighbour's index plus one: 5
            // means polygon 4, and 0 means a wall.
            if (curPoly->neis[j] & DT_EXT_LINK)
            {
                for (unsigned int k = curPoly->firstLink; k != DT_NULL_LINK; k = curTile->links[k].next)
                {
                    const dtLink* link = &curTile->links[k];
                    if (link->edge != j || !link->ref)
                        continue;
                    const dtMeshTile* neiTile;
                    const dtPoly* neiPoly;
                    m_nav->getTileAndPolyByRefUnsafe(link->ref, &neiTile, &neiPoly);
                    if (filter->passFilter(neiPoly) && nneis < MAX_NEIS)
                        neis[nneis++] = link->ref;
                }
            }
            else if (curPoly->neis[j])
            {
                const unsigned int idx = (unsigned int)(curPoly->neis[j] - 1);
                const dtPolyRef ref = m_nav->getPolyRefBase(curTile) | idx;
                if (filter->passFilter(&curTile->polys[idx]))
                    neis[nneis++] = ref;
            }
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float tseg;
            const float distSqr = dtDistancePtSegSqr2D(endPos, vj, vi, tseg);
            if (distSqr < bestDist)
            {
                dtVlerp(bestPos, vj, vi, tseg);
                bestDist = distSqr;
                bestNode = curNode;
            }
            for (int k = 0; k < nneis; ++k)
            {
                dtNode* neighbourNode = m_tinyNodePool->getNode(neis[k]);
                // Null means that the tiny pool is used up, and a closed node has been queued
                // before; both are passed over.
                if (!neighbourNode || (neighbourNode->flags & DT_NODE_CLOSED))
                    continue;
                if (dtDistancePtSegSqr2D(searchPos, vj, vi, tseg) > searchRadSqr)
                    continue;
                if (nstack < MAX_STACK)
                {
                    // The parent index lets the visited list be rebuilt afterwards. Marking the
                    // node as closed when it is queued, not when it is taken out, stops it from
                    // being queued twice.
                    neighbourNode->pidx = m_tinyNodePool->getNodeIdx(curNode);
                    neighbourNode->flags |= DT_NODE_CLOSED;
                    stack[nstack++] = neighbourNode;
                }
            }
        }
    }

    int n = 0;
    if (bestNode)
    {
        // Reverses the parent chain in the same way as writeReversedPath, so visited runs from the
        // start polygon to the one that holds the result.
        dtNode* prev = nullptr;
        dtNode* node = bestNode;
        do
        {
            dtNode* next = m_tinyNodePool->getNodeAtIdx(node->pidx);
            node->pidx = m_tinyNodePool->getNodeIdx(prev);
            prev = node;
            node = next;
        } while (node);
        node = prev;
        do
        {
            if (n >= maxVisitedSize)
            {
                status |= DT_BUFFER_TOO_SMALL;
                break;
            }
            visited[n++] = node->id;
            node = m_tinyNodePool->getNodeAtIdx(node->pidx);
        } while (node);
    }
    dtVcopy(resultPos, bestPos);
    *visitedCount = n;
    return status;
}

dtStatus dtNavMeshQuery::raycast(dtPolyRef startRef, const float* startPos, const float* endPos,
                                 const dtQueryFilter* filter, float* t, float* hitPos, float* hitNormal,
                                 dtPolyRef* path, int* pathCount, int maxPath) const
{
    *t = 0;
    // Outputs get defined values before the checks. t stays a fraction of the ray where a wall
    // stops it and becomes DT_FLT_MAX when the end is reached. hitPos is written only when a wall
    // is hit.
    dtVset(hitNormal, 0, 0, 0);
    if (pathCount)
        *pathCount = 0;
    if (!m_nav || !filter || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    dtStatus status = DT_SUCCESS;
    dtPolyRef curRef = startRef;
    float verts[DT_VERTS_PER_POLYGON * 3];
    int n = 0;
    for (int step = 0; curRef && step < kMaxWalkSteps; ++step)
    {
        const dtMeshTile* tile;
        const dtPoly* poly;
        m_nav->getTileAndPolyByRefUnsafe(curRef, &tile, &poly);
        const int nv = PolyVerts(tile, poly, verts);
        float tmin, tmax;
        int segMin, segMax;
        // Clips the ray against the convex outline: tmax is the fraction at which it leaves and
        // segMax the edge it leaves through. A segMax of -1 means that it ends inside.
        const bool hit = dtIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax);
        if (!hit && segMax != -1)
            break;
        if (hit && tmax > *t)
            *t = tmax;
        if (path && n < maxPath)
            path[n++] = curRef;
        else
            status |= DT_BUFFER_TOO_SMALL;
        if (!hit || segMax == -1)
        {
            *t = DT_FLT_MAX;
            break;
        }
        dtPolyRef nextRef = 0;
        // Looks for the polygon behind the exit edge. Off-mesh connections are ignored, as the ray
        // stays on the ground, and a neighbour refused by the filter blocks like a wall.
        for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
        {
            const dtLink* link = &tile->links[i];
            if ((int)link->edge != segMax)
                continue;
            const dtMeshTile* nextTile;
            const dtPoly* nextPoly;
            if (dtStatusFailed(m_nav->getTileAndPolyByRef(link->ref, &nextTile, &nextPoly)))
                continue;
            if (nextPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !filter->passFilter(nextPoly))
                continue;
            if (link->side == 0xff || (link->bmin == 0 && link->bmax == 255))
            {
                nextRef = link->ref;
                break;
            }
            const float* left = &verts[link->edge * 3];
            const float* right = &verts[((link->edge + 1) % nv) * 3];
            // Chooses the coordinate that varies along the tile border: z for sides 0 and 4, x for
            // sides 2 and 6. Comparing that one coordinate is enough to place the exit point on
            // the edge.
            const int axis = (link->side == 0 || link->side == 4) ? 2 : ((link->side == 2 || link->side == 6) ? 0 : -1);
            if (axis < 0)
                continue;
            const float s = 1.0f / 255.0f;
            float lmin = left[axis] + (right[axis] - left[axis]) * (link->bmin * s);
            float lmax = left[axis] + (right[axis] - left[axis]) * (link->bmax * s);
            // The edge may run in either direction along the axis. Taken from 0 to 10 with bmin 51
            // and bmax 204, the link covers 2 to 8; an exit at 9 is not covered, and the next link
            // is tried.
            if (lmin > lmax)
                dtSwap(lmin, lmax);
            const float x = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (x >= lmin && x <= lmax)
            {
                nextRef = link->ref;
                break;
            }
        }
        if (!nextRef)
        {
            const float* va = &verts[segMax * 3];
            const float* vb = &verts[(segMax + 1 < nv ? segMax + 1 : 0) * 3];
            const float dx = vb[0] - va[0], dz = vb[2] - va[2];
            // The edge direction turned by a right angle in the xz plane. An edge along x with dx
            // = 4 and dz = 0 gives (0, 0, -4), normalised to (0, 0, -1). A zero-length edge keeps
            // the zero vector, which cannot be normalised.
            hitNormal[0] = dz;
            hitNormal[1] = 0;
            hitNormal[2] = -dx;
            if (dtVlenSqr(hitNormal) > 0)
                dtVnormalize(hitNormal);
            if (hitPos)
            {
                dtVlerp(hitPos, startPos, endPos, *t);
                // The height of the hit is taken from the wall edge, since the ray's own y need
                // not follow the surface.
                float te;
                dtDistancePtSegSqr2D(hitPos, va, vb, te);
                hitPos[1] = va[1] + (vb[1] - va[1]) * te;
            }
            break;
        }
        curRef = nextRef;
    }
    if (pathCount)
        *pathCount = n;
    return status;
}

dtStatus dtNavMeshQuery::simpleRaycast(dtPolyRef startRef, const float* startPos, const float* endPos,
                                       const dtQueryFilter* filter, float* t, float* hitNormal, unsigned int* hitFlags,
                                       float* cost, float* height) const
{
    // Walks the ray through the polygons like raycast, but also adds up the area cost and reports
    // the polygon flags and the surface height. Reaching the end gives t = 1 here, not DT_FLT_MAX.
    // The output pointers may each be null.
    if (!m_nav || !filter || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    // The walk is purely horizontal. If start and end share x and z, the cross products below are
    // 0 and no edge qualifies, so the ray counts as arrived and the division by dd is never
    // reached.
    const float d[3] = {endPos[0] - startPos[0], 0, endPos[2] - startPos[2]};
    const float dd = d[0] * d[0] + d[2] * d[2];
    const float L = dtMathSqrtf(dd);
    float t0 = 0, total = 0, tOut = 0;
    float normal[3] = {0, 0, 0}, lastNormal[3] = {0, 0, 0};
    unsigned int flags = 0;
    dtPolyRef curRef = startRef, prevRef = 0, heightRef = startRef;
    for (int step = 0; step < kMaxWalkSteps; ++step)
    {
        const dtMeshTile* tile;
        const dtPoly* poly;
        m_nav->getTileAndPolyByRefUnsafe(curRef, &tile, &poly);
        // The filter is checked on entering a polygon, the start included. A refused polygon ends
        // the ray at the edge just crossed: its flags are reported, the cost becomes DT_FLT_MAX,
        // and the height comes from the polygon before it.
        if (!filter->passFilter(poly))
        {
            tOut = t0;
            total = DT_FLT_MAX;
            flags = poly->flags;
            dtVcopy(normal, lastNormal);
            heightRef = prevRef;
            break;
        }
        heightRef = curRef;
        float best = 1.0f;
        int bestEdge = -1;
        dtPolyRef bestNei = 0;
        const int nv = poly->vertCount;
        for (int i = 0; i < nv; ++i)
        {
            const float* wi = &tile->verts[poly->verts[i] * 3];
            const float* wj = &tile->verts[poly->verts[(i + 1) % nv] * 3];
            const float vi[3] = {wi[0] - startPos[0], 0, wi[2] - startPos[2]};
            const float vj[3] = {wj[0] - startPos[0], 0, wj[2] - startPos[2]};
            // The cross products show on which side of the ray the two corners lie. Accepting just
            // the change from positive to negative selects one of the two crossings of a convex
            // outline. For d = (10, 0, 0) and corners at x = 4 with z = 2 and z = -2, ki is 20, kj
            // is -20 and s becomes 0.4.
            const float ki = d[0] * vi[2] - d[2] * vi[0];
            const float kj = d[0] * vj[2] - d[2] * vj[0];
            if (!((ki > 0.0001f && kj <= 0) || (ki >= 0 && kj < -0.0001f)))
                continue;
            const float s = (ki * dtVdot2D(d, vj) - kj * dtVdot2D(d, vi)) / (ki - kj) / dd;
            // When the ray passes through a corner, two edges share the same fraction. The later
            // one replaces the earlier only if that had no neighbour, so the ray is not stopped at
            // a corner where a way on exists.
            if (!(s < best || (s == best && !bestNei)))
                continue;
            best = s;
            bestEdge = i;
            bestNei = 0;
            const float crossing[3] = {startPos[0] + d[0] * s, 0, startPos[2] + d[2] * s};
            for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
            {
                const dtLink& link = tile->links[k];
                if (link.edge != i)
                    continue;
                if (link.side != 0xff && !(link.bmin == 0 && link.bmax == 255))
                {
                    // A partial border link holds only its part of the edge.
                    float te;
                    dtDistancePtSegSqr2D(crossing, wi, wj, te);
                    // Expresses the crossing on the link's 0 to 255 scale and allows one unit of
                    // slack, so that rounding leaves no gap between adjoining links. A crossing at
                    // 127.5 fits both 0 to 127 and 128 to 255, and the first in the list is taken.
                    const float u = te * 255.0f;
                    if (u < link.bmin - 1 || u > link.bmax + 1)
                        continue;
                }
                bestNei = link.ref;
                break;
            }
        }
        // Charges the stretch inside this polygon: for a ray of 20 units crossing it from 0.25 to
        // 0.5 at area cost 2, that is 20 * 0.25 * 2 = 10.
        total += L * (best - t0) * filter->getAreaCost(poly->getArea());
        if (best > 0.9999f)
        {
            tOut = 1;
            flags = poly->flags;
            dtVset(normal, 0, 0, 0);
            break;
        }
        tOut = dtMax(best, 0.0f);
        // best can have dropped below 1 only through an edge, so bestEdge is a valid index here.
        const float* wi = &tile->verts[poly->verts[bestEdge] * 3];
        const float* wj = &tile->verts[poly->verts[(bestEdge + 1) % nv] * 3];
        float edgeNormal[3] = {wj[2] - wi[2], 0, -(wj[0] - wi[0])};
        if (dtVlenSqr(edgeNormal) > 0)
            dtVnormalize(edgeNormal);
        // Flags of 0 mark an edge with no way on, in contrast to a polygon refused by the filter.
        // The ref is validated first because the next round resolves it with the unchecked lookup.
        if (!bestNei || !m_nav->isValidPolyRef(bestNei))
        {
            flags = 0;
            dtVcopy(normal, edgeNormal);
            break;
        }
        // Kept in case the filter refuses the next polygon; this edge is then the one that stopped
        // the ray.
        dtVcopy(lastNormal, edgeNormal);
        prevRef = curRef;
        curRef = bestNei;
        t0 = tOut;
    }
    float p[3];
    dtVlerp(p, startPos, endPos, tOut);
    // The y along the straight ray is the fallback when there is no polygon or its height lookup
    // fails.
    float h = p[1];
    if (!heightRef || dtStatusFailed(getPolyHeight(heightRef, p, &h)))
        h = p[1];
    if (t)
        *t = tOut;
    if (hitNormal)
        dtVcopy(hitNormal, normal);
    if (hitFlags)
        *hitFlags = flags;
    if (cost)
        *cost = total;
    if (height)
        *height = h;
    return DT_SUCCESS;
}

// ---- Local searches --------------------------------------------------------------------------------

dtStatus dtNavMeshQuery::findLocalNeighbourhood(dtPolyRef startRef, const float* centerPos, float radius,
                                                const dtQueryFilter* filter, dtPolyRef* resultRef,
                                                dtPolyRef* resultParent, int* resultCount, int maxResult) const
{
    *resultCount = 0;
    if (!m_nav || !filter || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    static const int MAX_STACK = 48;
    dtNode* stack[MAX_STACK];
    int nstack = 0;
    // Spreads from the start polygon through its links and collects polygons near centerPos that
    // do not overlap one another in the xz plane. Layers above or below are thus left out, and the
    // result can be treated as flat. The walk uses the tiny pool, so its node count limits the
    // reach.
    m_tinyNodePool->clear();
    dtNode* startNode = m_tinyNodePool->getNode(startRef);
    startNode->pidx = 0;
    startNode->id = startRef;
    startNode->flags = DT_NODE_CLOSED;
    stack[nstack++] = startNode;
    const float radiusSqr = dtSqr(radius);
    float pa[DT_VERTS_PER_POLYGON * 3], pb[DT_VERTS_PER_POLYGON * 3];
    dtStatus status = DT_SUCCESS;
    int n = 0;
    if (n < maxResult)
    {
        // The start polygon comes first, with parent 0, and is subject to neither the filter nor
        // the radius.
        resultRef[n] = startRef;
        if (resultParent)
            resultParent[n] = 0;
        ++n;
    }
    else
        status |= DT_BUFFER_TOO_SMALL;

    while (nstack)
    {
        dtNode* curNode = stack[0];
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        nstack--;
        const dtPolyRef curRef = curNode->id;
        const dtMeshTile* curTile;
        const dtPoly* curPoly;
        m_nav->getTileAndPolyByRefUnsafe(curRef, &curTile, &curPoly);
        for (unsigned int i = curPoly->firstLink; i != DT_NULL_LINK; i = curTile->links[i].next)
        {
            const dtPolyRef neighbourRef = curTile->links[i].ref;
            if (!neighbourRef)
                continue;
            dtNode* neighbourNode = m_tinyNodePool->getNode(neighbourRef);
            if (!neighbourNode || (neighbourNode->flags & DT_NODE_CLOSED))
                continue;
            const dtMeshTile* neighbourTile;
            const dtPoly* neighbourPoly;
            m_nav->getTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (neighbourPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !filter->passFilter(neighbourPoly))
                continue;
            float va[3], vb[3];
            unsigned char ft, tt;
            if (dtStatusFailed(getPortalPoints(curRef, neighbourRef, va, vb, ft, tt)))
                continue;
            float tseg;
            // Tests the distance to the portal, not to the polygon. A neighbour rejected here is
            // not marked, so it can still be reached through another polygon whose portal is
            // nearer.
            if (dtDistancePtSegSqr2D(centerPos, va, vb, tseg) > radiusSqr)
                continue;
            // Marked before the overlap test, so a polygon dropped for overlapping is not tried
            // again from another side.
            neighbourNode->flags |= DT_NODE_CLOSED;
            neighbourNode->pidx = m_tinyNodePool->getNodeIdx(curNode);
            const int npa = PolyVerts(neighbourTile, neighbourPoly, pa);
            bool overlap = false;
            for (int j = 0; j < n; ++j)
            {
                const dtPolyRef pastRef = resultRef[j];
                bool connected = false;
                // Results linked to the current polygon are taken as lying beside the candidate
                // and skip the overlap test. Polygons around a common corner would otherwise risk
                // being rejected for merely touching.
                for (unsigned int k = curPoly->firstLink; k != DT_NULL_LINK; k = curTile->links[k].next)
                    if (curTile->links[k].ref == pastRef)
                    {
                        connected = true;
                        break;
                    }
                if (connected)
                    continue;
                const dtMeshTile* pastTile;
                const dtPoly* pastPoly;
                m_nav->getTileAndPolyByRefUnsafe(pastRef, &pastTile, &pastPoly);
                const int npb = PolyVerts(pastTile, pastPoly, pb);
                if (dtOverlapPolyPoly2D(pa, npa, pb, npb))
                {
                    overlap = true;
                    break;
                }
            }
            if (overlap)
                continue;
            // A full result list sets the status bit, but the walk itself continues.
            if (n < maxResult)
            {
                resultRef[n] = neighbourRef;
                if (resultParent)
                    resultParent[n] = curRef;
                ++n;
            }
            else
                status |= DT_BUFFER_TOO_SMALL;
            if (nstack < MAX_STACK)
                stack[nstack++] = neighbourNode;
        }
    }
    *resultCount = n;
    return status;
}

namespace
{
// A stretch of one polygon edge in link units from 0 to 255, with ref 0 for a closing marker. The
// bounds are short because the markers at the two ends use -1 and 256, which do not fit in a byte.
struct SegInterval
{
    dtPolyRef ref;
    short tmin, tmax;
};

// Keeps the intervals sorted along the edge by moving later ones up a slot. The sorting assumes
// that the stretches do not overlap. If the array is full the interval is dropped without notice.
void InsertInterval(SegInterval* ints, int& nints, int maxInts, short tmin, short tmax, dtPolyRef ref)
{
    if (nints + 1 > maxInts)
        return;
    int idx = 0;
    while (idx < nints)
    {
        if (tmax <= ints[idx].tmin)
            break;
        idx++;
    }
    for (int i = nints; i > idx; --i)
        ints[i] = ints[i - 1];
    ints[idx].ref = ref;
    ints[idx].tmin = tmin;
    ints[idx].tmax = tmax;
    nints++;
}
} // namespace

// Lists the polygon's edges as segments of six floats. Without segmentRefs only walls are
// reported; with it, passable stretches are added with the neighbour's ref, and walls carry 0. An
// edge towards a neighbour refused by the filter counts as a wall.
dtStatus dtNavMeshQuery::getPolyWallSegments(dtPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                             dtPolyRef* segmentRefs, int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (!m_nav || !filter || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    int n = 0;
    static const int MAX_INTERVAL = 16;
    SegInterval ints[MAX_INTERVAL + 2];
    int nints;
    const bool storePortals = segmentRefs != nullptr;
    dtStatus status = DT_SUCCESS;
    // Counts no further than maxSegments; a segment beyond that is dropped and recorded in the
    // status.
    auto emit = [&](const float* a, const float* b, dtPolyRef r) {
        if (n < maxSegments)
        {
            dtVcopy(&segmentVerts[n * 6], a);
            dtVcopy(&segmentVerts[n * 6 + 3], b);
            if (segmentRefs)
                segmentRefs[n] = r;
            n++;
        }
        else
            status |= DT_BUFFER_TOO_SMALL;
    };
    for (int i = 0, j = poly->vertCount - 1; i < poly->vertCount; j = i++)
    {
        nints = 0;
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        if (poly->neis[j] & DT_EXT_LINK)
        {
            for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
            {
                const dtLink* link = &tile->links[k];
                if (link->edge != j || !link->ref)
                    continue;
                const dtMeshTile* neiTile;
                const dtPoly* neiPoly;
                m_nav->getTileAndPolyByRefUnsafe(link->ref, &neiTile, &neiPoly);
                if (filter->passFilter(neiPoly))
                    InsertInterval(ints, nints, MAX_INTERVAL, link->bmin, link->bmax, link->ref);
            }
            // The two markers enclose the edge, so that each gap between consecutive intervals is
            // a wall. A single link from 51 to 204 gives a wall from 0 to 51, a passable part, and
            // a wall from 204 to 255; with no link the whole edge is one wall. The larger limit
            // reserves two slots for the markers.
            InsertInterval(ints, nints, MAX_INTERVAL + 2, -1, 0, 0);
            InsertInterval(ints, nints, MAX_INTERVAL + 2, 255, 256, 0);
            for (int k = 1; k < nints; ++k)
            {
                if (storePortals && ints[k].ref)
                {
                    float a[3], b[3];
                    dtVlerp(a, vj, vi, ints[k].tmin / 255.0f);
                    dtVlerp(b, vj, vi, ints[k].tmax / 255.0f);
                    emit(a, b, ints[k].ref);
                }
                // Adjoining intervals leave no gap, and an empty wall segment is not reported.
                const int imin = ints[k - 1].tmax, imax = ints[k].tmin;
                if (imin != imax)
                {
                    float a[3], b[3];
                    dtVlerp(a, vj, vi, imin / 255.0f);
                    dtVlerp(b, vj, vi, imax / 255.0f);
                    emit(a, b, 0);
                }
            }
            continue;
        }
        // An edge inside the tile has at most one neighbour across its full length, so it needs no
        // intervals and is reported whole or skipped.
        dtPolyRef neiRef = 0;
        if (poly->neis[j])
        {
            const unsigned int idx = (unsigned int)(poly->neis[j] - 1);
            neiRef = m_nav->getPolyRefBase(tile) | idx;
            if (!filter->passFilter(&tile->polys[idx]))
                neiRef = 0;
        }
        if (neiRef && !storePortals)
            continue;
        emit(vj, vi, neiRef);
    }
    *segmentCount = n;
    return status;
}
