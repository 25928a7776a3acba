// Searches over the tile store: nearest polygons, heights, sliced A*, the funnel that straightens a
// corridor, movement along the surface, ray casts, the local neighbourhood and wall segments.
// A query owns its search memory and is used by one thread at a time.
#pragma once

#include "External/Recast/Detour/DetourNavMesh.h"

class dtNodePool;
class dtNodeQueue;
struct dtNode;

static const int DT_MAX_AREA_COSTS = 32;

// Tests only include bits: there is no exclude mask and no virtual method, so one filter is a
// plain block of costs and flags.
class dtQueryFilter
{
public:
    dtQueryFilter();
    // One shared bit is enough: flags 0x05 against a mask of 0x04 give 0x04, so the polygon
    // passes. A polygon with flags 0 never passes, whatever the mask.
    bool passFilter(const dtPoly* poly) const { return (poly->flags & m_includeFlags) != 0; }
    // The mask wraps the index instead of rejecting it, so area 33 reads slot 1 (33 & 31). This
    // works only while DT_MAX_AREA_COSTS is a power of two.
    float getAreaCost(int area) const { return m_areaCost[area & (DT_MAX_AREA_COSTS - 1)]; }
    void setAreaCost(int area, float cost) { m_areaCost[area & (DT_MAX_AREA_COSTS - 1)] = cost; }
    unsigned int getIncludeFlags() const { return m_includeFlags; }
    void setIncludeFlags(unsigned int flags) { m_includeFlags = flags; }

    float m_areaCost[DT_MAX_AREA_COSTS];
    unsigned int m_includeFlags;
};
// 32 costs of 4 bytes plus 4 bytes of flags make 132. A new field or a virtual method changes the
// size and stops the build here.
static_assert(sizeof(dtQueryFilter) == 132, "filter layout");

// Exact surface heights, from the NavMesh's height mesh.
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() {}
    virtual dtStatus getHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const = 0;
};

enum dtStraightPathFlags
{
    // Separate bits, so one point can carry several of them; test with & rather than ==.
    DT_STRAIGHTPATH_START = 0x01,
    DT_STRAIGHTPATH_END = 0x02,
    DT_STRAIGHTPATH_OFFMESH_CONNECTION = 0x04,
};

class dtNavMeshQuery
{
public:
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    // The class holds raw pointers to its pools and open list, so a member-wise copy would share
    // one search memory between two queries.
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    // At most 65535 nodes; 0 leaves only the local searches working.
    dtStatus initPools(const dtNavMesh* nav, int maxNodes);
    // Keeps the pointer, not a copy, so the object must outlive its use by this query.
    void setHeightQuery(const dtHeightQuery* query) { m_heightQuery = query; }

    // The search box reaches halfExtents to either side of center: 10 with a half extent of 2
    // covers 8 to 12 on that axis.
    dtStatus findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter* filter,
                             dtPolyRef* nearestRef, float* nearestPt) const;
    dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus closestPointOnPolyBoundary(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus getPolyHeight(dtPolyRef ref, const float* pos, float* height) const;
    dtStatus getPolyHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const;

    // Call this first, then updateSlicedFindPath until the status is no longer in progress, then
    // one of the finalize calls. Progress lives in m_query between calls, so a query carries one
    // sliced search at a time.
    dtStatus initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                const dtQueryFilter* filter);
    dtStatus updateSlicedFindPath(int maxIter, int* doneIters);
    dtStatus finalizeSlicedFindPath(dtPolyRef* path, int* pathCount, int maxPath);
    // Walks the existing corridor from its far end back to find the last polygon the search
    // reached, and builds the path to that one.
    dtStatus finalizeSlicedFindPathPartial(const dtPolyRef* existing, int existingSize, dtPolyRef* path,
                                           int* pathCount, int maxPath);

    // The three output arrays run in parallel, with three floats per point in straightPath;
    // maxStraightPath counts points, not floats.
    dtStatus findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                              float* straightPath, unsigned char* straightPathFlags, dtPolyRef* straightPathRefs,
                              int* straightPathCount, int maxStraightPath) const;
    dtStatus moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                              const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited, int* visitedCount,
                              int maxVisitedSize) const;
    dtStatus raycast(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                     float* t, float* hitPos, float* hitNormal, dtPolyRef* path, int* pathCount, int maxPath) const;
    dtStatus simpleRaycast(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                           float* t, float* hitNormal, unsigned int* hitFlags, float* cost, float* height) const;
    dtStatus findLocalNeighbourhood(dtPolyRef startRef, const float* centerPos, float radius,
                                    const dtQueryFilter* filter, dtPolyRef* resultRef, dtPolyRef* resultParent,
                                    int* resultCount, int maxResult) const;
    dtStatus getPolyWallSegments(dtPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                 dtPolyRef* segmentRefs, int* segmentCount, int maxSegments) const;
    dtStatus getPortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right, unsigned char& fromType,
                             unsigned char& toType) const;
    bool passRef(dtPolyRef ref, const dtQueryFilter* filter) const;
    // True for a stored polygon or a live dynamic off-mesh link.
    bool isValidRef(dtPolyRef ref) const;

    const dtNavMesh* getAttachedNavMesh() const { return m_nav; }
    const dtNodePool* getNodePool() const { return m_nodePool; }

private:
    struct QueryData
    {
        dtStatus status;
        // Points to the node with the lowest heuristic so far, which gives a partial path when the
        // goal is not reached.
        dtNode* lastBestNode;
        float lastBestNodeCost;
        dtPolyRef startRef, endRef;
        float startPos[3], endPos[3];
        // Held by pointer across slices, so the caller's filter must stay alive until the search
        // is finalized.
        const dtQueryFilter* filter;
    };

    dtStatus closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const;
    float heuristicTo(dtPolyRef ref, const float* endPos) const;
    float heuristicTo(const dtMeshTile* tile, const dtPoly* poly, const float* endPos) const;
    void expandNeighbour(dtNode* best, dtPolyRef bestRef, float bestCostModifier, dtPolyRef parentRef,
                         dtPolyRef neighbourRef);
    // Nodes link back to their parents, so the path is found goal first and has to be turned
    // round.
    int writeReversedPath(dtNode* from, dtPolyRef* path, int maxPath, dtStatus& status);

    const dtNavMesh* m_nav;
    const dtHeightQuery* m_heightQuery;
    QueryData m_query;
    // Separate from m_nodePool so that local searches can run between slices without overwriting
    // the sliced search's nodes.
    dtNodePool* m_tinyNodePool;
    dtNodePool* m_nodePool;
    dtNodeQueue* m_openList;
};

dtNavMeshQuery* dtAllocNavMeshQuery(const dtNavMesh* nav, int maxNodes);
void dtFreeNavMeshQuery(dtNavMeshQuery* query);

// Cost per unit of travel through a polygon or link; 3.4028235e38 for a reference that is neither.
float GetCostModifier(const dtNavMesh* nav, const dtQueryFilter* filter, dtPolyRef ref);
