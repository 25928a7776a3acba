// The crowd: agents moving over the navigation mesh, avoiding each other, walls and obstacles.
// This file holds the data and the operations components call; the per-frame phases, run as jobs
// on the job scheduler, live in DetourCrowdUpdate.cpp.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/DetourContext.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "External/Recast/DetourCrowd/DetourLocalBoundary.h"
#include "External/Recast/DetourCrowd/DetourObstacleAvoidance.h"
#include "External/Recast/DetourCrowd/DetourPathCorridor.h"
#include "External/Recast/DetourCrowd/DetourPathQueue.h"
#include "External/Recast/DetourCrowd/DetourProximityGrid.h"

class JobScheduler;

typedef int dtCrowdHandle;

// Capacity of the neis list. Once it is full, a nearer neighbour pushes out the one with the
// largest time to contact.
static const int DT_CROWDAGENT_MAX_NEIGHBOURS = 8;
// The move phase asks the corridor for this many corners, while the corner phase asks for only 3,
// so the corner arrays must hold the larger number.
static const int DT_CROWDAGENT_MAX_CORNERS = 4;
// An agent's obstacleAvoidanceType picks one of these parameter sets. The velocity phase clamps it
// to 0..4 before indexing.
static const int DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS = 5;
// Upper bound for the job count. It sizes m_jobs, m_jobQueries and the share arrays of an update,
// which are indexed by job number without a further check.
static const int DT_CROWD_MAX_JOBS = 16;
static const int DT_CROWD_MAX_PATH = 256;

// Bits combined in dtCrowdAgentParams::updateFlags, so a new flag needs a bit of its own and must
// fit in 8 bits.
enum UpdateFlags
{
    DT_CROWD_OBSTACLE_AVOIDANCE = 1,
    DT_CROWD_AUTO_TRAVERSE_OFFMESH = 2,
    DT_CROWD_AUTO_BRAKING = 4,
};

// Walking agents steer along their corners. At an off-mesh link an agent turns to waiting, with a
// desired speed of 0, until the link is free. While it is in the off-mesh state,
// dtCrowdAgentAnimation gives its position, and steering, collisions and corridor movement leave
// it alone.
enum CrowdAgentState
{
    DT_CROWDAGENT_STATE_IDLE = 0,
    DT_CROWDAGENT_STATE_WALKING = 1,
    DT_CROWDAGENT_STATE_OFFMESH = 2,
    DT_CROWDAGENT_STATE_WAITING_OFFMESH = 3,
};

struct dtCrowdAgentParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    // A larger number wins: an agent with 50 ignores neighbours with 49, shares the avoidance with
    // those at 50 and does all of it for those at 99.
    int avoidancePriority;
    uint8_t updateFlags;
    uint8_t obstacleAvoidanceType;
    // Fills the gap after the two single bytes, so that includeFlags starts at offset 24 and the
    // struct ends at 28.
    uint8_t reserved[2];
    uint32_t includeFlags;
};
static_assert(sizeof(dtCrowdAgentParams) == 28, "agent parameter layout");

struct dtCrowdNeighbour
{
    int idx;    // active agent index, or active agent count + active obstacle index
    // Lies between 0 and 2 and sorts the list in ascending order. It is 0 for neighbours that
    // already touch or overlap.
    float dist; // estimated time to contact
};

struct dtCrowdAgent
{
    dtPathCorridor corridor;
    dtLocalBoundary boundary;
    dtCrowdAgentParams params;
    dtCrowdNeighbour neis[DT_CROWDAGENT_MAX_NEIGHBOURS];
    int nneis; // also the next free slot while the slot is free
    dtPolyRef cornerPolys[DT_CROWDAGENT_MAX_CORNERS];
    float cornerVerts[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char cornerFlags[DT_CROWDAGENT_MAX_CORNERS];
    // Number of valid entries in the three corner arrays. It is set to 0 when the agent enters a
    // link, so no phase reads corners from before the crossing.
    int ncorners;
    float npos[3];
    float disp[3];
    float dvel[3];
    float vel[3];
    float nvel[3];
    // Holds two things in turn: the position before the step, stored by the integration phase,
    // then the velocity actually travelled, which the move phase computes from it. Between those
    // phases it is not a velocity.
    float movedVel[3];
    // Infinity while the length is not known, which is the case on an off-mesh link or when the
    // known corners do not reach the end of the path.
    float remainingDistance;
    float topologyOptTime;
    float desiredSpeed;
    unsigned char state;
    unsigned char active;
    unsigned char stopped;
    // Set by steering when the agent brakes or stops at its goal. Integration then follows dvel
    // instead of the planned nvel.
    unsigned char arriving;
    unsigned char hasMoveRequest;
};

// Progress over an off-mesh link. The agent first blends from initPos, where it stood, to
// startPos, then travels to endPos. A polyRef of 0 means that no link is being crossed.
struct dtCrowdAgentAnimation
{
    float initPos[3];
    float startPos[3];
    float endPos[3];
    dtPolyRef polyRef;
    // Measured in distance, not seconds: tmax is the horizontal length from startPos to endPos,
    // and t grows by 2 * maxSpeed * dt per update.
    float t;
    float tmax;
};

struct dtCrowdObstacle
{
    float pos[3];
    float vel[3];
    float radius;
    float height;
};

enum MoveRequestState
{
    DT_MOVEREQUEST_NONE = 0,
    DT_MOVEREQUEST_VALID = 1,
    DT_MOVEREQUEST_REQUESTING = 2,
    DT_MOVEREQUEST_WAITING_FOR_PATH = 3,
    DT_MOVEREQUEST_ADJUSTING = 4,
};

struct dtMoveRequest
{
    unsigned char state;
    int idx;
    dtPolyRef ref;
    float pos[3];
    dtPathQueueRef pathqRef;
    dtPolyRef aref;
    float apos[3];
    dtPolyRef temp[32];
    int ntemp;
};

// An unordered set of off-mesh links being crossed.
struct dtOccupiedOffMeshLinks
{
    dtPolyRef* items = nullptr;
    int top = 0;
    int capacity = 0;
};

// Jobs for one update: 1 without workers or below 50 agents, else min(agents / 50, min(4 w + 4, 16)).
int dtCrowdCalculateJobCount(int activeAgents, int workerCount);
// Cuts `count` agents in order into `jobs` shares of (remaining agents) / (remaining jobs).
void dtCrowdPrepareJobShares(int count, int jobs, int* starts, int* counts);

class dtCrowd
{
public:
    dtCrowd();
    ~dtCrowd();
    // The crowd holds raw pointers to its arrays, which a memberwise copy would share between two
    // crowds.
    dtCrowd(const dtCrowd&) = delete;
    dtCrowd& operator=(const dtCrowd&) = delete;

    bool init(int capacity, int pathQueueIterations);
    bool setNavMesh(const dtNavMesh* nav, float maxAgentRadius);
    void setHeightMeshQuery(const dtHeightQuery* query);
    // Workers for the update's jobs; null runs every phase on the calling thread.
    void setJobScheduler(JobScheduler* scheduler) { m_scheduler = scheduler; }
    void setObstacleAvoidanceParams(int idx, const dtObstacleAvoidanceParams* params);
    const dtObstacleAvoidanceParams* getObstacleAvoidanceParams(int idx) const;

    bool addAgent(dtCrowdHandle& handle, const float* pos, const dtCrowdAgentParams* params);
    void removeAgent(dtCrowdHandle& handle);
    void updateAgentParameters(dtCrowdHandle handle, const dtCrowdAgentParams* params);
    void updateAgentPosition(dtCrowdHandle handle, const float* pos);
    void initializeAgentFilter(dtCrowdHandle handle, const float* costs, int n);
    // Null only for an index outside the capacity. A free slot within it is still returned, so
    // callers that need a live agent must check its active field.
    const dtCrowdAgent* getAgent(int idx) const { return validIndex(idx) ? &m_agents[idx] : nullptr; }
    dtCrowdAgent* getAgent(int idx) { return validIndex(idx) ? &m_agents[idx] : nullptr; }
    const dtCrowdAgentAnimation* getAgentAnimation(int idx) const { return validIndex(idx) ? &m_agentAnimations[idx] : nullptr; }
    const dtQueryFilter* getAgentFilter(int idx) const { return validIndex(idx) ? &m_filters[idx] : nullptr; }
    void setAgentAnimationPolyRef(dtCrowdHandle handle, dtPolyRef ref);
    bool requestMoveTarget(dtCrowdHandle handle, dtPolyRef ref, const float* pos);
    bool adjustMoveTarget(dtCrowdHandle handle, dtPolyRef ref, const float* pos);
    void resetAgentPath(dtCrowdHandle handle);
    bool remapAgentPathStart(dtCrowdHandle handle);
    void stopAgent(dtCrowdHandle handle);
    void resumeAgent(dtCrowdHandle handle);
    void markPathStale(int idx);
    void completeOffMeshLink(int idx);
    bool IsRefOccupied(dtPolyRef ref) const;
    void OccupyRef(dtPolyRef ref);
    float CalculateRemainingPath(dtCrowdHandle handle);

    bool AddObstacle(dtCrowdHandle& handle);
    void RemoveObstacle(dtCrowdHandle& handle);
    void SetObstaclePosition(dtCrowdHandle handle, float x, float y, float z);
    void SetObstacleVelocity(dtCrowdHandle handle, float x, float y, float z);
    void SetObstacleDimensions(dtCrowdHandle handle, float radius, float height);
    const dtCrowdObstacle* getObstacle(int idx) const;

    void update(float dt, dtContext* ctx);

    int getAgentCapacity() const { return m_maxAgents; }
    int getObstacleCapacity() const { return m_maxObstacles; }
    int getActiveAgentCount() const { return m_activeAgentCount; }
    int getMoveRequestCount() const { return m_moveRequestCount; }
    int getLastJobCount() const { return m_lastJobCount; }
    const float* getQueryExtents() const { return m_ext; }
    const dtProximityGrid* getGrid() const { return m_grid; }
    const dtNavMeshQuery* getNavMeshQuery() const { return m_navquery; }
    dtPathQueue& getPathQueue() { return m_pathq; }

private:
    // What one agent may read of another during a job phase. The array is indexed by agent slot,
    // not by active index.
    struct AgentSnapshot
    {
        float npos[3];
        float vel[3];
        float dvel[3];
    };
    // The argument handed to each job. start and count refer to m_activeAgentIDs, and job selects
    // the query in m_jobQueries that no other job of the phase uses.
    struct JobRecord
    {
        dtCrowd* crowd;
        int job;
        int start;
        int count;
    };

    bool validIndex(int idx) const { return idx >= 0 && idx < m_maxAgents; }
    // Tests the range before reading the slot, so it accepts any integer.
    bool activeIndex(int idx) const { return validIndex(idx) && m_agents[idx].active; }
    void purge();
    bool growAgents(int capacity);
    bool growObstacles(int capacity);
    bool resizeProximityGrid();
    dtMoveRequest* findMoveRequest(int idx);
    dtMoveRequest* appendMoveRequest(int idx);
    void prepareUpdate(float dt, dtContext* ctx);
    void updateMoveRequest();
    void updateTopologyOptimization(float dt);
    void removeOccupied(dtPolyRef ref);
    void takeSnapshot();

    // The phases of one update (DetourCrowdUpdate.cpp).
    void CrowdUpdateMultiThreaded(float dt);
    void runJobs(int jobs, void* (*func)(void*));
    static void* UpdateCrowd1(void* record);
    static void* UpdateCrowd2(void* record);
    static void* UpdateCrowd3(void* record);
    static void* UpdateCrowd4(void* record);
    void UpdateProximityCollectMultiThreaded(const JobRecord& job);
    void UpdateCornersMultithreaded(const JobRecord& job);
    void UpdateEnterOffMeshSingleThreaded();
    void UpdateSteeringMultithreaded(const JobRecord& job);
    void UpdateVelocityMultiThreaded(const JobRecord& job);
    void UpdateIntegrateMultithreaded(const JobRecord& job);
    void UpdateCollisionSingleThreaded();
    void UpdateMoveOffMeshSingleThreaded();
    void UpdateMoveMultiThreaded(const JobRecord& job);
    void CollectNeighbourObstacles(int activeIdx, dtCrowdAgent& ag);
    void ValidateLocalPath(dtCrowdAgent& ag, int slot, const dtNavMeshQuery* query);
    float CalculateKnownPathLength(const dtCrowdAgent& ag) const;
    bool AllocateStaticQueries(const dtNavMesh* nav);
    void FreeStaticQueries();

    int m_maxAgents;
    int m_freeAgentHead;
    int m_pathQueueIterations;
    dtCrowdAgent* m_agents;
    dtCrowdAgentAnimation* m_agentAnimations;
    dtQueryFilter* m_filters;
    dtPathQueue m_pathq;
    dtObstacleAvoidanceParams m_obstacleQueryParams[DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS];
    dtObstacleAvoidanceQuery* m_obstacleQuery;
    dtProximityGrid* m_grid;
    dtPolyRef* m_pathResult;
    dtOccupiedOffMeshLinks m_occupiedLinks;
    // Maps an active index to an agent slot. Shares and neighbour ids use active indices, while
    // m_agents, m_filters, m_agentAnimations and m_snapshot use slots; mixing the two reads the
    // wrong agent.
    int* m_activeAgentIDs;
    int* m_activeObstacleIDs;
    // Also the base of obstacle ids in neighbour lists, so it must not change between the
    // collection of neighbours and the last phase that reads them.
    int m_activeAgentCount;
    int m_activeObstacleCount;
    int m_maxObstacles;
    int m_obstacleCount;
    unsigned char* m_obstacleActive;
    dtCrowdObstacle* m_obstacles;
    bool m_recordPathQueryInfo;
    dtPathQueryInfo* m_pathQueryInfos;
    int m_pathQueryInfoCount;
    float m_ext[3];
    dtMoveRequest* m_moveRequests;
    int m_moveRequestCount;
    // Used by the phases on the calling thread, such as entering a link. Jobs take their query
    // from m_jobQueries instead.
    dtNavMeshQuery* m_navquery;
    const dtNavMesh* m_nav;

    // Per-crowd job state: queries without a main pool, job records, and the copies of every
    // agent's position and velocities that phases read while other agents move.
    dtNavMeshQuery* m_jobQueries[DT_CROWD_MAX_JOBS];
    JobRecord m_jobs[DT_CROWD_MAX_JOBS];
    AgentSnapshot* m_snapshot;
    JobScheduler* m_scheduler;
    // Time step of the running update, stored here because a job receives nothing but its record.
    float m_dt;
    int m_lastJobCount;
};
