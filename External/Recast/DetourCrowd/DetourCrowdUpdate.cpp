// One crowd update, cut into phases: the phases that touch one agent run as jobs over contiguous
// shares of the active agents, each with a query of its own; the phases that touch several agents'
// shared state run on the calling thread between them. Phases read other agents' positions and
// velocities from a copy taken before the step, so the result never depends on the job count.
#include <cmath>
#include <cstring>
#include <limits>

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
// Size of the id buffer for one grid query. These are candidates only; at most 8 of them end up in
// the agent's list.
const int kMaxNeighbourQuery = 64;
const int kAgentsPerJob = 50;
} // namespace

// With 1 worker, 49 agents give 1 job, 120 give 120 / 50 = 2, and 1000 give min(20, 8) = 8. With 8
// workers, 2000 agents give min(40, 36, 16) = 16.
int dtCrowdCalculateJobCount(int activeAgents, int workerCount)
{
    if (workerCount < 1 || activeAgents < kAgentsPerJob)
        return 1;
    return dtMax(1, dtMin(activeAgents / kAgentsPerJob, dtMin(4 * workerCount + 4, DT_CROWD_MAX_JOBS)));
}

// Dividing what is left by the jobs left spreads the rounding, and the last job takes the whole
// remainder, so the shares cover each agent exactly once. 10 agents in 4 jobs give counts 2, 2, 3,
// 3 at starts 0, 2, 4, 7.
void dtCrowdPrepareJobShares(int count, int jobs, int* starts, int* counts)
{
    int start = 0;
    for (int k = 0; k < jobs; ++k)
    {
        const int share = (count - start) / (jobs - k);
        starts[k] = start;
        counts[k] = share;
        start += share;
    }
}

// Must run while no job does, since it writes the entries that jobs read. Only slots of active
// agents are refreshed; the others keep old values.
void dtCrowd::takeSnapshot()
{
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const int slot = m_activeAgentIDs[i];
        const dtCrowdAgent& ag = m_agents[slot];
        dtVcopy(m_snapshot[slot].npos, ag.npos);
        dtVcopy(m_snapshot[slot].vel, ag.vel);
        dtVcopy(m_snapshot[slot].dvel, ag.dvel);
    }
}

// Both passes run over one share without waiting for other jobs, so another job may already be
// rewriting its corners and corridors. That works because the neighbour pass reads only the
// parameters and the snapshot of other agents. It also sees this agent's corners as the previous
// update left them.
void* dtCrowd::UpdateCrowd1(void* data)
{
    JobRecord& job = *(JobRecord*)data;
    job.crowd->UpdateProximityCollectMultiThreaded(job);
    job.crowd->UpdateCornersMultithreaded(job);
    return nullptr;
}

void* dtCrowd::UpdateCrowd2(void* data)
{
    JobRecord& job = *(JobRecord*)data;
    job.crowd->UpdateSteeringMultithreaded(job);
    return nullptr;
}

// Velocities are planned for the whole share before integration moves it. Other jobs may still be
// planning by then, which is why planning takes foreign positions from the snapshot.
void* dtCrowd::UpdateCrowd3(void* data)
{
    JobRecord& job = *(JobRecord*)data;
    job.crowd->UpdateVelocityMultiThreaded(job);
    job.crowd->UpdateIntegrateMultithreaded(job);
    return nullptr;
}

void* dtCrowd::UpdateCrowd4(void* data)
{
    JobRecord& job = *(JobRecord*)data;
    job.crowd->UpdateMoveMultiThreaded(job);
    return nullptr;
}

// Runs func once for each of the first `jobs` records, which must be filled beforehand. It returns
// only when all of them are done, so the caller may then touch shared state again.
void dtCrowd::runJobs(int jobs, void* (*func)(void*))
{
    // A single share is not worth a group and runs directly on the calling thread.
    const JobGroupID group = (jobs > 1 && m_scheduler) ? m_scheduler->BeginGroup(jobs) : -1;
    if (group < 0)
    {
        // No workers, or none to be had: the same shares run here in order.
        for (int k = 0; k < jobs; ++k)
            func(&m_jobs[k]);
        return;
    }
    for (int k = 0; k < jobs; ++k)
        m_scheduler->SubmitJob(group, func, &m_jobs[k], nullptr);
    m_scheduler->WaitForGroup(group);
}

// The order carries the data: neighbours and corners feed link entry and steering, steering gives
// the desired velocity, planning turns it into a velocity, and integration applies it. Collisions
// and link movement then correct positions before the corridors follow them.
void dtCrowd::CrowdUpdateMultiThreaded(float dt)
{
    const int workers = m_scheduler ? m_scheduler->GetWorkerCount() : 0;
    const int jobs = dtCrowdCalculateJobCount(m_activeAgentCount, workers);
    int starts[DT_CROWD_MAX_JOBS], counts[DT_CROWD_MAX_JOBS];
    dtCrowdPrepareJobShares(m_activeAgentCount, jobs, starts, counts);
    for (int k = 0; k < jobs; ++k)
        m_jobs[k] = JobRecord{this, k, starts[k], counts[k]};
    m_lastJobCount = jobs;
    m_dt = dt;

    takeSnapshot();
    runJobs(jobs, UpdateCrowd1);
    UpdateEnterOffMeshSingleThreaded();
    takeSnapshot();
    runJobs(jobs, UpdateCrowd2);
    // Steering has written new desired velocities and may have put arriving agents on their goal
    // with zero velocity. Planning needs these values for neighbours, so the copy is renewed here.
    takeSnapshot();
    runJobs(jobs, UpdateCrowd3);
    // Reads and writes the live positions of several agents, so it must not overlap with a job.
    UpdateCollisionSingleThreaded();
    UpdateMoveOffMeshSingleThreaded();
    runJobs(jobs, UpdateCrowd4);
}

// ---- Neighbours and walls ---------------------------------------------------------------------------

void dtCrowd::CollectNeighbourObstacles(int activeIdx, dtCrowdAgent& ag)
{
    // Looks two seconds ahead: the box spans the position now and at p + 2v, widened by the
    // radius. At the origin with v = (3, -1) in x and z and radius 0.5 it covers x from -0.5 to
    // 6.5 and z from -2.5 to 0.5.
    const AgentSnapshot& own = m_snapshot[m_activeAgentIDs[activeIdx]];
    const float* p = own.npos;
    const float* v = own.vel;
    const float r = ag.params.radius;
    const float x1 = p[0] + 2 * v[0], z1 = p[2] + 2 * v[2];
    unsigned short ids[kMaxNeighbourQuery];
    // One bit for each axis on which the agent moves in the negative direction; v = (3, -1) gives
    // 2.
    const int flags = (v[0] < 0 ? 1 : 0) | (v[2] < 0 ? 2 : 0);
    const int n = m_grid->queryItems(dtMin(p[0], x1) - r, dtMin(p[2], z1) - r, dtMax(p[0], x1) + r,
                                     dtMax(p[2], z1) + r, ids, kMaxNeighbourQuery, flags);
    ag.nneis = 0;
    for (int i = 0; i < n; ++i)
    {
        const int id = ids[i];
        const float *otherPos, *otherVel;
        float otherRadius, otherHeight;
        // Ids below the active agent count are agents, the rest are obstacles. With 10 active
        // agents, id 12 is active obstacle 2.
        if (id < m_activeAgentCount)
        {
            // The agent's own id can come back from the query and must not become its own
            // neighbour.
            if (id == activeIdx)
                continue;
            const int slot = m_activeAgentIDs[id];
            const dtCrowdAgent& other = m_agents[slot];
            // Agents with a smaller priority number are left out, so this agent neither steers
            // around them nor is pushed by them. Obstacles have no such test.
            if (other.params.avoidancePriority < ag.params.avoidancePriority)
                continue;
            otherPos = m_snapshot[slot].npos;
            otherVel = m_snapshot[slot].vel;
            otherRadius = other.params.radius;
            otherHeight = other.params.height;
        }
        else
        {
            const int obstacleIdx = id - m_activeAgentCount;
            if (obstacleIdx >= m_activeObstacleCount)
                continue;
            const dtCrowdObstacle& ob = m_obstacles[m_activeObstacleIDs[obstacleIdx]];
            otherPos = ob.pos;
            otherVel = ob.vel;
            otherRadius = ob.radius;
            otherHeight = ob.height;
        }
        // Their heights must overlap.
        if (otherPos[1] > p[1] + ag.params.height || p[1] > otherPos[1] + otherHeight)
            continue;
        const float d = dtVdist2D(p, otherPos);
        const float gap = d - otherRadius - r;
        // Touching or overlapping neighbours keep key 0 whatever their speed, so they come first
        // in the list.
        float key = 0;
        if (gap > 0.00001f)
        {
            const float rel[3] = {v[0] - otherVel[0], 0, v[2] - otherVel[2]};
            const float off[3] = {otherPos[0] - p[0], 0, otherPos[2] - p[2]};
            // The closing speed is dot(rel, off) / d, so this is the gap divided by the closing
            // speed. With d = 5, both radii 0.5 and a closing speed of 2, the gap is 4, the dot
            // product 10 and the key 5 * 4 / 10 = 2.
            key = d * gap / dtVdot2D(rel, off);
            // Drops neighbours that move away (negative key) or meet later than two seconds from
            // now. A dot product of zero gives an infinite key and is dropped as well, and the
            // negated form would also reject NaN.
            if (!(key >= 0 && key <= 2))
                continue;
        }
        // Keep the 8 smallest keys, in order.
        int at = ag.nneis;
        // Searches from the back for the insertion point. Equal keys stay in the order in which
        // the grid returned them.
        while (at > 0 && ag.neis[at - 1].dist > key)
            at--;
        if (at >= DT_CROWDAGENT_MAX_NEIGHBOURS)
            continue;
        // In a full list this is 7, so the shift overwrites the entry with the largest key. With 3
        // entries and at = 1 it is 3, and entries 2 and 1 each move up by one.
        const int last = dtMin(ag.nneis, DT_CROWDAGENT_MAX_NEIGHBOURS - 1);
        for (int k = last; k > at; --k)
            ag.neis[k] = ag.neis[k - 1];
        ag.neis[at].idx = id;
        ag.neis[at].dist = key;
        ag.nneis = dtMin(ag.nneis + 1, DT_CROWDAGENT_MAX_NEIGHBOURS);
    }
}

void dtCrowd::UpdateProximityCollectMultiThreaded(const JobRecord& job)
{
    const dtNavMeshQuery* query = m_jobQueries[job.job];
    for (int i = job.start; i < job.start + job.count; ++i)
    {
        const int slot = m_activeAgentIDs[i];
        dtCrowdAgent& ag = m_agents[slot];
        // Cleared for agents in each state. One that is crossing a link or has no avoidance flag
        // therefore keeps an empty list, and the separation and collision loops do nothing for it.
        ag.nneis = 0;
        if (ag.state != DT_CROWDAGENT_STATE_OFFMESH && (ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE))
            CollectNeighbourObstacles(i, ag);
        const int npath = ag.corridor.getPathCount();
        // These corners come from the move phase of the previous update, as the corner pass of
        // this share runs later.
        const bool cornerEnds = ag.ncorners > 0 &&
                                (ag.cornerFlags[0] & (DT_STRAIGHTPATH_END | DT_STRAIGHTPATH_OFFMESH_CONNECTION));
        // Walls are not collected when there is no path, when start and goal share a polygon, or
        // when the next corner is already the goal or a link.
        if (npath == 0 || ag.corridor.getFirstPoly() == ag.corridor.getLastPoly() || cornerEnds)
        {
            ag.boundary.reset();
            continue;
        }
        const float range = ag.params.radius + 2 * dtVlen(ag.vel);
        // Collecting walls is costly, so it is repeated only after the agent has moved a quarter
        // of the range from the last centre. With radius 0.5 and speed 3.5 the range is 7.5 and
        // the limit 1.875.
        if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) >= dtSqr(range * 0.25f))
            ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, range, query, &m_filters[slot]);
    }
}

// ---- Corners -----------------------------------------------------------------------------------------

void dtCrowd::ValidateLocalPath(dtCrowdAgent& ag, int slot, const dtNavMeshQuery* query)
{
    if (!ag.corridor.isValid())
        return;
    const int npath = ag.corridor.getPathCount();
    const dtPolyRef* path = ag.corridor.getPath();
    if (npath == 0)
        return;
    // Without corners the second polygon serves as the end of the stretch, or the first if it is
    // the only one. If the target is not on the path, the loop tests the whole path.
    const dtPolyRef target = ag.ncorners > 0 ? ag.cornerPolys[0] : (npath > 1 ? path[1] : path[0]);
    for (int i = 0; i < npath; ++i)
    {
        if (!query->passRef(path[i], &m_filters[slot]))
        {
            ag.corridor.SetPathValid(false);
            return;
        }
        if (path[i] == target)
        {
            // A dynamic link can lose its connection while its own polygon still passes the
            // filter, so the polygon before it is checked too. At i = 0 there is no such polygon.
            if (i > 0 && m_nav->GetDynamicOffMeshLinkData(target) &&
                !m_nav->IsPolyConnectedToDynamicOffMeshLink(path[i - 1], target))
                ag.corridor.SetPathValid(false);
            return;
        }
    }
}

void dtCrowd::UpdateCornersMultithreaded(const JobRecord& job)
{
    const dtNavMeshQuery* query = m_jobQueries[job.job];
    for (int i = job.start; i < job.start + job.count; ++i)
    {
        const int slot = m_activeAgentIDs[i];
        dtCrowdAgent& ag = m_agents[slot];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING)
            continue;
        const dtQueryFilter* filter = &m_filters[slot];
        const dtStatus status =
            ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, &ag.ncorners, 3, query);
        // With one corner, a partial result means that the corridor could not be followed to its
        // end. Otherwise the path is shortened towards that corner, unless the agent stands within
        // 0.01 of it.
        if (ag.ncorners == 1)
        {
            if (dtStatusDetail(status, DT_PARTIAL_RESULT))
                ag.corridor.SetPathValid(false);
            else if (dtVdist2DSqr(ag.npos, &ag.cornerVerts[0]) > dtSqr(0.01f))
                ag.corridor.optimizePathVisibilitySimple(&ag.cornerVerts[0], query, filter);
        }
        else if (ag.ncorners >= 2 && dtVdist2DSqr(ag.npos, &ag.cornerVerts[3]) > dtSqr(0.01f))
        {
            float t = 0, normal[3], cost = 0, h = 0;
            unsigned int hitFlags = 0;
            // Tries to skip the first corner by casting a ray from the agent straight to the
            // second one, whose coordinates start at index 3.
            query->simpleRaycast(ag.corridor.getFirstPoly(), ag.npos, &ag.cornerVerts[3], filter, &t, normal,
                                 &hitFlags, &cost, &h);
            // Only a ray that gets all the way to the second corner makes the shortcut possible.
            if (t == 1.0f)
            {
                float t1 = 0, cost1 = 0, t2 = 0, cost2 = 0;
                query->simpleRaycast(ag.corridor.getFirstPoly(), ag.npos, &ag.cornerVerts[0], filter, &t1, normal,
                                     &hitFlags, &cost1, &h);
                query->simpleRaycast(ag.cornerPolys[0], &ag.cornerVerts[0], &ag.cornerVerts[3], filter, &t2, normal,
                                     &hitFlags, &cost2, &h);
                // The straight line can cross costlier areas than the way round the corner. A
                // direct cost of 12 against 4 + 5 keeps the corner; 8 would take the shortcut.
                // Equal costs keep it too.
                if (cost < cost1 + cost2)
                    ag.corridor.optimizePathVisibilitySimple(&ag.cornerVerts[3], query, filter);
            }
        }
    }
    // Runs after the loop above because that loop may have rewritten paths and corners. It has no
    // state test, so idle and waiting agents are checked as well.
    for (int i = job.start; i < job.start + job.count; ++i)
    {
        const int slot = m_activeAgentIDs[i];
        ValidateLocalPath(m_agents[slot], slot, query);
    }
}

// ---- Off-mesh links ----------------------------------------------------------------------------------

void dtCrowd::UpdateEnterOffMeshSingleThreaded()
{
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const int slot = m_activeAgentIDs[i];
        dtCrowdAgent& ag = m_agents[slot];
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
            continue;
        // A link can only count as reached when it is the last known corner and lies nearer than
        // 2.25 radii, for example 1.125 at radius 0.5.
        const int last = ag.ncorners - 1;
        const bool atLink = ag.ncorners > 0 && (ag.cornerFlags[last] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
                            dtVdist2DSqr(ag.npos, &ag.cornerVerts[last * 3]) < dtSqr(2.25f * ag.params.radius);
        if (!atLink)
        {
            // The agent was pushed away or its path changed, so it goes back to following corners.
            if (ag.state == DT_CROWDAGENT_STATE_WAITING_OFFMESH)
                ag.state = DT_CROWDAGENT_STATE_WALKING;
            continue;
        }
        ag.state = DT_CROWDAGENT_STATE_WAITING_OFFMESH;
        const dtPolyRef ref = ag.cornerPolys[last];
        // The agent stays in the waiting state, where steering gives it no speed, and tries again
        // in the next update.
        if (IsRefOccupied(ref))
            continue;
        dtCrowdAgentAnimation& anim = m_agentAnimations[slot];
        // The link is marked as occupied only once the corridor has moved over it, so a failed
        // attempt does not block it for others.
        if (ag.corridor.moveOverOffmeshConnection(ref, anim.startPos, anim.endPos, m_navquery))
        {
            OccupyRef(ref);
            dtVcopy(anim.initPos, ag.npos);
            anim.polyRef = ref;
            anim.t = 0;
            anim.tmax = dtVdist2D(anim.startPos, anim.endPos);
            ag.state = DT_CROWDAGENT_STATE_OFFMESH;
            // The corners and neighbours belong to the near side of the link, and later phases of
            // this update must not use them.
            ag.ncorners = 0;
            ag.nneis = 0;
        }
        else
            ag.corridor.SetPathValid(false);
    }
}

void dtCrowd::UpdateMoveOffMeshSingleThreaded()
{
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const int slot = m_activeAgentIDs[i];
        dtCrowdAgent& ag = m_agents[slot];
        dtCrowdAgentAnimation& anim = m_agentAnimations[slot];
        // Agents without the auto-traverse flag keep their link and state but are not moved here.
        // Stopped agents pause halfway.
        if (ag.stopped || !anim.polyRef || !(ag.params.updateFlags & DT_CROWD_AUTO_TRAVERSE_OFFMESH))
            continue;
        anim.t += 2 * ag.params.maxSpeed * m_dt;
        if (anim.t > anim.tmax)
            completeOffMeshLink(slot);
        // Length of the first leg, on which the agent drifts from where it stood to the start of
        // the link. With radius 0.5 and tmax 10 it is min(1.125, 1.5) = 1.125, leaving 8.875 for
        // the crossing.
        const float ta = dtMin(2.25f * ag.params.radius, 0.15f * anim.tmax);
        float heading[3];
        if (anim.t < ta)
        {
            dtVlerp(ag.npos, anim.initPos, anim.startPos, anim.t / ta);
            dtVsub(heading, anim.startPos, anim.initPos);
        }
        else
        {
            const float span = anim.tmax - ta;
            // A link without horizontal length has a span of 0, and the agent goes straight to the
            // end instead of dividing by zero.
            dtVlerp(ag.npos, anim.startPos, anim.endPos, span > 0 ? (anim.t - ta) / span : 1.0f);
            dtVsub(heading, anim.endPos, anim.startPos);
        }
        heading[1] = 0;
        // Start and end may lie directly above each other; the heading is then zero and cannot be
        // normalized.
        if (dtVlenSqr(heading) > 0)
            dtVnormalize(heading);
        dtVscale(ag.vel, heading, ag.params.maxSpeed);
        ag.vel[1] = 0;
    }
}

// ---- Steering, velocity planning and integration -------------------------------------------------------

void dtCrowd::UpdateSteeringMultithreaded(const JobRecord& job)
{
    const float dt = m_dt;
    for (int i = job.start; i < job.start + job.count; ++i)
    {
        const int slot = m_activeAgentIDs[i];
        dtCrowdAgent& ag = m_agents[slot];
        ag.arriving = 0;
        if (ag.state == DT_CROWDAGENT_STATE_IDLE || ag.state == DT_CROWDAGENT_STATE_OFFMESH)
        {
            ag.desiredSpeed = 0;
            dtVset(ag.dvel, 0, 0, 0);
            continue;
        }
        float dir[3] = {0, 0, 0};
        if (ag.state == DT_CROWDAGENT_STATE_WALKING)
        {
            // Falls back to the corridor target when there are no corners. Without a path the
            // direction stays zero, and so does the desired velocity before separation.
            const float* toward = ag.ncorners > 0 ? &ag.cornerVerts[0]
                                                  : (ag.corridor.getPathCount() > 0 ? ag.corridor.getTarget() : nullptr);
            if (toward)
            {
                dtVset(dir, toward[0] - ag.npos[0], 0, toward[2] - ag.npos[2]);
                if (dtVlenSqr(dir) > 0)
                    dtVnormalize(dir);
            }
        }
        const bool waiting = ag.state == DT_CROWDAGENT_STATE_WAITING_OFFMESH;
        ag.desiredSpeed = (ag.stopped || waiting) ? 0.0f : ag.params.maxSpeed;

        if (ag.params.updateFlags & DT_CROWD_AUTO_BRAKING)
        {
            const float range = 2 * ag.params.radius;
            const float* goal = nullptr;
            // Braking starts only when the goal itself is in sight: the last known corner must be
            // the end of the path, or the corridor target is used when there are no corners.
            // Otherwise goalDist is infinite and neither branch below applies.
            if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
                goal = &ag.cornerVerts[(ag.ncorners - 1) * 3];
            else if (ag.ncorners == 0 && ag.corridor.getPathCount() > 0)
                goal = ag.corridor.getTarget();
            const float goalDist = goal ? dtVdist2D(ag.npos, goal) : kInfinity;
            const float dist = dtMin(range, goalDist);
            const float speed = dtVlen(ag.vel);
            const float step = speed * dt;
            // Stops when the next step would reach the goal. The second half covers steps longer
            // than the range: at radius 0.5 and speed 15 with dt 0.1, the step is 1.5, and a goal
            // 1.2 away lies outside the range of 1 but would still be overrun.
            if ((dist < step + 0.0001f && dist < range) || (range < step && goal && goalDist < step))
            {
                ag.desiredSpeed = 0;
                ag.corridor.setToEnd();
                dtVcopy(ag.npos, ag.corridor.getPos());
                dtVset(ag.vel, 0, 0, 0);
                ag.boundary.reset();
                ag.arriving = 1;
            }
            else if (dist < range && dist * ag.params.maxSpeed < range * speed)
            {
                // Slows at the constant rate speed² / (2 * dist) that ends at the goal. Speed 2,
                // dt 0.1 and dist 0.5 give 2 - 0.4 = 1.6. The branch above has taken distances up
                // to one step, so dist is never 0 here and the result stays above half the speed.
                ag.desiredSpeed = speed - speed * speed * dt / (2 * dist);
                ag.boundary.reset();
                ag.arriving = 1;
            }
        }
        dtVscale(ag.dvel, dir, ag.desiredSpeed);

        const float R = 2.5f * ag.params.radius;
        float disp[3] = {0, 0, 0};
        float count = 0;
        for (int j = 0; j < ag.nneis; ++j)
        {
            const int id = ag.neis[j].idx;
            if (id >= m_activeAgentCount)
                continue;
            const int otherSlot = m_activeAgentIDs[id];
            const dtCrowdAgent& other = m_agents[otherSlot];
            float d[3];
            dtVsub(d, ag.npos, m_snapshot[otherSlot].npos);
            d[1] = 0;
            const float distSqr = dtVlenSqr(d);
            // Too close gives no usable direction, too far gives no push. Coinciding agents are
            // parted by the collision phase.
            if (distSqr < 0.00001f || distSqr > dtSqr(R))
                continue;
            const float dist = dtMathSqrtf(distSqr);
            const float p = other.params.avoidancePriority == ag.params.avoidancePriority
                                ? 1.0f
                                : (other.params.avoidancePriority > ag.params.avoidancePriority ? 2.0f : 0.0f);
            // The push fades from 0.7 at contact of the centres to 0 at R, and dividing by dist
            // turns d into a unit direction. With R = 1.25, a distance of 0.625 and equal
            // priorities, its length is 0.7 * 0.75 = 0.525.
            const float w = 0.7f * (1.0f - dtSqr(dist / R)) * p / dist;
            dtVmad(disp, disp, d, w);
            count += 1;
        }
        if (count > 0.0001f)
        {
            dtVmad(ag.dvel, ag.dvel, disp, 1.0f / count);
            const float speedSqr = dtVlenSqr(ag.dvel);
            const float desiredSqr = dtSqr(ag.desiredSpeed);
            // Separation must not make the agent faster than it wants to be. With a desired speed
            // of 0 the factor is 0, so separation does not move stopped or waiting agents.
            if (speedSqr > desiredSqr)
                dtVscale(ag.dvel, ag.dvel, desiredSqr / speedSqr);
        }
    }
}

void dtCrowd::UpdateVelocityMultiThreaded(const JobRecord& job)
{
    // The query gathers circles and segments for one agent at a time, so each job has its own on
    // the stack.
    dtObstacleAvoidanceQuery avoidance;
    for (int i = job.start; i < job.start + job.count; ++i)
    {
        const int slot = m_activeAgentIDs[i];
        dtCrowdAgent& ag = m_agents[slot];
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
            continue;
        if (!(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE))
        {
            // Without avoidance the desired velocity becomes the planned one, and integration
            // needs no special case.
            dtVcopy(ag.nvel, ag.dvel);
            continue;
        }
        avoidance.reset();
        for (int j = 0; j < ag.nneis; ++j)
        {
            const int id = ag.neis[j].idx;
            if (id < m_activeAgentCount)
            {
                const int otherSlot = m_activeAgentIDs[id];
                const dtCrowdAgent& other = m_agents[otherSlot];
                // Agents of equal priority each do half of the avoiding; against a higher number
                // this agent does all of it.
                const float weight = other.params.avoidancePriority == ag.params.avoidancePriority
                                         ? 0.5f
                                         : (other.params.avoidancePriority > ag.params.avoidancePriority ? 1.0f : 0.0f);
                const AgentSnapshot& s = m_snapshot[otherSlot];
                avoidance.addCircle(s.npos, other.params.radius, weight, s.vel, s.dvel);
            }
            else if (id - m_activeAgentCount < m_activeObstacleCount)
            {
                const dtCrowdObstacle& ob = m_obstacles[m_activeObstacleIDs[id - m_activeAgentCount]];
                // An obstacle does not react, so the agent takes the full weight, and its velocity
                // also serves as its desired one.
                avoidance.addCircle(ob.pos, ob.radius, 1.0f, ob.vel, ob.vel);
            }
        }
        for (int j = 0; j < ag.boundary.getSegmentCount(); ++j)
        {
            const float* s = ag.boundary.getSegment(j);
            // A negative area means that the agent is on the other side of this directed wall
            // segment, which then does not hold it back.
            if (dtTriArea2D(ag.npos, s, s + 3) < 0)
                continue;
            avoidance.addSegment(s, s + 3);
        }
        const float* target = ag.ncorners > 0 ? &ag.cornerVerts[0] : ag.corridor.getTarget();
        // Keeps the index inside m_obstacleQueryParams: a type of 9 uses set 4.
        const int type = dtClamp((int)ag.params.obstacleAvoidanceType, 0, DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS - 1);
        avoidance.sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel, target, ag.nvel,
                                         &m_obstacleQueryParams[type]);
    }
}

void dtCrowd::UpdateIntegrateMultithreaded(const JobRecord& job)
{
    const float dt = m_dt;
    for (int i = job.start; i < job.start + job.count; ++i)
    {
        dtCrowdAgent& ag = m_agents[m_activeAgentIDs[i]];
        // Keeps the starting position for the move phase. It comes before the off-mesh test
        // because agents on links also get their travelled velocity from it.
        dtVcopy(ag.movedVel, ag.npos);
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
            continue;
        // The step uses the velocity of the previous update; the one computed below takes effect
        // in the next.
        dtVmad(ag.npos, ag.npos, ag.vel, dt);
        const float maxDelta = ag.params.maxAcceleration * dt;
        if (ag.arriving)
        {
            // An arriving agent may slow down at once, without the acceleration limit, so that it
            // does not run past its goal. Only speeding up is limited.
            if (dtVlenSqr(ag.dvel) > dtVlenSqr(ag.vel))
            {
                float dv[3];
                dtVsub(dv, ag.dvel, ag.vel);
                const float ds = dtVlen(dv);
                if (ds > maxDelta)
                    dtVscale(dv, dv, maxDelta / ds);
                dtVadd(ag.vel, ag.vel, dv);
            }
            else
                dtVcopy(ag.vel, ag.dvel);
            dtVcopy(ag.dvel, ag.vel);
            dtVcopy(ag.nvel, ag.vel);
        }
        else
        {
            float dv[3];
            dtVsub(dv, ag.nvel, ag.vel);
            const float ds = dtVlen(dv);
            // With maxAcceleration 8 and dt 0.02, the velocity can change by at most 0.16 per
            // update, whatever its direction.
            if (ds > maxDelta)
                dtVscale(dv, dv, maxDelta / ds);
            dtVadd(ag.vel, ag.vel, dv);
        }
    }
}

// ---- Collisions ------------------------------------------------------------------------------------------

void dtCrowd::UpdateCollisionSingleThreaded()
{
    for (int iter = 0; iter < 4; ++iter)
    {
        for (int i = 0; i < m_activeAgentCount; ++i)
        {
            const int slot = m_activeAgentIDs[i];
            dtCrowdAgent& ag = m_agents[slot];
            if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
                continue;
            dtVset(ag.disp, 0, 0, 0);
            float count = 0;
            for (int j = 0; j < ag.nneis; ++j)
            {
                const int id = ag.neis[j].idx;
                const float* otherPos;
                float otherRadius;
                int otherPriority;
                // Larger than any slot, so an obstacle takes the second branch when the centres
                // coincide.
                int otherSlot = m_maxAgents;
                if (id < m_activeAgentCount)
                {
                    otherSlot = m_activeAgentIDs[id];
                    const dtCrowdAgent& other = m_agents[otherSlot];
                    otherPos = other.npos;
                    otherRadius = other.params.radius;
                    otherPriority = other.params.avoidancePriority;
                }
                else if (id - m_activeAgentCount < m_activeObstacleCount)
                {
                    const dtCrowdObstacle& ob = m_obstacles[m_activeObstacleIDs[id - m_activeAgentCount]];
                    otherPos = ob.pos;
                    otherRadius = ob.radius;
                    // Agents with a lower priority number do the whole of the parting from an
                    // obstacle; one at 255 does half.
                    otherPriority = 255;
                }
                else
                    continue;
                float diff[3];
                dtVsub(diff, ag.npos, otherPos);
                diff[1] = 0;
                const float distSqr = dtVlenSqr(diff);
                const float radii = ag.params.radius + otherRadius;
                if (distSqr > dtSqr(radii))
                    continue;
                const float dist = dtMathSqrtf(distSqr);
                float push[3];
                // The slot comparison gives the two agents opposite signs, so with similar desired
                // velocities they part instead of moving together. It also avoids a division by
                // zero in the other branch.
                if (dist < 0.0001f)
                {
                    // On top of each other: part along the perpendicular of the desired velocity.
                    if (otherSlot < slot)
                        dtVset(push, -ag.dvel[2], 0, ag.dvel[0]);
                    else
                        dtVset(push, ag.dvel[2], 0, -ag.dvel[0]);
                    dtVscale(push, push, 0.01f);
                }
                else
                {
                    const float w = otherPriority == ag.params.avoidancePriority
                                        ? 0.5f
                                        : (otherPriority > ag.params.avoidancePriority ? 1.0f : 0.0f);
                    // Removes 70% of the agent's part of the overlap. Two equal agents with radii
                    // 0.5 at distance 0.8 overlap by 0.2 and move 0.07 each, leaving 0.06 for the
                    // next pass.
                    dtVscale(push, diff, (radii - dist) * w * 0.7f / dist);
                }
                dtVadd(ag.disp, ag.disp, push);
                count += 1;
            }
            // Averaging keeps an agent in a dense group from being thrown out by the sum of its
            // pushes.
            if (count > 0)
                dtVscale(ag.disp, ag.disp, 1.0f / count);
        }
        for (int i = 0; i < m_activeAgentCount; ++i)
        {
            dtCrowdAgent& ag = m_agents[m_activeAgentIDs[i]];
            if (ag.state != DT_CROWDAGENT_STATE_OFFMESH)
                dtVadd(ag.npos, ag.npos, ag.disp);
        }
    }
}

// ---- Moving along the corridor ------------------------------------------------------------------------

float dtCrowd::CalculateKnownPathLength(const dtCrowdAgent& ag) const
{
    if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
    {
        float len = dtVdist(ag.npos, &ag.cornerVerts[0]);
        for (int i = 1; i < ag.ncorners; ++i)
            len += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
        return len;
    }
    if (ag.ncorners == 0 && ag.corridor.getPathCount() == 1)
        return dtVdist(ag.npos, ag.corridor.getTarget());
    return kInfinity;
}

void dtCrowd::UpdateMoveMultiThreaded(const JobRecord& job)
{
    const dtNavMeshQuery* query = m_jobQueries[job.job];
    for (int i = job.start; i < job.start + job.count; ++i)
    {
        const int slot = m_activeAgentIDs[i];
        dtCrowdAgent& ag = m_agents[slot];
        if (m_dt > 0)
        {
            float moved[3];
            // movedVel still holds the position before the step. Going from x = 1 to x = 1.1 with
            // dt 0.05 gives 2. Collision pushes are included, but the correction by the corridor
            // below is not.
            dtVsub(moved, ag.npos, ag.movedVel);
            dtVscale(ag.movedVel, moved, 1.0f / m_dt);
        }
        else
            dtVset(ag.movedVel, 0, 0, 0);
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
        {
            ag.remainingDistance = kInfinity;
            continue;
        }
        // Without a path there is no corridor to follow, so the agent keeps the integrated
        // position, and its corners and remaining distance stay as they were.
        if (ag.corridor.getPathCount() == 0)
            continue;
        ag.corridor.movePosition(ag.npos, query, &m_filters[slot]);
        // The corridor has the last word on the position, so the agent takes over the point the
        // corridor actually reached.
        dtVcopy(ag.npos, ag.corridor.getPos());
        // These corners last into the next update, where the wall test reads them first, and
        // waiting agents rely on them because the corner phase handles only walking ones.
        ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, &ag.ncorners,
                                DT_CROWDAGENT_MAX_CORNERS, query);
        ag.remainingDistance = CalculateKnownPathLength(ag);
    }
}
