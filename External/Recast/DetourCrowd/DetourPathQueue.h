// Asynchronous path searches: up to 8 requests, run round robin with an iteration budget per update.
#pragma once

#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "External/Recast/DetourCrowd/DetourPathQueryInfo.h"

// Gives each path search a non-zero handle and lets it complete over later updates. The caller
// keeps the handle, polls its status and then fetches the result, which ends the handle's life.
typedef unsigned int dtPathQueueRef;
static const dtPathQueueRef DT_PATHQ_INVALID = 0;

class dtPathQueue
{
public:
    static const int MAX_QUEUE = 8;

    dtPathQueue();
    ~dtPathQueue();
    dtPathQueue(const dtPathQueue&) = delete;
    dtPathQueue& operator=(const dtPathQueue&) = delete;

    bool init(int maxPathSize, int maxSearchNodes, const dtNavMesh* nav);
    void update(int maxIters);
    // 0 when every slot is busy.
    dtPathQueueRef request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                           const dtQueryFilter* filter, bool recordInfo);
    dtStatus getRequestStatus(dtPathQueueRef ref) const;
    dtStatus getPathResult(dtPathQueueRef ref, dtPolyRef* path, int* pathSize, unsigned int* revision,
                           dtPathQueryInfo* info, int maxPath);
    void setStaleInProgress(dtPathQueueRef ref);
    // This is the query that runs the queued searches; starting another sliced search on it would
    // replace the one in progress.
    dtNavMeshQuery* getNavQuery() { return m_navquery; }

private:
    struct PathQuery
    {
        dtPathQueueRef ref;
        float startPos[3], endPos[3];
        dtPolyRef startRef, endRef;
        // Allocated by init() and reused by every request that takes the slot; npath tells how
        // much is filled.
        dtPolyRef* path;
        int npath;
        dtStatus status;
        int keepAlive;
        // Mesh revision at the start of the search, or 0 once the running search was marked stale.
        unsigned int revision;
        dtQueryFilter filter;
        bool recordInfo;
        dtPathQueryInfo info;
    };
    void purge();

    PathQuery m_queue[MAX_QUEUE];
    dtPathQueueRef m_nextHandle;
    int m_maxPathSize;
    int m_queueHead;
    dtNavMeshQuery* m_navquery;
};
