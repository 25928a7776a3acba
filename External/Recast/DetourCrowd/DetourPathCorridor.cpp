// The path corridor and its merges.
#include "External/Recast/DetourCrowd/DetourPathCorridor.h"

#include <cstring>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"

namespace
{
// The furthest common polygon: path scanned from its end (or start), earliest matching visited entry.
void FindCommon(const dtPolyRef* path, int npath, const dtPolyRef* visited, int nvisited, bool fromEnd,
                int& furthestPath, int& furthestVisited)
{
    // Both stay -1 when the lists share no polygon, and the merges then return the path length
    // unchanged.
    furthestPath = -1;
    furthestVisited = -1;
    for (int k = 0; k < npath; ++k)
    {
        const int i = fromEnd ? npath - 1 - k : k;
        bool found = false;
        for (int j = nvisited - 1; j >= 0; --j)
            if (path[i] == visited[j])
            {
                // The inner loop runs on after a match, so a polygon visited twice ends with its
                // lowest index.
                furthestPath = i;
                furthestVisited = j;
                found = true;
            }
        if (found)
            return;
    }
}
} // namespace

// Replaces the front of the path after the start has moved. visited runs from the old start to the
// new one, so it is copied in reverse. Path [A,B,C,D] with visited [A,B,X] meets at B: req = 2,
// orig = 2, and the result is [X,B,C,D].
int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int furthestPath, furthestVisited;
    FindCommon(path, npath, visited, nvisited, true, furthestPath, furthestVisited);
    if (furthestPath == -1 || furthestVisited == -1)
        return npath;
    const int req = dtMin(nvisited - furthestVisited, maxPath);
    const int orig = dtMin(furthestPath + 1, npath);
    int size = dtMax(0, npath - orig);
    // When space runs out the far end of the path is cut, so the polygons next to the agent
    // survive.
    if (req + size > maxPath)
        size = maxPath - req;
    // The tail must move before the new front is written, or the front could overwrite it.
    if (size > 0)
        std::memmove(path + req, path + orig, (size_t)size * sizeof(dtPolyRef));
    for (int i = 0; i < req; ++i)
        path[i] = visited[(nvisited - 1) - i];
    return req + size;
}

// Extends or shortens the end of the path after the target has moved. Path [A,B,C] with visited
// [C,D] becomes [A,B,C,D]; with visited [C,B] the first shared polygon is B, nothing is copied,
// and [A,B] remains.
int dtMergeCorridorEndMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int furthestPath, furthestVisited;
    FindCommon(path, npath, visited, nvisited, false, furthestPath, furthestVisited);
    if (furthestPath == -1 || furthestVisited == -1)
        return npath;
    const int ppos = furthestPath + 1;
    const int vpos = furthestVisited + 1;
    const int count = dtMax(0, dtMin(nvisited - vpos, maxPath - ppos));
    if (count)
        std::memcpy(path + ppos, visited + vpos, (size_t)count * sizeof(dtPolyRef));
    return ppos + count;
}

// Puts a shorter way in front of a later corridor polygon. Here visited runs forward from the
// start, so it is copied in order: path [A,B,C,D] with visited [A,X,D] becomes [A,X,D].
int dtMergeCorridorStartShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int furthestPath, furthestVisited;
    FindCommon(path, npath, visited, nvisited, true, furthestPath, furthestVisited);
    // A match at visited[0] has no polygons before it to insert, so the path is kept.
    if (furthestPath == -1 || furthestVisited <= 0)
        return npath;
    const int req = dtMin(furthestVisited, maxPath);
    const int orig = furthestPath;
    int size = dtMax(0, npath - orig);
    if (req + size > maxPath)
        size = maxPath - req;
    if (size > 0)
        std::memmove(path + req, path + orig, (size_t)size * sizeof(dtPolyRef));
    for (int i = 0; i < req; ++i)
        path[i] = visited[i];
    return req + size;
}

// Revision 0 makes the new corridor read as stale, and with no capacity it holds no polygons until
// init() succeeds.
dtPathCorridor::dtPathCorridor()
    : m_pos{0, 0, 0}, m_target{0, 0, 0}, m_nav(nullptr), m_path(nullptr), m_npath(0), m_maxPath(0), m_flags(kValid),
      m_revision(0)
{
}

dtPathCorridor::~dtPathCorridor()
{
    freePath();
}

void dtPathCorridor::freePath()
{
    dtFree(m_path);
    // The zero capacity left behind makes reset() skip its write and setCorridor() clamp to an
    // empty path.
    m_path = nullptr;
    m_npath = 0;
    m_maxPath = 0;
}

// Can be called again: the old buffer is released first. On failure the corridor has no capacity,
// and on success the path is still empty until reset() or setCorridor() fills it.
bool dtPathCorridor::init(const dtNavMesh* nav, int maxPath)
{
    freePath();
    m_nav = nav;
    m_path = maxPath > 0 ? (dtPolyRef*)dtAlloc(sizeof(dtPolyRef) * (size_t)maxPath) : nullptr;
    if (!m_path)
        return false;
    m_npath = 0;
    m_maxPath = maxPath;
    m_flags = kValid;
    m_revision = nav ? nav->getRevision() : 0;
    return true;
}

void dtPathCorridor::reset(dtPolyRef ref, const float* pos)
{
    dtVcopy(m_pos, pos);
    dtVcopy(m_target, pos);
    // Without a buffer only the positions are set.
    if (m_maxPath > 0)
    {
        m_path[0] = ref;
        m_npath = 1;
    }
    m_flags = kValid;
    m_revision = m_nav ? m_nav->getRevision() : 0;
}

// Revision 0 is the marker for stale, so a path is current only while its stored number is
// non-zero and equals the mesh's.
bool dtPathCorridor::isPathStale() const
{
    return m_revision == 0 || !m_nav || m_revision != m_nav->getRevision();
}

void dtPathCorridor::SetPathStale(bool stale)
{
    // Clearing the flag adopts the mesh's present revision without checking the polygons again.
    m_revision = stale || !m_nav ? 0 : m_nav->getRevision();
}

// Takes over a new path and target. The stored revision is not touched, so a stale corridor stays
// stale until SetPathStale(false) or reset().
void dtPathCorridor::setCorridor(const float* target, const dtNavMeshQuery* navquery, const dtPolyRef* path, int npath,
                                 bool partial)
{
    dtVcopy(m_target, target);
    // A path longer than the buffer loses its far end, while the target stays as given.
    npath = dtClamp(npath, 0, m_maxPath);
    // The corridor's own array may be passed in, in which case only the length changes.
    if (npath > 0 && m_path != path)
        std::memmove(m_path, path, sizeof(dtPolyRef) * (size_t)npath);
    m_npath = npath;
    m_flags = (npath > 0 ? kValid : 0) | (partial ? kPartial : 0);
    float h;
    // The target takes its height from the last polygon; if that lookup fails, the caller's height
    // stays.
    if (npath > 0 && navquery && dtStatusSucceed(navquery->getPolyHeight(m_path[npath - 1], m_target, &h)))
        m_target[1] = h;
}

// The output arrays need room for maxCorners entries. A failed search also returns success with a
// count of 0, so callers have to look at *ncorners.
dtStatus dtPathCorridor::findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys,
                                     int* ncorners, int maxCorners, const dtNavMeshQuery* navquery) const
{
    static const float MIN_TARGET_DIST = 0.01f;
    *ncorners = 0;
    int n = 0;
    const dtStatus status = navquery->findStraightPath(m_pos, m_target, m_path, m_npath, cornerVerts, cornerFlags,
                                                       cornerPolys, &n, maxCorners);
    if (dtStatusFailed(status) || n == 0)
        return DT_SUCCESS;
    // Drop leading corners the agent already stands on.
    int skip = 0;
    while (skip < n)
    {
        // An off-mesh corner is kept even when the agent stands on it, because it marks where the
        // link begins.
        if ((cornerFlags[skip] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) ||
            dtVdist2DSqr(&cornerVerts[skip * 3], m_pos) > dtSqr(MIN_TARGET_DIST))
            break;
        skip++;
    }
    n -= skip;
    // The three arrays shift together so that one index still describes one corner.
    if (skip && n)
    {
        std::memmove(cornerVerts, cornerVerts + skip * 3, sizeof(float) * 3 * (size_t)n);
        std::memmove(cornerFlags, cornerFlags + skip, (size_t)n);
        std::memmove(cornerPolys, cornerPolys + skip, sizeof(dtPolyRef) * (size_t)n);
    }
    // Nothing beyond the first off-mesh connection.
    for (int i = 0; i < n; ++i)
        if (cornerFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)
        {
            n = i + 1;
            break;
        }
    *ncorners = n;
    // Of the search's status only the partial bit is passed on.
    return DT_SUCCESS | (status & DT_PARTIAL_RESULT);
}

void dtPathCorridor::optimizePathVisibilitySimple(const float* next, const dtNavMeshQuery* navquery,
                                                  const dtQueryFilter* filter)
{
    if (m_npath == 0)
        return;
    static const int MAX_RES = 32;
    dtPolyRef res[MAX_RES];
    float t, norm[3];
    int nres = 0;
    navquery->raycast(m_path[0], m_pos, next, filter, &t, nullptr, norm, res, &nres, MAX_RES);
    // Only a ray that got through to next and crossed more than the starting polygon yields a
    // shortcut. Testing nres first also keeps t, which has no initial value, from being read when
    // no polygons came back.
    if (nres > 1 && t > 0.99f)
        m_npath = dtMergeCorridorStartShortcut(m_path, m_npath, m_maxPath, res, nres);
}

// Looks for a better route with a small search budget and splices it in. True means the search
// returned polygons, not that the path changed. It uses the query's sliced search, so it must not
// run while another one is in progress on the same query.
bool dtPathCorridor::optimizePathTopology(dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    // Two polygons or fewer leave nothing in between to replace.
    if (m_npath < 3)
        return false;
    static const int MAX_ITER = 8;
    static const int MAX_RES = 8;
    dtPolyRef res[MAX_RES];
    int nres = 0;
    navquery->initSlicedFindPath(m_path[0], m_path[m_npath - 1], m_pos, m_target, filter);
    navquery->updateSlicedFindPath(MAX_ITER, nullptr);
    const dtStatus status = navquery->finalizeSlicedFindPathPartial(m_path, m_npath, res, &nres, MAX_RES);
    if (dtStatusSucceed(status) && nres > 0)
    {
        m_npath = dtMergeCorridorStartShortcut(m_path, m_npath, m_maxPath, res, nres);
        return true;
    }
    return false;
}

// Drops the path up to and including the link and moves the agent to its far end. For [A,B,L,C]
// and link L, prevRef is B, drop is 3 and [C] remains.
bool dtPathCorridor::moveOverOffmeshConnection(dtPolyRef offMeshConRef, float* startPos, float* endPos,
                                               const dtNavMeshQuery* navquery)
{
    int index = -1;
    for (int i = 0; i < m_npath; ++i)
        if (m_path[i] == offMeshConRef)
        {
            index = i;
            break;
        }
    if (index < 0)
        return false;
    // Must be read before the shift below overwrites the front of the path.
    const dtPolyRef prevRef = index > 0 ? m_path[index - 1] : 0;
    const int drop = index + 1;
    for (int i = drop; i < m_npath; ++i)
        m_path[i - drop] = m_path[i];
    m_npath -= drop;
    const dtNavMesh* nav = navquery->getAttachedNavMesh();
    // The path is already shortened here, so a failed lookup returns false with m_pos unmoved but
    // the link gone from the path.
    if (dtStatusSucceed(nav->getOffMeshConnectionPolyEndPoints(prevRef, offMeshConRef, startPos, endPos)))
    {
        dtVcopy(m_pos, endPos);
        return true;
    }
    return false;
}

// Slides the agent along the surface toward npos, which it may not reach if a wall is in the way.
// A change in height alone is ignored.
void dtPathCorridor::movePosition(const float* npos, const dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    if (npos[0] == m_pos[0] && npos[2] == m_pos[2])
        return;
    if (m_npath == 0)
    {
        SetPathValid(false);
        return;
    }
    static const int MAX_VISITED = 16;
    float result[3];
    dtPolyRef visited[MAX_VISITED];
    int nvisited = 0;
    const dtStatus status = navquery->moveAlongSurface(m_path[0], m_pos, npos, filter, result, visited, &nvisited, MAX_VISITED);
    if (dtStatusFailed(status))
    {
        SetPathValid(false);
        return;
    }
    // The merge puts the polygon under the new position at m_path[0], so it has to come before the
    // height lookup.
    m_npath = dtMergeCorridorStartMoved(m_path, m_npath, m_maxPath, visited, nvisited);
    float h = m_pos[1];
    if (dtStatusFailed(navquery->getPolyHeight(m_path[0], result, &h)))
        h = m_pos[1];
    result[1] = h;
    dtVcopy(m_pos, result);
}

// The counterpart of movePosition() for the other end: it walks from the last polygon and merges
// there, leaving m_pos alone.
void dtPathCorridor::moveTargetPosition(const float* npos, const dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    if (npos[0] == m_target[0] && npos[2] == m_target[2])
        return;
    if (m_npath == 0)
    {
        SetPathValid(false);
        return;
    }
    static const int MAX_VISITED = 16;
    float result[3];
    dtPolyRef visited[MAX_VISITED];
    int nvisited = 0;
    const dtStatus status =
        navquery->moveAlongSurface(m_path[m_npath - 1], m_target, npos, filter, result, visited, &nvisited, MAX_VISITED);
    if (dtStatusFailed(status))
    {
        // The old target and path are kept; only the valid state changes.
        SetPathValid(false);
        return;
    }
    m_npath = dtMergeCorridorEndMoved(m_path, m_npath, m_maxPath, visited, nvisited);
    float h = m_target[1];
    if (dtStatusFailed(navquery->getPolyHeight(m_path[m_npath - 1], result, &h)))
        h = m_target[1];
    result[1] = h;
    dtVcopy(m_target, result);
}

// Jumps straight to the target, leaving its polygon as the whole path. An empty path leaves the
// position unchanged.
void dtPathCorridor::setToEnd()
{
    if (m_npath == 0)
        return;
    dtVcopy(m_pos, m_target);
    m_path[0] = m_path[m_npath - 1];
    m_npath = 1;
}
