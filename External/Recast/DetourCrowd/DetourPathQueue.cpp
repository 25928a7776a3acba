// The path queue.
#include "External/Recast/DetourCrowd/DetourPathQueue.h"

#include <cstring>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"

namespace
{
// Runs queued path requests through one shared query object, which can hold a single sliced search
// at a time. A request waits in its slot with status 0 until update() reaches it, starts the
// search, advances it and stores the path. The queue head stays on a slot while its search is
// unfinished, so no other search can start in between. Fetching the result frees the slot, and a
// finished result nobody fetches is dropped after some further visits.
const int MAX_KEEP_ALIVE = 2;
}

dtPathQueue::dtPathQueue() : m_nextHandle(1), m_maxPathSize(0), m_queueHead(0), m_navquery(nullptr)
{
    for (PathQuery& q : m_queue)
    {
        q.ref = DT_PATHQ_INVALID;
        q.path = nullptr;
        q.npath = 0;
        q.status = 0;
        q.keepAlive = 0;
        q.revision = 0;
        q.recordInfo = false;
    }
}

dtPathQueue::~dtPathQueue()
{
    purge();
}

void dtPathQueue::purge()
{
    dtFreeNavMeshQuery(m_navquery);
    m_navquery = nullptr;
    for (PathQuery& q : m_queue)
    {
        dtFree(q.path);
        q.path = nullptr;
        q.info.purge();
    }
}

bool dtPathQueue::init(int maxPathSize, int maxSearchNodes, const dtNavMesh* nav)
{
    // Releases the query and paths of an earlier init, so calling it again does not leak. After a
    // failure, the next purge frees whatever was allocated.
    purge();
    m_navquery = dtAllocNavMeshQuery(nav, maxSearchNodes);
    if (!m_navquery || maxPathSize <= 0)
        return false;
    m_maxPathSize = maxPathSize;
    for (PathQuery& q : m_queue)
    {
        q.ref = DT_PATHQ_INVALID;
        q.path = (dtPolyRef*)dtAlloc(sizeof(dtPolyRef) * (size_t)m_maxPathSize);
        if (!q.path)
            return false;
        q.status = 0;
    }
    m_queueHead = 0;
    return true;
}

void dtPathQueue::update(int maxIters)
{
    int iterCount = maxIters;
    for (int i = 0; i < MAX_QUEUE; ++i)
    {
        PathQuery& q = m_queue[m_queueHead % MAX_QUEUE];
        if (q.ref == DT_PATHQ_INVALID)
        {
            m_queueHead++;
            continue;
        }
        if (dtStatusSucceed(q.status) || dtStatusFailed(q.status))
        {
            // An unfetched result expires after a few updates.
            q.keepAlive++;
            // The count goes up once per visit after the search ended: at 1 and 2 the result
            // stays, at 3 the slot is freed.
            if (q.keepAlive > MAX_KEEP_ALIVE)
            {
                q.ref = DT_PATHQ_INVALID;
                q.status = 0;
                q.info.purge();
            }
            m_queueHead++;
            continue;
        }
        // Status 0 means not yet started. The steps below follow on in the same visit, so a short
        // search can start, run and finish in one update.
        if (q.status == 0)
        {
            q.status = m_navquery->initSlicedFindPath(q.startRef, q.endRef, q.startPos, q.endPos, &q.filter);
            // Taken when the search starts, so the caller can tell whether the mesh has changed
            // since.
            q.revision = m_navquery->getAttachedNavMesh()->getRevision();
        }
        if (dtStatusInProgress(q.status))
        {
            int iters = 0;
            q.status = m_navquery->updateSlicedFindPath(iterCount, &iters);
            // The budget is shared between slots: with 100 iterations, a search that uses 60
            // leaves 40 for the next one.
            iterCount -= iters;
        }
        if (dtStatusSucceed(q.status))
        {
            q.status = m_navquery->finalizeSlicedFindPath(q.path, &q.npath, m_maxPathSize);
            // The snapshot reads the shared node pool, so it must be taken before the next slot's
            // search reuses it.
            if (q.recordInfo)
                q.info.set(q.startRef, q.endRef, q.startPos, q.endPos, m_navquery);
        }
        // Leaving before the head moves makes the next update resume this same slot.
        if (iterCount <= 0)
            break;
        m_queueHead++;
    }
}

dtPathQueueRef dtPathQueue::request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                    const dtQueryFilter* filter, bool recordInfo)
{
    int slot = -1;
    for (int i = 0; i < MAX_QUEUE; ++i)
        if (m_queue[i].ref == DT_PATHQ_INVALID)
        {
            slot = i;
            break;
        }
    if (slot == -1 || !m_navquery)
        return DT_PATHQ_INVALID;
    const dtPathQueueRef ref = m_nextHandle++;
    // After the unsigned counter wraps it would hand out 0, which marks a free slot, so that value
    // is skipped.
    if (m_nextHandle == DT_PATHQ_INVALID)
        m_nextHandle++;
    PathQuery& q = m_queue[slot];
    q.ref = ref;
    dtVcopy(q.startPos, startPos);
    q.startRef = startRef;
    dtVcopy(q.endPos, endPos);
    q.endRef = endRef;
    q.filter = *filter;
    q.status = 0;
    q.npath = 0;
    q.keepAlive = 0;
    q.recordInfo = recordInfo;
    q.info.purge();
    return ref;
}

dtStatus dtPathQueue::getRequestStatus(dtPathQueueRef ref) const
{
    for (const PathQuery& q : m_queue)
        if (q.ref == ref)
            return q.status;
    return DT_FAILURE;
}

dtStatus dtPathQueue::getPathResult(dtPathQueueRef ref, dtPolyRef* path, int* pathSize, unsigned int* revision,
                                    dtPathQueryInfo* info, int maxPath)
{
    for (PathQuery& q : m_queue)
    {
        if (q.ref != ref)
            continue;
        // Saved before the status is cleared, so details such as a partial result still reach the
        // caller.
        const dtStatus details = q.status & DT_STATUS_DETAIL_MASK;
        // Frees the slot at once; the same handle can't fetch the result twice.
        q.ref = DT_PATHQ_INVALID;
        q.status = 0;
        // A longer path is cut to the caller's room, keeping its first polygons.
        const int n = dtMin(q.npath, maxPath);
        std::memcpy(path, q.path, sizeof(dtPolyRef) * (size_t)n);
        *pathSize = n;
        if (revision)
            *revision = q.revision;
        // The record changes owner without copying its arrays; if the caller wants none, it is
        // freed with the slot.
        if (info)
            info->moveFrom(q.info);
        else
            q.info.purge();
        return DT_SUCCESS | details;
    }
    return DT_FAILURE;
}

void dtPathQueue::setStaleInProgress(dtPathQueueRef ref)
{
    // Requests still waiting are left alone because update() writes their revision when they
    // start, and finished ones keep theirs.
    for (PathQuery& q : m_queue)
        if (q.ref == ref && dtStatusInProgress(q.status))
            q.revision = 0;
}
