// The crowd's data and operations: agent and obstacle slots, move requests, off-mesh links in use,
// and the bookkeeping done before the update's phases.
//
// Sections: life · agents · move requests · off-mesh links · obstacles · before the phases.
#include "External/Recast/DetourCrowd/DetourCrowd.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const int kTimerMoveRequests = 6;
const int kTimerProximityGrid = 4;

// Grows a block of trivially relocatable records, keeping the old ones; null on failure.
template <class T>
T* GrowArray(T* old, int oldCount, int newCount)
{
    // The old block is left for the caller to free, and entries past oldCount hold no defined
    // value until the caller writes them.
    T* grown = (T*)dtAlloc(sizeof(T) * (size_t)newCount);
    if (!grown)
        return nullptr;
    if (old && oldCount > 0)
        std::memcpy((void*)grown, (const void*)old, sizeof(T) * (size_t)oldCount);
    return grown;
}
} // namespace

// ---- Life -----------------------------------------------------------------------------------------

dtCrowd::dtCrowd()
    : m_maxAgents(0), m_freeAgentHead(0), m_pathQueueIterations(0), m_agents(nullptr), m_agentAnimations(nullptr),
      m_filters(nullptr), m_obstacleQuery(nullptr), m_grid(nullptr), m_pathResult(nullptr), m_activeAgentIDs(nullptr),
      m_activeObstacleIDs(nullptr), m_activeAgentCount(0), m_activeObstacleCount(0), m_maxObstacles(0),
      m_obstacleCount(0), m_obstacleActive(nullptr), m_obstacles(nullptr), m_recordPathQueryInfo(false),
      m_pathQueryInfos(nullptr), m_pathQueryInfoCount(0), m_ext{0, 0, 0}, m_moveRequests(nullptr),
      m_moveRequestCount(0), m_navquery(nullptr), m_nav(nullptr), m_jobQueries{}, m_jobs{}, m_snapshot(nullptr),
      m_scheduler(nullptr), m_dt(0), m_lastJobCount(0)
{
    for (dtObstacleAvoidanceParams& p : m_obstacleQueryParams)
        p = dtDefaultObstacleAvoidanceParams();
}

dtCrowd::~dtCrowd()
{
    purge();
}

// Frees the arrays, the grid and the crowd's own queries and zeroes the counts and pointers, so it
// can run on a fresh object and more than once. m_nav and m_ext stay, but without m_navquery
// addAgent refuses until setNavMesh has run again.
void dtCrowd::purge()
{
    // growAgents constructs exactly the slots below m_maxAgents, so these are the ones to destroy,
    // and that must happen before their blocks are freed.
    for (int i = 0; i < m_maxAgents; ++i)
    {
        m_agents[i].~dtCrowdAgent();
        m_pathQueryInfos[i].~dtPathQueryInfo();
    }
    dtFree(m_agents);
    dtFree(m_agentAnimations);
    dtFree(m_filters);
    dtFree(m_activeAgentIDs);
    dtFree(m_moveRequests);
    dtFree(m_pathQueryInfos);
    dtFree(m_snapshot);
    m_agents = nullptr;
    m_agentAnimations = nullptr;
    m_filters = nullptr;
    m_activeAgentIDs = nullptr;
    m_moveRequests = nullptr;
    m_pathQueryInfos = nullptr;
    m_snapshot = nullptr;
    m_maxAgents = 0;
    m_freeAgentHead = 0;
    m_activeAgentCount = 0;
    m_moveRequestCount = 0;
    m_pathQueryInfoCount = 0;

    dtFree(m_obstacleActive);
    dtFree(m_obstacles);
    dtFree(m_activeObstacleIDs);
    m_obstacleActive = nullptr;
    m_obstacles = nullptr;
    m_activeObstacleIDs = nullptr;
    m_maxObstacles = 0;
    m_obstacleCount = 0;
    m_activeObstacleCount = 0;

    dtFree(m_pathResult);
    m_pathResult = nullptr;
    dtFree(m_occupiedLinks.items);
    m_occupiedLinks = dtOccupiedOffMeshLinks();
    dtFreeProximityGrid(m_grid);
    m_grid = nullptr;
    dtFreeObstacleAvoidanceQuery(m_obstacleQuery);
    m_obstacleQuery = nullptr;
    dtFreeNavMeshQuery(m_navquery);
    m_navquery = nullptr;
    FreeStaticQueries();
}

// Starts from an empty crowd: purge drops the agents, obstacles and queries, so setNavMesh has to
// come after init. A capacity of 0 is accepted, and the slots then grow with the first addAgent or
// AddObstacle. After a false return, the next purge frees what was already allocated.
bool dtCrowd::init(int capacity, int pathQueueIterations)
{
    purge();
    m_pathQueueIterations = pathQueueIterations;
    m_obstacleQuery = dtAllocObstacleAvoidanceQuery();
    if (!m_obstacleQuery)
        return false;
    for (dtObstacleAvoidanceParams& p : m_obstacleQueryParams)
        p = dtDefaultObstacleAvoidanceParams();
    m_pathResult = (dtPolyRef*)dtAlloc(sizeof(dtPolyRef) * DT_CROWD_MAX_PATH);
    if (!m_pathResult)
        return false;
    if (capacity > 0 && (!growAgents(capacity) || !growObstacles(capacity)))
        return false;
    // growAgents and growObstacles size the grid too but do not report the result; this call does.
    return resizeProximityGrid();
}

// After a failure the queries made so far stay in m_jobQueries until FreeStaticQueries runs, and
// the entries not reached are null because they were cleared first.
bool dtCrowd::AllocateStaticQueries(const dtNavMesh* nav)
{
    FreeStaticQueries();
    for (dtNavMeshQuery*& q : m_jobQueries)
    {
        q = dtAllocNavMeshQuery(nav, 0);
        if (!q)
            return false;
    }
    return true;
}

void dtCrowd::FreeStaticQueries()
{
    for (dtNavMeshQuery*& q : m_jobQueries)
    {
        dtFreeNavMeshQuery(q);
        q = nullptr;
    }
}

bool dtCrowd::setNavMesh(const dtNavMesh* nav, float maxAgentRadius)
{
    m_nav = nav;
    // The search box for findNearestPoly grows with the agent radius: 0.6 gives 1.2, 0.9 and 1.2
    // along x, y and z.
    dtVset(m_ext, maxAgentRadius * 2.0f, maxAgentRadius * 1.5f, maxAgentRadius * 2.0f);
    if (!m_pathq.init(DT_CROWD_MAX_PATH, 4096, nav))
        return false;
    dtFreeNavMeshQuery(m_navquery);
    m_navquery = dtAllocNavMeshQuery(nav, 512);
    if (!m_navquery)
        return false;
    return AllocateStaticQueries(nav);
}

// Reaches only the queries that exist at this moment. setNavMesh replaces m_navquery and the job
// queries, so call this after it, and again after each change of mesh.
void dtCrowd::setHeightMeshQuery(const dtHeightQuery* query)
{
    if (m_navquery)
        m_navquery->setHeightQuery(query);
    if (m_pathq.getNavQuery())
        m_pathq.getNavQuery()->setHeightQuery(query);
    for (dtNavMeshQuery* q : m_jobQueries)
        if (q)
            q->setHeightQuery(query);
}

// init puts the sets back to the defaults, so custom values belong after it. An index out of range
// is ignored.
void dtCrowd::setObstacleAvoidanceParams(int idx, const dtObstacleAvoidanceParams* params)
{
    if (idx >= 0 && idx < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS)
        m_obstacleQueryParams[idx] = *params;
}

const dtObstacleAvoidanceParams* dtCrowd::getObstacleAvoidanceParams(int idx) const
{
    return idx >= 0 && idx < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS ? &m_obstacleQueryParams[idx] : nullptr;
}

// The new grid is complete before the old one is freed, so a failure leaves the old grid in use.
bool dtCrowd::resizeProximityGrid()
{
    dtProximityGrid* grid = dtAllocProximityGrid();
    // Four entries per item match the cell size chosen in prepareUpdate, where a box touches at
    // most two cells along each axis. 100 agents and 100 obstacles give 800.
    if (!grid || !grid->init(4 * (m_maxAgents + m_maxObstacles)))
    {
        dtFreeProximityGrid(grid);
        return false;
    }
    dtFreeProximityGrid(m_grid);
    m_grid = grid;
    return true;
}

// ---- Agents -----------------------------------------------------------------------------------------

bool dtCrowd::growAgents(int capacity)
{
    // Growth is all or nothing: the new blocks are allocated first, and if one is missing the
    // others are freed and the crowd keeps its old arrays. Success moves the agents in memory, so
    // pointers and references into the arrays must be taken again, while slot numbers stay the
    // same.
    if (capacity <= m_maxAgents)
        return false;
    dtCrowdAgent* agents = GrowArray(m_agents, m_maxAgents, capacity);
    dtCrowdAgentAnimation* anims = GrowArray(m_agentAnimations, m_maxAgents, capacity);
    dtQueryFilter* filters = GrowArray(m_filters, m_maxAgents, capacity);
    int* active = GrowArray(m_activeAgentIDs, m_maxAgents, capacity);
    dtMoveRequest* requests = GrowArray(m_moveRequests, m_maxAgents, capacity);
    dtPathQueryInfo* infos = GrowArray(m_pathQueryInfos, m_maxAgents, capacity);
    AgentSnapshot* snapshot = GrowArray(m_snapshot, m_maxAgents, capacity);
    if (!agents || !anims || !filters || !active || !requests || !infos || !snapshot)
    {
        dtFree(agents);
        dtFree(anims);
        dtFree(filters);
        dtFree(active);
        dtFree(requests);
        dtFree(infos);
        dtFree(snapshot);
        return false;
    }
    // The records were moved by byte copy, so the old blocks are freed without running
    // destructors; the copies now own what the agents held.
    dtFree(m_agents);
    dtFree(m_agentAnimations);
    dtFree(m_filters);
    dtFree(m_activeAgentIDs);
    dtFree(m_moveRequests);
    dtFree(m_pathQueryInfos);
    dtFree(m_snapshot);
    m_agents = agents;
    m_agentAnimations = anims;
    m_filters = filters;
    m_activeAgentIDs = active;
    m_moveRequests = requests;
    m_pathQueryInfos = infos;
    m_snapshot = snapshot;
    for (int i = m_maxAgents; i < capacity; ++i)
    {
        new (&m_agents[i]) dtCrowdAgent();
        new (&m_filters[i]) dtQueryFilter();
        new (&m_pathQueryInfos[i]) dtPathQueryInfo();
        dtCrowdAgent& ag = m_agents[i];
        ag.active = 0;
        // An unused slot keeps the index of the next free slot in nneis. Growing from 2 to 4 links
        // slot 2 to 3 and slot 3 to 4, and 4, being m_maxAgents, ends the list. When the crowd is
        // full, m_freeAgentHead equals the old m_maxAgents, which is the first slot built here.
        ag.nneis = i + 1;
        std::memset(&m_agentAnimations[i], 0, sizeof(dtCrowdAgentAnimation));
        std::memset(&m_snapshot[i], 0, sizeof(AgentSnapshot));
    }
    m_maxAgents = capacity;
    resizeProximityGrid();
    return true;
}

// The agent starts at the nearest point on the mesh, which can differ from pos. On failure the
// handle is -1.
bool dtCrowd::addAgent(dtCrowdHandle& handle, const float* pos, const dtCrowdAgentParams* params)
{
    handle = -1;
    if (!m_navquery || !params)
        return false;
    // Placed before growing, so an agent that finds no polygon leaves the slots as they were.
    dtQueryFilter filter;
    // The slot, and with it the agent's own filter, is not chosen yet, so a temporary filter with
    // the same include flags serves the search.
    filter.setIncludeFlags(params->includeFlags);
    dtPolyRef ref = 0;
    float nearest[3];
    m_navquery->findNearestPoly(pos, m_ext, &filter, &ref, nearest);
    if (!ref)
        return false;
    // The free list is used up when its head reaches m_maxAgents; the slots then double, as in 1,
    // 2, 4, 8. The reference to the slot is taken only afterwards, because growAgents moves the
    // array.
    if (m_freeAgentHead >= m_maxAgents && !growAgents(m_maxAgents ? m_maxAgents * 2 : 1))
        return false;
    const int idx = m_freeAgentHead;
    dtCrowdAgent& ag = m_agents[idx];
    // The slot is still on the free list at this point, so a corridor that fails to initialise
    // leaves it there for a later call.
    if (!ag.corridor.init(m_nav, DT_CROWD_MAX_PATH))
        return false;
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    // nneis holds the free-list link up to here and is zeroed below for its use in an active
    // agent, so the link has to be read first.
    m_freeAgentHead = ag.nneis;
    handle = idx;
    updateAgentParameters(idx, params);
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVset(ag.disp, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.movedVel, 0, 0, 0);
    dtVcopy(ag.npos, nearest);
    ag.topologyOptTime = 0;
    ag.desiredSpeed = 0;
    // A negative value means not known; CalculateRemainingPath then works it out on demand.
    ag.remainingDistance = -1;
    ag.state = DT_CROWDAGENT_STATE_IDLE;
    ag.active = 1;
    ag.stopped = 0;
    ag.arriving = 0;
    // The request list can still hold an entry of the slot's former agent. With 0 here,
    // updateMoveRequest cancels that entry instead of applying it to the new agent.
    ag.hasMoveRequest = 0;
    return true;
}

// Ends an off-mesh link while the slot is still in use, then puts the slot at the head of the free
// list. With the head at 5, removing slot 2 links 2 to 5, so the next two agents take 2 and then
// 5. The caller's handle becomes -1.
void dtCrowd::removeAgent(dtCrowdHandle& handle)
{
    if (!activeIndex(handle))
        return;
    completeOffMeshLink(handle);
    dtCrowdAgent& ag = m_agents[handle];
    ag.active = 0;
    ag.corridor.freePath();
    ag.nneis = m_freeAgentHead;
    m_freeAgentHead = handle;
    handle = -1;
}

// addAgent calls this while active is still 0, so the test is for a valid slot and not for one in
// use.
void dtCrowd::updateAgentParameters(dtCrowdHandle handle, const dtCrowdAgentParams* params)
{
    if (!validIndex(handle) || !params)
        return;
    m_agents[handle].params = *params;
    // The include flags decide which polygons a path may use, so changing them puts the present
    // path in doubt.
    if (params->includeFlags != m_filters[handle].getIncludeFlags())
    {
        m_filters[handle].setIncludeFlags(params->includeFlags);
        markPathStale(handle);
    }
}

void dtCrowd::markPathStale(int idx)
{
    if (!validIndex(idx))
        return;
    dtCrowdAgent& ag = m_agents[idx];
    // A corridor of one polygon with no corners and no partial flag has no route that would need
    // planning again.
    if (ag.ncorners > 0 || ag.corridor.getPathCount() > 1 || ag.corridor.isPathPartial())
        ag.corridor.SetPathStale(true);
    // A search still in the queue was started with the filter as it was, so its entry is marked as
    // well.
    if (dtMoveRequest* req = findMoveRequest(idx))
        if (req->state == DT_MOVEREQUEST_WAITING_FOR_PATH)
            m_pathq.setStaleInProgress(req->pathqRef);
}

// An agent that is not idle only gets a new npos, and its corridor stays as it is. For an idle one
// the corridor is moved towards pos and cut to the polygon it reached, and npos then takes the
// corridor's position, which can differ from pos.
void dtCrowd::updateAgentPosition(dtCrowdHandle handle, const float* pos)
{
    if (!activeIndex(handle))
        return;
    dtCrowdAgent& ag = m_agents[handle];
    dtVcopy(ag.npos, pos);
    ag.remainingDistance = -1;
    if (ag.state != DT_CROWDAGENT_STATE_IDLE)
        return;
    ag.corridor.movePosition(pos, m_navquery, &m_filters[handle]);
    ag.corridor.reset(ag.corridor.getFirstPoly(), ag.corridor.getPos());
    dtVcopy(ag.npos, ag.corridor.getPos());
    ag.ncorners = 0;
}

void dtCrowd::initializeAgentFilter(dtCrowdHandle handle, const float* costs, int n)
{
    if (!validIndex(handle) || n <= 0 || !costs)
        return;
    // Costs beyond DT_MAX_AREA_COSTS are ignored, and areas from n upwards keep the cost they had.
    for (int i = 0; i < dtMin(n, DT_MAX_AREA_COSTS); ++i)
        m_filters[handle].setAreaCost(i, costs[i]);
}

// A non-zero reference makes prepareUpdate count the link as occupied and lets completeOffMeshLink
// end it; 0 means no link.
void dtCrowd::setAgentAnimationPolyRef(dtCrowdHandle handle, dtPolyRef ref)
{
    if (validIndex(handle))
        m_agentAnimations[handle].polyRef = ref;
}

// Only the flag changes: corridor, corners and move request are kept for resumeAgent.
void dtCrowd::stopAgent(dtCrowdHandle handle)
{
    if (validIndex(handle))
        m_agents[handle].stopped = 1;
}

void dtCrowd::resumeAgent(dtCrowdHandle handle)
{
    if (validIndex(handle))
        m_agents[handle].stopped = 0;
}

void dtCrowd::resetAgentPath(dtCrowdHandle handle)
{
    if (!activeIndex(handle))
        return;
    // This comes first because it can move npos to the end of the link and set the state to
    // walking. The corridor below starts from that npos, and the state is then set to idle.
    completeOffMeshLink(handle);
    dtCrowdAgent& ag = m_agents[handle];
    ag.ncorners = 0;
    // updateMoveRequest cancels a request whose agent lacks this flag, so the list needs no search
    // here.
    ag.hasMoveRequest = 0;
    ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
    ag.state = DT_CROWDAGENT_STATE_IDLE;
    ag.remainingDistance = -1;
    dtVset(ag.dvel, 0, 0, 0);
}

// Restarts the path at the polygon nearest to the corridor's position and, if the agent had a
// corner to steer for, heads straight for it. True means that a polygon was found, even if the ray
// then led nowhere; without one the path is reset and marked invalid.
bool dtCrowd::remapAgentPathStart(dtCrowdHandle handle)
{
    if (!activeIndex(handle) || !m_navquery)
        return false;
    dtCrowdAgent& ag = m_agents[handle];
    const dtQueryFilter* filter = &m_filters[handle];
    dtPolyRef ref = 0;
    float nearest[3];
    m_navquery->findNearestPoly(ag.corridor.getPos(), m_ext, filter, &ref, nearest);
    if (!ref)
    {
        resetAgentPath(handle);
        ag.corridor.SetPathValid(false);
        ag.ncorners = 0;
        return false;
    }
    dtVcopy(ag.npos, nearest);
    ag.corridor.reset(ref, nearest);
    // The corridor is now a single polygon that need not hold the target, hence both stale and
    // partial.
    ag.corridor.SetPathStale(true);
    ag.corridor.SetPathPartial(true);
    if (ag.ncorners == 0)
        return true;
    float corner[3];
    dtVcopy(corner, &ag.cornerVerts[0]);
    float t = 0, hit[3], normal[3];
    dtPolyRef path[32];
    int npath = 0;
    m_navquery->raycast(ref, nearest, corner, filter, &t, hit, normal, path, &npath, 32);
    // Without polygons from the ray the corridor stays at one polygon, and the old corner is only
    // pulled onto its own polygon.
    if (npath == 0)
    {
        m_navquery->closestPointOnPoly(ag.cornerPolys[0], corner, corner);
        dtVcopy(&ag.cornerVerts[0], corner);
        ag.cornerFlags[0] = DT_STRAIGHTPATH_END;
        ag.ncorners = 1;
        return true;
    }
    float end[3];
    // The clamp keeps the end from passing the corner. With the corner 8 units away, t = 0.25 ends
    // 2 units along, and a t above 1 ends at the corner itself.
    dtVlerp(end, nearest, corner, dtMin(t, 1.0f));
    ag.corridor.setCorridor(end, m_navquery, path, npath, true);
    dtVcopy(&ag.cornerVerts[0], end);
    ag.cornerFlags[0] = DT_STRAIGHTPATH_END;
    ag.cornerPolys[0] = path[npath - 1];
    ag.ncorners = 1;
    return true;
}

// Returns the stored length if there is one; otherwise it refreshes the agent's corners, measures
// the path and stores the result. Infinity for an inactive handle or an agent on an off-mesh link
// is not stored, so a later call tries again.
float dtCrowd::CalculateRemainingPath(dtCrowdHandle handle)
{
    if (!activeIndex(handle))
        return kInfinity;
    dtCrowdAgent& ag = m_agents[handle];
    if (ag.remainingDistance >= 0)
        return ag.remainingDistance;
    if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
        return kInfinity;
    ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, &ag.ncorners, DT_CROWDAGENT_MAX_CORNERS,
                            m_navquery);
    ag.remainingDistance = CalculateKnownPathLength(ag);
    return ag.remainingDistance;
}

// ---- Move requests ------------------------------------------------------------------------------------

dtMoveRequest* dtCrowd::findMoveRequest(int idx)
{
    // An agent has at most one entry, because both request methods search before they append. The
    // pointer holds only until growAgents moves the list or updateMoveRequest closes its gaps.
    for (int i = 0; i < m_moveRequestCount; ++i)
        if (m_moveRequests[i].idx == idx)
            return &m_moveRequests[i];
    return nullptr;
}

dtMoveRequest* dtCrowd::appendMoveRequest(int idx)
{
    // One entry per slot is enough, as an agent has no more than one request.
    if (m_moveRequestCount >= m_maxAgents)
        return nullptr;
    dtMoveRequest* req = &m_moveRequests[m_moveRequestCount++];
    // Zeroing leaves aref at 0, which updateMoveRequest reads as no target change pending.
    std::memset(req, 0, sizeof(*req));
    req->idx = idx;
    return req;
}

// Only records the target; the next updateMoveRequest queues the search. A second call reuses the
// entry and forgets its pathqRef, so the result of the earlier search is not picked up.
bool dtCrowd::requestMoveTarget(dtCrowdHandle handle, dtPolyRef ref, const float* pos)
{
    if (!activeIndex(handle) || !ref)
        return false;
    dtMoveRequest* req = findMoveRequest(handle);
    if (!req)
        req = appendMoveRequest(handle);
    if (!req)
        return false;
    req->ref = ref;
    dtVcopy(req->pos, pos);
    req->pathqRef = DT_PATHQ_INVALID;
    req->state = DT_MOVEREQUEST_REQUESTING;
    // temp is the trail of polygons the target moves through, beginning with the requested one.
    req->temp[0] = ref;
    req->ntemp = 1;
    dtCrowdAgent& ag = m_agents[handle];
    // An agent on an off-mesh link keeps that state, and the request is recorded beside it.
    if (ag.state != DT_CROWDAGENT_STATE_OFFMESH)
        ag.state = DT_CROWDAGENT_STATE_WALKING;
    ag.hasMoveRequest = 1;
    return true;
}

// Stores a new target for updateMoveRequest, where the last call before the update wins. With a
// request in the list, that request's target is moved; without one, the end of the present
// corridor is.
bool dtCrowd::adjustMoveTarget(dtCrowdHandle handle, dtPolyRef ref, const float* pos)
{
    if (!activeIndex(handle) || !ref)
        return false;
    dtMoveRequest* req = findMoveRequest(handle);
    if (!req)
    {
        req = appendMoveRequest(handle);
        if (!req)
            return false;
        req->state = DT_MOVEREQUEST_ADJUSTING;
    }
    req->aref = ref;
    dtVcopy(req->apos, pos);
    dtCrowdAgent& ag = m_agents[handle];
    if (ag.state != DT_CROWDAGENT_STATE_OFFMESH)
        ag.state = DT_CROWDAGENT_STATE_WALKING;
    ag.hasMoveRequest = 1;
    return true;
}

// Takes the requests through four steps: apply target changes and queue searches, let the queue
// work, join finished paths to the corridors, and remove ended requests. The queue runs in
// between, so a search queued in this call can already be collected in it.
void dtCrowd::updateMoveRequest()
{
    static const int MAX_TEMP = 32;
    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        dtMoveRequest& req = m_moveRequests[i];
        dtCrowdAgent& ag = m_agents[req.idx];
        if (!ag.active || !ag.hasMoveRequest)
        {
            req.state = DT_MOVEREQUEST_NONE;
            continue;
        }
        const dtQueryFilter* filter = &m_filters[req.idx];
        if (req.aref)
        {
            if (req.state == DT_MOVEREQUEST_ADJUSTING)
            {
                ag.corridor.moveTargetPosition(req.apos, m_navquery, filter);
                req.state = DT_MOVEREQUEST_VALID;
            }
            else
            {
                float result[3];
                dtPolyRef visited[16];
                int nvisited = 0;
                // The target slides over the mesh from the last polygon of its trail, and the
                // polygons it crosses are merged into temp. A target on polygon 10 that moves over
                // 11 to 12 leaves temp as 10, 11, 12 and ref as 12.
                m_navquery->moveAlongSurface(req.temp[req.ntemp - 1], req.pos, req.apos, filter, result, visited,
                                             &nvisited, 16);
                req.ntemp = dtMergeCorridorEndMoved(req.temp, req.ntemp, MAX_TEMP, visited, nvisited);
                dtVcopy(req.pos, result);
                req.ref = req.temp[req.ntemp - 1];
            }
            req.aref = 0;
            dtVset(req.apos, 0, 0, 0);
        }
        if (req.state == DT_MOVEREQUEST_REQUESTING)
        {
            const dtPolyRef first = ag.corridor.getFirstPoly();
            const dtPathQueueRef ref =
                m_pathq.request(first, req.ref, ag.corridor.getPos(), req.pos, filter, m_recordPathQueryInfo);
            // If the queue gives no valid reference, the state stays at requesting and the next
            // update asks again.
            if (ref != DT_PATHQ_INVALID)
            {
                float pos[3];
                dtVcopy(pos, ag.corridor.getPos());
                // The corridor shrinks to the polygon the search starts from, so that the returned
                // path can be joined to its end.
                ag.corridor.setCorridor(pos, m_navquery, &first, first ? 1 : 0, false);
                req.pathqRef = ref;
                req.state = DT_MOVEREQUEST_WAITING_FOR_PATH;
            }
        }
    }

    m_pathq.update(m_pathQueueIterations);

    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        dtMoveRequest& req = m_moveRequests[i];
        if (req.state != DT_MOVEREQUEST_WAITING_FOR_PATH)
            continue;
        dtCrowdAgent& ag = m_agents[req.idx];
        const dtStatus status = m_pathq.getRequestStatus(req.pathqRef);
        if (dtStatusFailed(status))
        {
            req.state = DT_MOVEREQUEST_NONE;
            ag.corridor.SetPathValid(false);
            continue;
        }
        // Neither failed nor succeeded means the search is still running, so the request waits for
        // another update.
        if (!dtStatusSucceed(status))
            continue;
        dtPolyRef* res = m_pathResult;
        int nres = 0;
        unsigned int revision = 0;
        const dtStatus got = m_pathq.getPathResult(req.pathqRef, res, &nres, &revision,
                                                   m_recordPathQueryInfo ? &m_pathQueryInfos[req.idx] : nullptr,
                                                   DT_CROWD_MAX_PATH);
        ag.corridor.setRevision(revision);
        if (m_recordPathQueryInfo)
            m_pathQueryInfos[req.idx].setAgentIdx(req.idx);
        // The target may have moved since the search was queued. A result of 5, 7, 10 with a trail
        // of 10, 11, 12 becomes 5, 7, 10, 11, 12.
        if (req.ntemp > 1 && nres > 0)
            nres = dtMergeCorridorEndMoved(res, nres, DT_CROWD_MAX_PATH, req.temp, req.ntemp);
        bool valid = dtStatusSucceed(got) && nres > 0;
        const dtPolyRef* path = ag.corridor.getPath();
        const int npath = ag.corridor.getPathCount();
        // The result has to begin with the polygon the corridor ends on. If the corridor has
        // changed in the meantime and the two no longer meet, the result is discarded.
        if (valid && (npath == 0 || res[0] != path[npath - 1]))
            valid = false;
        if (valid)
        {
            // Puts the corridor in front of the result without doubling the shared polygon.
            // Corridor 3, 4, 5 and result 5, 8, 9 give 3, 4, 5, 8, 9: the result shifts by two
            // places, and 3 and 4 fill the gap.
            if (npath > 1)
            {
                // When both do not fit, the far end of the path is cut, so the part next to the
                // agent survives.
                if ((npath - 1) + nres > DT_CROWD_MAX_PATH)
                    nres = DT_CROWD_MAX_PATH - (npath - 1);
                // Source and destination overlap inside the same buffer, hence memmove; the
                // corridor's path may only be copied in after the shift.
                std::memmove(res + npath - 1, res, sizeof(dtPolyRef) * (size_t)nres);
                std::memcpy(res, path, sizeof(dtPolyRef) * (size_t)(npath - 1));
                nres += npath - 1;
            }
            float targetPos[3];
            dtVcopy(targetPos, req.pos);
            // A partial or shortened path ends on another polygon than the target's, so the target
            // is pulled to the nearest point on that last polygon.
            if (res[nres - 1] != req.ref)
            {
                float nearest[3];
                if (dtStatusSucceed(m_navquery->closestPointOnPoly(res[nres - 1], targetPos, nearest)))
                    dtVcopy(targetPos, nearest);
                else
                    valid = false;
            }
            if (valid)
            {
                ag.corridor.setCorridor(targetPos, m_navquery, res, nres, dtStatusDetail(got, DT_PARTIAL_RESULT));
                req.state = DT_MOVEREQUEST_VALID;
            }
        }
        if (!valid)
            req.state = DT_MOVEREQUEST_NONE;
    }

    int kept = 0;
    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        // Relies on the order of the state values: those below requesting count as ended. Kept
        // entries slide down in order, so with the middle one of three ended, entry 2 moves to 1
        // and the count becomes 2.
        if (m_moveRequests[i].state < DT_MOVEREQUEST_REQUESTING)
        {
            if (validIndex(m_moveRequests[i].idx))
                m_agents[m_moveRequests[i].idx].hasMoveRequest = 0;
            continue;
        }
        if (kept != i)
            m_moveRequests[kept] = m_moveRequests[i];
        kept++;
    }
    m_moveRequestCount = kept;
}

void dtCrowd::updateTopologyOptimization(float dt)
{
    int best = -1;
    // Only one agent is optimised per update, the one that has waited longest, and it must have
    // passed 0.5. With times of 0.6, 0.9 and 0.4 the second is chosen and starts again from 0,
    // while the others keep their time.
    float bestTime = 0.5f;
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        dtCrowdAgent& ag = m_agents[m_activeAgentIDs[i]];
        // Corridors of one or two polygons are passed over, and their time does not grow.
        if (ag.state != DT_CROWDAGENT_STATE_WALKING || ag.corridor.getPathCount() <= 2)
            continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime > bestTime)
        {
            bestTime = ag.topologyOptTime;
            best = m_activeAgentIDs[i];
        }
    }
    if (best < 0)
        return;
    dtCrowdAgent& ag = m_agents[best];
    ag.corridor.optimizePathTopology(m_navquery, &m_filters[best]);
    ag.topologyOptTime = 0;
    if (m_recordPathQueryInfo)
    {
        m_pathQueryInfos[best].set(ag.corridor.getFirstPoly(), ag.corridor.getLastPoly(), ag.corridor.getPos(),
                                   ag.corridor.getTarget(), m_navquery);
        m_pathQueryInfos[best].setAgentIdx(best);
    }
}

// ---- Off-mesh links ----------------------------------------------------------------------------------

bool dtCrowd::IsRefOccupied(dtPolyRef ref) const
{
    for (int i = 0; i < m_occupiedLinks.top; ++i)
        if (m_occupiedLinks.items[i] == ref)
            return true;
    return false;
}

void dtCrowd::OccupyRef(dtPolyRef ref)
{
    // Keeping each reference once means removeOccupied can stop at its first match.
    if (IsRefOccupied(ref))
        return;
    if (m_occupiedLinks.top >= m_occupiedLinks.capacity)
    {
        // The room goes 16, 32, 64 and so on. If memory runs out, the list stays as it was and ref
        // is not added.
        const int capacity = m_occupiedLinks.capacity ? m_occupiedLinks.capacity * 2 : 16;
        dtPolyRef* grown = GrowArray(m_occupiedLinks.items, m_occupiedLinks.top, capacity);
        if (!grown)
            return;
        dtFree(m_occupiedLinks.items);
        m_occupiedLinks.items = grown;
        m_occupiedLinks.capacity = capacity;
    }
    m_occupiedLinks.items[m_occupiedLinks.top++] = ref;
}

void dtCrowd::removeOccupied(dtPolyRef ref)
{
    for (int i = 0; i < m_occupiedLinks.top; ++i)
        if (m_occupiedLinks.items[i] == ref)
        {
            // The last entry fills the gap, so the order of the list is not kept. Removing the
            // only entry copies it onto itself and leaves top at 0.
            m_occupiedLinks.items[i] = m_occupiedLinks.items[--m_occupiedLinks.top];
            return;
        }
}

void dtCrowd::completeOffMeshLink(int idx)
{
    if (!validIndex(idx))
        return;
    dtCrowdAgentAnimation& anim = m_agentAnimations[idx];
    // Without a link there is nothing to end, so removeAgent and resetAgentPath can call this for
    // an agent in any state.
    if (!anim.polyRef)
        return;
    removeOccupied(anim.polyRef);
    anim.polyRef = 0;
    dtCrowdAgent& ag = m_agents[idx];
    ag.state = DT_CROWDAGENT_STATE_WALKING;
    // The agent is placed at the far end of the link, even if it was still on its way across.
    dtVcopy(ag.npos, anim.endPos);
}

// ---- Obstacles -----------------------------------------------------------------------------------------

bool dtCrowd::growObstacles(int capacity)
{
    // Works like growAgents: either the three arrays all grow or none is replaced. Pointers from
    // getObstacle do not survive a growth, while handles do.
    if (capacity <= m_maxObstacles)
        return false;
    unsigned char* active = GrowArray(m_obstacleActive, m_maxObstacles, capacity);
    dtCrowdObstacle* obstacles = GrowArray(m_obstacles, m_maxObstacles, capacity);
    int* ids = GrowArray(m_activeObstacleIDs, m_maxObstacles, capacity);
    if (!active || !obstacles || !ids)
    {
        dtFree(active);
        dtFree(obstacles);
        dtFree(ids);
        return false;
    }
    // Only the flags of the new slots are cleared; AddObstacle zeroes a record when it hands out
    // the slot.
    std::memset(active + m_maxObstacles, 0, (size_t)(capacity - m_maxObstacles));
    dtFree(m_obstacleActive);
    dtFree(m_obstacles);
    dtFree(m_activeObstacleIDs);
    m_obstacleActive = active;
    m_obstacles = obstacles;
    m_activeObstacleIDs = ids;
    m_maxObstacles = capacity;
    resizeProximityGrid();
    return true;
}

bool dtCrowd::AddObstacle(dtCrowdHandle& handle)
{
    handle = -1;
    int slot = -1;
    // Takes the lowest free slot, so the handle of a removed obstacle can soon belong to another
    // one.
    for (int i = 0; i < m_maxObstacles && slot < 0; ++i)
        if (!m_obstacleActive[i])
            slot = i;
    if (slot < 0)
    {
        // The old capacity is the index of the first new slot: 8 full slots grow to 16, and the
        // obstacle gets slot 8.
        const int first = m_maxObstacles;
        if (!growObstacles(m_maxObstacles ? m_maxObstacles * 2 : 1))
            return false;
        slot = first;
    }
    m_obstacleActive[slot] = 1;
    std::memset(&m_obstacles[slot], 0, sizeof(dtCrowdObstacle));
    m_obstacleCount++;
    handle = slot;
    return true;
}

void dtCrowd::RemoveObstacle(dtCrowdHandle& handle)
{
    if (handle < 0 || handle >= m_maxObstacles || !m_obstacleActive[handle])
        return;
    // The record keeps its contents, but the next list of active obstacles built by prepareUpdate
    // leaves it out.
    m_obstacleActive[handle] = 0;
    m_obstacleCount--;
    handle = -1;
}

void dtCrowd::SetObstaclePosition(dtCrowdHandle handle, float x, float y, float z)
{
    if (handle >= 0 && handle < m_maxObstacles)
        dtVset(m_obstacles[handle].pos, x, y, z);
}

void dtCrowd::SetObstacleVelocity(dtCrowdHandle handle, float x, float y, float z)
{
    if (handle >= 0 && handle < m_maxObstacles)
        dtVset(m_obstacles[handle].vel, x, y, z);
}

void dtCrowd::SetObstacleDimensions(dtCrowdHandle handle, float radius, float height)
{
    if (handle < 0 || handle >= m_maxObstacles)
        return;
    m_obstacles[handle].radius = radius;
    m_obstacles[handle].height = height;
}

const dtCrowdObstacle* dtCrowd::getObstacle(int idx) const
{
    return idx >= 0 && idx < m_maxObstacles && m_obstacleActive[idx] ? &m_obstacles[idx] : nullptr;
}

// ---- Before the phases ---------------------------------------------------------------------------------

void dtCrowd::prepareUpdate(float dt, dtContext* ctx)
{
    // Rebuilds the lists of active slots in rising order for the steps that follow. With no active
    // agent it stops right there, so the move requests, the obstacle list and the grid are left
    // untouched.
    m_activeAgentCount = 0;
    for (int i = 0; i < m_maxAgents; ++i)
        if (m_agents[i].active)
            m_activeAgentIDs[m_activeAgentCount++] = i;
    if (m_activeAgentCount == 0)
        return;
    m_activeObstacleCount = 0;
    for (int i = 0; i < m_maxObstacles; ++i)
        if (m_obstacleActive[i])
            m_activeObstacleIDs[m_activeObstacleCount++] = i;
    // The occupied links are collected anew from the agents' polyRef on each pass, keeping the
    // buffer. Two agents with the same link give one entry.
    m_occupiedLinks.top = 0;
    for (int i = 0; i < m_activeAgentCount; ++i)
        if (const dtPolyRef ref = m_agentAnimations[m_activeAgentIDs[i]].polyRef)
            OccupyRef(ref);

    const bool timers = ctx && ctx->hasTimers();
    if (timers)
        ctx->startTimer(kTimerMoveRequests);
    updateMoveRequest();
    updateTopologyOptimization(dt);
    if (timers)
    {
        ctx->stopTimer(kTimerMoveRequests);
        ctx->startTimer(kTimerProximityGrid);
    }

    // Grid ids are 16 bits wide and shared by both kinds, so together there are at most 65535
    // items with ids up to 65534. Agents come first, and obstacles get what room is left.
    const int agents = dtMin(m_activeAgentCount, 0xffff);
    const int obstacles = dtMin(m_activeObstacleCount, 0xffff - agents);
    float cellX = 0, cellZ = 0;
    for (int i = 0; i < agents; ++i)
    {
        const dtCrowdAgent& ag = m_agents[m_activeAgentIDs[i]];
        // Each item covers its path over two units of time, widened by its radius, so its box is 2
        // * radius + 2 * |velocity| wide. Radius 0.5 and velocity 3 give 7. Cells as wide as the
        // widest box mean that no box touches more than two per axis.
        cellX = dtMax(cellX, 2 * ag.params.radius + 2 * dtAbs(ag.vel[0]));
        cellZ = dtMax(cellZ, 2 * ag.params.radius + 2 * dtAbs(ag.vel[2]));
    }
    for (int i = 0; i < obstacles; ++i)
    {
        const dtCrowdObstacle& ob = m_obstacles[m_activeObstacleIDs[i]];
        cellX = dtMax(cellX, 2 * ob.radius + 2 * dtAbs(ob.vel[0]));
        cellZ = dtMax(cellZ, 2 * ob.radius + 2 * dtAbs(ob.vel[2]));
    }
    m_grid->resetCellSize(cellX, cellZ);
    auto add = [this](unsigned short id, const float* p, const float* v, float r) {
        // Velocity can be negative, hence the min and max below. From 10 at velocity 3 with radius
        // 0.5 the box runs from 9.5 to 16.5. Height plays no part.
        const float x1 = p[0] + 2 * v[0], z1 = p[2] + 2 * v[2];
        m_grid->addItem(id, dtMin(p[0], x1) - r, dtMin(p[2], z1) - r, dtMax(p[0], x1) + r, dtMax(p[2], z1) + r);
    };
    for (int i = 0; i < agents; ++i)
    {
        const dtCrowdAgent& ag = m_agents[m_activeAgentIDs[i]];
        // The id is the position in m_activeAgentIDs, not the slot number.
        add((unsigned short)i, ag.npos, ag.vel, ag.params.radius);
    }
    for (int i = 0; i < obstacles; ++i)
    {
        const dtCrowdObstacle& ob = m_obstacles[m_activeObstacleIDs[i]];
        // Obstacle ids follow the agents' ids: with 3 agents, the first active obstacle is id 3.
        add((unsigned short)(agents + i), ob.pos, ob.vel, ob.radius);
    }
    if (timers)
        ctx->stopTimer(kTimerProximityGrid);
}

// Does nothing until init has made the grid and setNavMesh the query. The lists, requests and grid
// of prepareUpdate have to be ready before the phases in CrowdUpdateMultiThreaded start, and
// without an active agent those are skipped.
void dtCrowd::update(float dt, dtContext* ctx)
{
    if (!m_navquery || !m_grid)
        return;
    m_dt = dt;
    prepareUpdate(dt, ctx);
    if (m_activeAgentCount == 0)
        return;
    CrowdUpdateMultiThreaded(dt);
}
