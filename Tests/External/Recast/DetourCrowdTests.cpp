// The crowd: agent slots, arrival, parting, off-mesh links in use, and its phased update on the
// job scheduler, which must give the same result with any number of jobs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/External/Recast/NavFixtures.h"

using namespace navtest;

namespace
{
dtCrowdAgentParams AgentParams(float radius = 0.5f, unsigned char flags = DT_CROWD_OBSTACLE_AVOIDANCE |
                                                                         DT_CROWD_AUTO_TRAVERSE_OFFMESH |
                                                                         DT_CROWD_AUTO_BRAKING)
{
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = radius;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 2;
    p.avoidancePriority = 50;
    p.updateFlags = flags;
    p.obstacleAvoidanceType = 3;
    p.includeFlags = 0xffffffff;
    return p;
}

struct CrowdFixture
{
    explicit CrowdFixture(MeshPtr m, int capacity = 4, int searchIterations = 100) : mesh(std::move(m))
    {
        EXPECT_TRUE(crowd.init(capacity, searchIterations));
        EXPECT_TRUE(crowd.setNavMesh(mesh.get(), 1.0f));
    }
    dtCrowdHandle Add(float x, float z, const dtCrowdAgentParams& p = AgentParams())
    {
        const float pos[3] = {x, 0, z};
        dtCrowdHandle h = -1;
        EXPECT_TRUE(crowd.addAgent(h, pos, &p));
        return h;
    }
    void MoveTo(dtCrowdHandle h, float x, float z)
    {
        const float pos[3] = {x, 0, z};
        dtQueryFilter filter;
        dtPolyRef ref = 0;
        float nearest[3];
        crowd.getNavMeshQuery()->findNearestPoly(pos, crowd.getQueryExtents(), &filter, &ref, nearest);
        ASSERT_NE(0u, ref);
        ASSERT_TRUE(crowd.requestMoveTarget(h, ref, nearest));
    }
    // An agent of radius 0.3 on the L corridor, on its way from (1, 1) to (9, 9) for `updates` updates of 0.1 s.
    dtCrowdHandle AddCorridorWalker(int updates)
    {
        const dtCrowdHandle h = Add(1, 1, AgentParams(0.3f));
        MoveTo(h, 9, 9);
        for (int i = 0; i < updates; ++i)
            crowd.update(0.1f, nullptr);
        return h;
    }
    // Updates the crowd `steps` times by `dt`, handing `each` agent h after every update.
    template <class F> void Run(dtCrowdHandle h, int steps, float dt, F each)
    {
        for (int step = 0; step < steps; ++step)
        {
            crowd.update(dt, nullptr);
            each(*crowd.getAgent(h));
        }
    }
    MeshPtr mesh;
    dtCrowd crowd;
};

struct AgentState
{
    float npos[3], vel[3];
    bool operator==(const AgentState& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};

std::vector<AgentState> RunFloorCrowd(const dtNavMesh* mesh, JobScheduler* scheduler, int agents, int updates,
                                      int* jobs)
{
    // A large search budget gives every agent its path within the run.
    dtCrowd crowd;
    EXPECT_TRUE(crowd.init(4, 4000));
    EXPECT_TRUE(crowd.setNavMesh(mesh, 1.0f));
    crowd.setJobScheduler(scheduler);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(1, 255);
    dtQueryFilter filter;
    std::vector<dtCrowdHandle> handles;
    while ((int)handles.size() < agents)
    {
        const float pos[3] = {coord(rng), 0, coord(rng)};
        const dtCrowdAgentParams p = AgentParams(0.4f);
        dtCrowdHandle h = -1;
        if (!crowd.addAgent(h, pos, &p))
            continue;
        const float target[3] = {coord(rng), 0, coord(rng)};
        dtPolyRef ref = 0;
        float nearest[3];
        crowd.getNavMeshQuery()->findNearestPoly(target, crowd.getQueryExtents(), &filter, &ref, nearest);
        if (ref)
            crowd.requestMoveTarget(h, ref, nearest);
        handles.push_back(h);
    }
    for (int u = 0; u < updates; ++u)
        crowd.update(0.1f, nullptr);
    *jobs = crowd.getLastJobCount();
    std::vector<AgentState> out;
    for (dtCrowdHandle h : handles)
    {
        AgentState s;
        dtVcopy(s.npos, crowd.getAgent(h)->npos);
        dtVcopy(s.vel, crowd.getAgent(h)->vel);
        out.push_back(s);
    }
    return out;
}
} // namespace

TEST(DetourCrowd, FifthAgentGrowsTheSlotsAndOneOffTheMeshChangesNothing)
{
    CrowdFixture f(MakeQuad());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, f.Add(1.0f + i, 5));
    EXPECT_EQ(4, f.crowd.getAgentCapacity());
    const float far[3] = {500, 0, 500};
    const dtCrowdAgentParams p = AgentParams();
    dtCrowdHandle h = 7;
    EXPECT_FALSE(f.crowd.addAgent(h, far, &p));
    EXPECT_EQ(-1, h);
    EXPECT_EQ(4, f.crowd.getAgentCapacity()) << "a failed placement does not grow the slots";
    EXPECT_EQ(4, f.Add(6, 5));
    EXPECT_EQ(8, f.crowd.getAgentCapacity());
    // A removed slot is taken first.
    dtCrowdHandle second = 1;
    f.crowd.removeAgent(second);
    EXPECT_EQ(-1, second);
    EXPECT_EQ(1, f.Add(2, 2));
    EXPECT_EQ(5, f.Add(3, 3));
}

TEST(DetourCrowd, SecondRequestReplacesTheFirstAndAnEmptyCrowdLeavesObstaclesAlone)
{
    CrowdFixture f(MakeQuad());
    dtCrowdHandle ob = -1;
    ASSERT_TRUE(f.crowd.AddObstacle(ob));
    f.crowd.SetObstaclePosition(ob, 5, 0, 5);
    f.crowd.SetObstacleDimensions(ob, 1, 2);
    f.crowd.update(0.1f, nullptr);
    EXPECT_EQ(5, f.crowd.getObstacle(ob)->pos[0]);
    EXPECT_EQ(0, f.crowd.getActiveAgentCount());

    const dtCrowdHandle a = f.Add(1, 1);
    f.MoveTo(a, 9, 9);
    f.MoveTo(a, 9, 1);
    EXPECT_EQ(1, f.crowd.getMoveRequestCount());
    EXPECT_EQ(DT_CROWDAGENT_STATE_WALKING, f.crowd.getAgent(a)->state);
    f.crowd.update(0.1f, nullptr);
    EXPECT_EQ(0, f.crowd.getMoveRequestCount());
    EXPECT_FLOAT_EQ(1, f.crowd.getAgent(a)->corridor.getTarget()[2]);
    EXPECT_FALSE(f.crowd.getAgent(a)->hasMoveRequest);
}

// The crowd holds five avoidance sets, 0 to 4, each set and read by its number; other numbers reach none.
TEST(DetourCrowd, AvoidanceSetsAreKeptByNumber)
{
    CrowdFixture f(MakeQuad());
    for (int idx = 0; idx < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++idx)
    {
        dtObstacleAvoidanceParams p = dtDefaultObstacleAvoidanceParams();
        p.adaptiveDivs = (uint8_t)(10 + idx);
        f.crowd.setObstacleAvoidanceParams(idx, &p);
    }
    for (int idx = 0; idx < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++idx)
    {
        ASSERT_NE(nullptr, f.crowd.getObstacleAvoidanceParams(idx)) << idx;
        EXPECT_EQ(10 + idx, f.crowd.getObstacleAvoidanceParams(idx)->adaptiveDivs) << idx;
    }
    dtObstacleAvoidanceParams other = dtDefaultObstacleAvoidanceParams();
    other.adaptiveDivs = 99;
    for (int bad : {-1, DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS})
    {
        f.crowd.setObstacleAvoidanceParams(bad, &other);
        EXPECT_EQ(nullptr, f.crowd.getObstacleAvoidanceParams(bad)) << bad;
    }
    EXPECT_EQ(10, f.crowd.getObstacleAvoidanceParams(0)->adaptiveDivs);
    EXPECT_EQ(14, f.crowd.getObstacleAvoidanceParams(4)->adaptiveDivs);
}

// An obstacle handle outside the crowd's slots, far off or one past the end, reaches no obstacle.
TEST(DetourCrowd, ObstacleCallsWithHandlesOutsideTheSlotsChangeNothing)
{
    CrowdFixture f(MakeQuad());
    dtCrowdHandle ob = -1;
    ASSERT_TRUE(f.crowd.AddObstacle(ob));
    EXPECT_EQ(0, ob) << "the first free slot";
    EXPECT_EQ(4, f.crowd.getObstacleCapacity());
    f.crowd.SetObstaclePosition(ob, 5, 0, 5);
    f.crowd.SetObstacleVelocity(ob, 1, 0, 0);
    f.crowd.SetObstacleDimensions(ob, 1, 2);
    const int capacity = f.crowd.getObstacleCapacity();
    for (dtCrowdHandle bad : {-1, capacity, 1 << 24, -(1 << 24)})
    {
        f.crowd.SetObstaclePosition(bad, 7, 7, 7);
        f.crowd.SetObstacleVelocity(bad, 7, 7, 7);
        f.crowd.SetObstacleDimensions(bad, 7, 7);
        dtCrowdHandle removed = bad;
        f.crowd.RemoveObstacle(removed);
        EXPECT_EQ(bad, removed);
        EXPECT_EQ(nullptr, f.crowd.getObstacle(bad)) << bad;
    }
    const dtCrowdObstacle* o = f.crowd.getObstacle(ob);
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(5, o->pos[0]);
    EXPECT_EQ(1, o->vel[0]);
    EXPECT_EQ(1, o->radius);
    EXPECT_EQ(2, o->height);
    EXPECT_EQ(capacity, f.crowd.getObstacleCapacity());
}

TEST(DetourCrowd, AgentOnTheLCorridorStopsWhenItsNextMoveWouldPassTheGoal)
{
    CrowdFixture f(MakeLCorridor());
    const dtCrowdHandle a = f.Add(1, 1, AgentParams(0.3f));
    f.MoveTo(a, 9, 9);
    const float dt = 0.1f;
    bool stopped = false;
    bool turned = false;
    for (int step = 0; step < 200 && !stopped; ++step)
    {
        const dtCrowdAgent* ag = f.crowd.getAgent(a);
        const float goal[3] = {9, 0, 9};
        const float before = dtVdist2D(ag->npos, goal);
        const float stepLength = dtVlen(ag->vel) * dt;
        const bool wouldPass = before < stepLength + 0.0001f && before < 2 * 0.3f;
        f.crowd.update(dt, nullptr);
        turned = turned || ag->npos[2] > 3;
        if (wouldPass)
        {
            EXPECT_EQ(0, dtVlen(ag->vel)) << step;
            EXPECT_FLOAT_EQ(9, ag->npos[0]);
            EXPECT_FLOAT_EQ(9, ag->npos[2]);
            stopped = true;
        }
        else
        {
            EXPECT_GT(dtVlen(ag->vel) + (step == 0), 0.0f) << "still moving at step " << step;
        }
    }
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(turned);
    EXPECT_FLOAT_EQ(0, f.crowd.CalculateRemainingPath(a));
}

TEST(DetourCrowd, TwoAgentsAtOnePointPartAlongThePerpendicularOfTheirDesiredVelocity)
{
    CrowdFixture f(MakeQuad());
    const dtCrowdHandle a = f.Add(5, 5), b = f.Add(5, 5);
    f.MoveTo(a, 9, 5);
    f.MoveTo(b, 9, 5);
    f.crowd.update(0.1f, nullptr);
    const dtCrowdAgent* A = f.crowd.getAgent(a);
    const dtCrowdAgent* B = f.crowd.getAgent(b);
    EXPECT_GT(A->dvel[0], 0);
    EXPECT_FLOAT_EQ(A->npos[0], B->npos[0]);
    EXPECT_LT(A->npos[2], 5);
    EXPECT_GT(B->npos[2], 5);
    EXPECT_NEAR(5 - A->npos[2], B->npos[2] - 5, 1e-5f);
}

// Neighbours push an agent aside by the average of their pushes: two neighbours on one spot push it as
// far as one alone there, away from them.
TEST(DetourCrowd, NeighboursPushAnAgentAsideByTheAverageOfTheirPushes)
{
    float sideways[2] = {};
    for (int neighbours : {1, 2})
    {
        CrowdFixture f(MakeQuad());
        const dtCrowdAgentParams plain = AgentParams(0.5f, DT_CROWD_OBSTACLE_AVOIDANCE);
        const dtCrowdHandle a = f.Add(5, 5, plain);
        f.MoveTo(a, 9, 5);
        for (int n = 0; n < neighbours; ++n)
            f.MoveTo(f.Add(5, 5.4f, plain), 9, 5.4f);
        f.crowd.update(0.1f, nullptr);
        const dtCrowdAgent* A = f.crowd.getAgent(a);
        ASSERT_EQ(neighbours, A->nneis);
        sideways[neighbours - 1] = A->dvel[2] / A->dvel[0];
    }
    EXPECT_LT(sideways[0], -0.05f);
    EXPECT_FLOAT_EQ(sideways[0], sideways[1]);
}

// The neighbour grid's cells are as small as the agents allow: a crowd of small agents a little way off
// along z, more than one query holds, must not crowd out the one overlapping the agent.
TEST(DetourCrowd, SmallAgentsFarAlongZDoNotCrowdOutAnOverlappingNeighbour)
{
    CrowdFixture f(MakeQuad());
    const dtCrowdAgentParams small = AgentParams(0.1f, DT_CROWD_OBSTACLE_AVOIDANCE);
    const dtCrowdHandle a = f.Add(5, 5.1f, small);
    f.MoveTo(a, 9, 5.1f);
    f.Add(5, 5.15f, small);
    // Added last, they come first in their cells; 0.6 away they are no neighbours.
    for (int n = 0; n < 70; ++n)
        f.Add(5, 5.7f, small);
    f.crowd.update(0.1f, nullptr);
    EXPECT_EQ(1, f.crowd.getAgent(a)->nneis);
}

// An agent without a target, or one asked to walk to a polygon that is not there, stands where it is; the
// second's path is no longer valid.
TEST(DetourCrowd, AnAgentWithoutAPathStandsStill)
{
    CrowdFixture f(MakeQuad());
    const dtCrowdHandle idle = f.Add(2, 2), lost = f.Add(8, 8);
    const dtPolyRef base = f.mesh->getPolyRefBase(f.mesh->getTile(0));
    const float somewhere[3] = {5, 0, 5};
    ASSERT_TRUE(f.crowd.requestMoveTarget(lost, base | 7, somewhere));
    for (int i = 0; i < 20; ++i)
        f.crowd.update(0.1f, nullptr);
    for (dtCrowdHandle h : {idle, lost})
    {
        const dtCrowdAgent* ag = f.crowd.getAgent(h);
        EXPECT_EQ(0, dtVlen(ag->vel)) << h;
        EXPECT_EQ(0, dtVlen(ag->dvel)) << h;
        EXPECT_FLOAT_EQ(h == idle ? 2.0f : 8.0f, ag->npos[0]) << h;
        EXPECT_FLOAT_EQ(h == idle ? 2.0f : 8.0f, ag->npos[2]) << h;
    }
    EXPECT_TRUE(f.crowd.getAgent(idle)->corridor.isValid());
    EXPECT_FALSE(f.crowd.getAgent(lost)->corridor.isValid());
}

// An agent keeps the walls around it while a corner still lies ahead; once its next corner is the goal,
// in sight, it drops them.
TEST(DetourCrowd, WallsAreKeptOnlyWhileACornerLiesAhead)
{
    CrowdFixture f(MakeLCorridor());
    const dtCrowdHandle a = f.Add(1, 1, AgentParams(0.3f));
    f.MoveTo(a, 9, 9);
    // An update gathers the walls for the corners the update before found.
    bool walled = false, droppedAtGoal = false, cornerAhead = false, goalNext = false;
    f.Run(a, 200, 0.05f, [&](const dtCrowdAgent& ag) {
        if (goalNext)
        {
            EXPECT_EQ(0, ag.boundary.getSegmentCount()) << ag.npos[0] << ", " << ag.npos[2];
            droppedAtGoal = true;
        }
        else if (cornerAhead)
            walled = walled || ag.boundary.getSegmentCount() > 0;
        const bool onePolygon = ag.corridor.getFirstPoly() == ag.corridor.getLastPoly();
        cornerAhead = ag.ncorners > 0 && !onePolygon && !(ag.cornerFlags[0] & DT_STRAIGHTPATH_END);
        goalNext = ag.ncorners > 0 && !onePolygon && (ag.cornerFlags[0] & DT_STRAIGHTPATH_END);
    });
    EXPECT_TRUE(walled);
    EXPECT_TRUE(droppedAtGoal);
}

// Neighbours are the agents met within two seconds at the current velocities: one ahead that stands is met,
// one ahead running away faster, or one standing behind, never is.
TEST(DetourCrowd, OnlyAgentsMetWithinTwoSecondsAreNeighbours)
{
    struct Case
    {
        const char* name;
        float z, speed; // the other agent's place ahead along z (negative: behind) and its speed along z
        int neighbours;
        float contact;     // the estimated time to contact
        float heading = 1; // this agent walks along +z (1) or -z (-1); the cases turn with it
    };
    const Case cases[] = {
        {"standing 2 ahead", 2, 0, 1, 0.5f},
        {"standing 4 ahead", 4, 0, 1, 1.5f},
        {"running away faster", 1.5f, 4, 0, 0},
        {"keeping pace", 1.5f, 2, 0, 0},
        {"standing 1.2 behind", -1.2f, 0, 0, 0},
        {"standing 2 ahead, walking along -z", 2, 0, 1, 0.5f, -1},
        {"running away faster, walking along -z", 1.5f, 4, 0, 0, -1},
    };
    for (const Case& c : cases)
    {
        CrowdFixture f(MakeQuad());
        const dtCrowdAgentParams plain = AgentParams(0.5f, DT_CROWD_OBSTACLE_AVOIDANCE);
        const float z0 = c.heading > 0 ? 3 : 7;
        const dtCrowdHandle a = f.Add(5, z0, plain), b = f.Add(5, z0 + c.heading * c.z, plain);
        // Velocities as the last update left them: this one walks along z at 2.
        f.crowd.getAgent(a)->vel[2] = 2 * c.heading;
        f.crowd.getAgent(b)->vel[2] = c.speed * c.heading;
        f.crowd.update(0.01f, nullptr);
        const dtCrowdAgent* A = f.crowd.getAgent(a);
        ASSERT_EQ(c.neighbours, A->nneis) << c.name;
        if (c.neighbours)
        {
            EXPECT_EQ(b, A->neis[0].idx) << c.name;
            EXPECT_NEAR(c.contact, A->neis[0].dist, 1e-4f) << c.name;
        }
    }
}

TEST(DetourCrowd, SecondAgentAtAnOccupiedLinkWaitsUntilTheFirstCompletes)
{
    TileInput tile = Tile(0, 0, {Rect(0, 0, 4, 10), Rect(6, 0, 10, 10)});
    tile.connections.push_back({Vec3{3.5f, 0, 5}, Vec3{6.5f, 0, 5}, 0.6f, true, 2});
    CrowdFixture f(LoadMesh(SmallSettings(), {tile}));
    const dtCrowdAgentParams p = AgentParams(0.3f);
    const dtCrowdHandle first = f.Add(3.2f, 5, p), second = f.Add(3.2f, 4.5f, p);
    f.MoveTo(first, 9, 5);
    f.MoveTo(second, 9, 5);
    bool waited = false, firstDone = false, secondEntered = false;
    for (int step = 0; step < 60 && !secondEntered; ++step)
    {
        f.crowd.update(0.1f, nullptr);
        const dtCrowdAgent* A = f.crowd.getAgent(first);
        const dtCrowdAgent* B = f.crowd.getAgent(second);
        if (A->state == DT_CROWDAGENT_STATE_OFFMESH)
        {
            EXPECT_EQ(DT_CROWDAGENT_STATE_WAITING_OFFMESH, B->state) << step;
            EXPECT_TRUE(f.crowd.IsRefOccupied(f.crowd.getAgentAnimation(first)->polyRef));
            waited = true;
        }
        else if (waited)
            firstDone = true;
        if (B->state == DT_CROWDAGENT_STATE_OFFMESH)
        {
            EXPECT_TRUE(firstDone) << "entered only after the first left the link";
            secondEntered = true;
        }
    }
    EXPECT_TRUE(waited);
    EXPECT_TRUE(secondEntered);
    EXPECT_GT(f.crowd.getAgent(first)->npos[0], 6);
}

TEST(DetourCrowd, JobCountsAndShares)
{
    struct Case
    {
        int agents, workers, jobs;
    };
    const Case cases[] = {{800, 3, 16}, {120, 3, 2}, {49, 3, 1}, {800, 0, 1}, {5000, 1, 8}, {5000, 7, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(c.jobs, dtCrowdCalculateJobCount(c.agents, c.workers)) << c.agents << " " << c.workers;
    int starts[3], counts[3];
    dtCrowdPrepareJobShares(100, 3, starts, counts);
    EXPECT_EQ(33, counts[0]);
    EXPECT_EQ(33, counts[1]);
    EXPECT_EQ(34, counts[2]);
    EXPECT_EQ(66, starts[2]);
}

TEST(DetourCrowd, EightHundredAgentsEndTheSameWithAndWithoutWorkers)
{
    const Settings s = FloorSettings();
    MeshPtr mesh = LoadMesh(s, FloorTiles(s, 11, 10));
    int jobsAlone = 0, jobsThreaded = 0;
    const std::vector<AgentState> alone = RunFloorCrowd(mesh.get(), nullptr, 800, 100, &jobsAlone);
    JobScheduler scheduler(3, JobScheduler::kDefaultGroupCount);
    const std::vector<AgentState> threaded = RunFloorCrowd(mesh.get(), &scheduler, 800, 100, &jobsThreaded);
    EXPECT_EQ(1, jobsAlone);
    EXPECT_EQ(16, jobsThreaded);
    ASSERT_EQ(800u, alone.size());
    ASSERT_EQ(alone.size(), threaded.size());
    int moved = 0;
    for (size_t i = 0; i < alone.size(); ++i)
    {
        EXPECT_TRUE(alone[i] == threaded[i]) << i;
        moved += dtVlen(alone[i].vel) > 0;
    }
    EXPECT_GT(moved, 400);
}

TEST(DetourCrowd, AgentWalksAroundAnObstacleOnItsWay)
{
    CrowdFixture f(LoadMesh(SmallSettings(20), {Tile(0, 0, {Rect(0, 0, 20, 20)})}));
    dtCrowdHandle ob = -1;
    ASSERT_TRUE(f.crowd.AddObstacle(ob));
    f.crowd.SetObstaclePosition(ob, 10, 0, 10);
    f.crowd.SetObstacleDimensions(ob, 1.0f, 2);
    const dtCrowdHandle a = f.Add(2, 10, AgentParams(0.4f));
    f.MoveTo(a, 18, 10);
    float closest = 1e9f;
    f.Run(a, 200, 0.05f, [&](const dtCrowdAgent& ag) {
        closest = std::min(closest, dtVdist2D(ag.npos, f.crowd.getObstacle(ob)->pos));
    });
    EXPECT_GT(closest, 1.35f) << "kept about the sum of the radii away";
    EXPECT_NEAR(18, f.crowd.getAgent(a)->npos[0], 0.05f);
    EXPECT_NEAR(10, f.crowd.getAgent(a)->npos[2], 0.05f);
}

// With braking an agent slows down steadily over the last two radii before its goal rather than arriving
// at full speed.
TEST(DetourCrowd, BrakingSlowsTheAgentOverItsLastTwoRadii)
{
    CrowdFixture f(MakeQuad());
    const dtCrowdHandle a = f.Add(1, 5, AgentParams(0.5f));
    f.MoveTo(a, 9, 5);
    float slowest = 1e9f, previous = 1e9f;
    bool slowing = true;
    f.Run(a, 100, 0.05f, [&](const dtCrowdAgent& ag) {
        const float left = 9 - ag.npos[0];
        const float speed = dtVlen(ag.vel);
        if (left < 0.01f || left > 2 * 0.5f)
            return;
        slowest = std::min(slowest, speed);
        slowing = slowing && speed <= previous + 1e-4f;
        previous = speed;
    });
    EXPECT_LT(slowest, 0.5f * 2) << "below half the top speed before the goal";
    EXPECT_TRUE(slowing);
    EXPECT_NEAR(9, f.crowd.getAgent(a)->npos[0], 0.01f);
}

// An agent crosses an off-mesh link at twice its top speed.
TEST(DetourCrowd, AnAgentCrossesALinkAtTwiceItsTopSpeed)
{
    TileInput tile = Tile(0, 0, {Rect(0, 0, 4, 10), Rect(6, 0, 10, 10)});
    tile.connections.push_back({Vec3{3.5f, 0, 5}, Vec3{6.5f, 0, 5}, 0.6f, true, 2});
    CrowdFixture f(LoadMesh(SmallSettings(), {tile}));
    const dtCrowdHandle a = f.Add(3.2f, 5, AgentParams(0.3f));
    f.MoveTo(a, 9, 5);
    const float dt = 0.05f;
    int onLink = 0;
    f.Run(a, 200, dt, [&](const dtCrowdAgent& ag) { onLink += ag.state == DT_CROWDAGENT_STATE_OFFMESH; });
    // 3 units at 2 × 2 units a second: 0.75 s.
    EXPECT_NEAR(onLink * dt, 3.0f / (2 * 2), 2 * dt);
    EXPECT_NEAR(9, f.crowd.getAgent(a)->npos[0], 0.05f);

    // In steps of half a unit the crossing reaches the link's end exactly after six updates and leaves the
    // link in the update after.
    CrowdFixture g(LoadMesh(SmallSettings(), {tile}));
    const dtCrowdHandle b = g.Add(3.2f, 5, AgentParams(0.3f));
    g.MoveTo(b, 9, 5);
    int stepsOnLink = 0;
    g.Run(b, 100, 0.125f, [&](const dtCrowdAgent& ag) { stepsOnLink += ag.state == DT_CROWDAGENT_STATE_OFFMESH; });
    EXPECT_EQ(6, stepsOnLink);
    EXPECT_NEAR(9, g.crowd.getAgent(b)->npos[0], 0.05f);
}

// A link straight up (a ladder to a balcony over the floor) has no length across: the agent crossing it
// is put at its top at once and walks on from there.
TEST(DetourCrowd, AnAgentClimbsALinkStraightUpAtOnce)
{
    TileInput tile = Tile(0, 0, {Rect(0, 0, 10, 10), Rect(4, 0, 10, 10, 3)});
    tile.connections.push_back({Vec3{5, 0, 5}, Vec3{5, 3, 5}, 0.6f, false, 2});
    CrowdFixture f(LoadMesh(SmallSettings(), {tile}));
    const dtCrowdHandle a = f.Add(2, 5, AgentParams(0.3f));
    const float top[3] = {8, 3, 5};
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    const float ext[3] = {0.5f, 0.5f, 0.5f};
    f.crowd.getNavMeshQuery()->findNearestPoly(top, ext, &filter, &ref, nearest);
    ASSERT_NE(0u, ref);
    ASSERT_TRUE(f.crowd.requestMoveTarget(a, ref, nearest));
    int onLink = 0;
    bool finite = true;
    f.Run(a, 100, 0.05f, [&](const dtCrowdAgent& ag) {
        onLink += ag.state == DT_CROWDAGENT_STATE_OFFMESH;
        finite = finite && std::isfinite(ag.npos[0]) && std::isfinite(ag.npos[1]) && std::isfinite(ag.npos[2]);
    });
    EXPECT_TRUE(finite);
    EXPECT_EQ(0, onLink) << "the link is crossed within the update that enters it";
    EXPECT_NEAR(8, f.crowd.getAgent(a)->npos[0], 0.05f);
    EXPECT_NEAR(3, f.crowd.getAgent(a)->npos[1], 0.05f);
}

// Walking up a ramp the agent stands on the ramp's surface, at each point of the way.
TEST(DetourCrowd, AnAgentWalkingUpARampStaysOnItsSurface)
{
    Polygon ramp;
    ramp.verts = {Vec3{4, 0, 0}, Vec3{4, 0, 10}, Vec3{10, 3, 10}, Vec3{10, 3, 0}};
    CrowdFixture f(LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 4, 10), ramp})}));
    const dtCrowdHandle a = f.Add(1, 5, AgentParams(0.3f));
    f.MoveTo(a, 9, 5);
    float worst = 0;
    f.Run(a, 200, 0.05f, [&](const dtCrowdAgent& ag) {
        const float surface = ag.npos[0] <= 4 ? 0.0f : (ag.npos[0] - 4) * 0.5f;
        worst = std::max(worst, std::fabs(ag.npos[1] - surface));
    });
    EXPECT_NEAR(9, f.crowd.getAgent(a)->npos[0], 0.05f);
    EXPECT_NEAR(2.5f, f.crowd.getAgent(a)->npos[1], 0.05f);
    EXPECT_LT(worst, 0.05f);
}

// A target moved after the path is found slides from the old target over the surface to the reachable
// point nearest the new one: into the next polygons the corridor grows by them, against the mesh's edge it
// stops there, and the agent walks to where it ended.
// Moved while the path is still being asked for, the request itself takes the new target.
TEST(DetourCrowd, AMovedTargetSlidesOverTheSurfaceAndTheAgentFollowsIt)
{
    struct Case
    {
        const char* name;
        int mesh;         // the quad, the L corridor, or a floor with a ramp up to the east
        float from[2], first[2], moved[2];
        bool whileRequesting;
        float target[2];  // where the corridor's target ends
        int lastPoly;     // polygon index the corridor ends in
        int pathCount;
        float targetY = 0; // the surface's height there
    };
    const Case cases[] = {
        {"within the quad", false, {1, 5}, {5, 5}, {8, 8}, false, {8, 8}, 0, 1},
        {"into the next polygons", true, {1, 1}, {9, 1}, {9, 6}, false, {9, 6}, 2, 3},
        {"past the quad's wall", false, {1, 5}, {5, 5}, {15, 5}, false, {10, 5}, 0, 1},
        {"past the corridor's wall, to the nearest point round it", true, {1, 1}, {7, 1}, {7, 6}, false, {8, 6}, 2, 3},
        {"before the path is found", true, {1, 1}, {9, 1}, {9, 6}, true, {9, 6}, 2, 3},
        {"up the ramp", 2, {1, 5}, {3, 5}, {8, 5}, false, {8, 5}, 1, 2, 2},
    };
    for (const Case& c : cases)
    {
        Polygon ramp;
        ramp.verts = {Vec3{4, 0, 0}, Vec3{4, 0, 10}, Vec3{10, 3, 10}, Vec3{10, 3, 0}};
        CrowdFixture f(c.mesh == 0   ? MakeQuad()
                       : c.mesh == 1 ? MakeLCorridor()
                                     : LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 4, 10), ramp})}));
        const dtCrowdHandle a = f.Add(c.from[0], c.from[1], AgentParams(0.3f));
        f.MoveTo(a, c.first[0], c.first[1]);
        if (!c.whileRequesting)
            f.crowd.update(0.1f, nullptr);
        const dtCrowdAgent* ag = f.crowd.getAgent(a);
        const dtPolyRef base = f.mesh->getPolyRefBase(f.mesh->getTile(0));
        // The caller names the polygon of the target it asked for, as the agent component does.
        const float first[3] = {c.first[0], 0, c.first[1]};
        dtQueryFilter filter;
        dtPolyRef firstPoly = 0;
        float nearest[3];
        f.crowd.getNavMeshQuery()->findNearestPoly(first, f.crowd.getQueryExtents(), &filter, &firstPoly, nearest);
        const float moved[3] = {c.moved[0], 0, c.moved[1]};
        ASSERT_TRUE(f.crowd.adjustMoveTarget(a, firstPoly, moved)) << c.name;
        f.crowd.update(0.1f, nullptr);
        EXPECT_NEAR(c.target[0], ag->corridor.getTarget()[0], 1e-4f) << c.name;
        EXPECT_NEAR(c.target[1], ag->corridor.getTarget()[2], 1e-4f) << c.name;
        EXPECT_NEAR(c.targetY, ag->corridor.getTarget()[1], 1e-4f) << c.name;
        EXPECT_EQ(base | (dtPolyRef)c.lastPoly, ag->corridor.getLastPoly()) << c.name;
        EXPECT_EQ(c.pathCount, ag->corridor.getPathCount()) << c.name;
        f.Run(a, 200, 0.05f, [](const dtCrowdAgent&) {});
        EXPECT_NEAR(c.target[0], ag->npos[0], 0.35f) << c.name;
        EXPECT_NEAR(c.target[1], ag->npos[2], 0.35f) << c.name;
    }
    // No handle, a free slot or no polygon: refused, the agent's request untouched.
    CrowdFixture f(MakeQuad());
    const dtCrowdHandle a = f.Add(1, 5);
    f.MoveTo(a, 5, 5);
    f.crowd.update(0.1f, nullptr);
    const dtPolyRef base = f.mesh->getPolyRefBase(f.mesh->getTile(0));
    const float moved[3] = {8, 0, 8};
    EXPECT_FALSE(f.crowd.adjustMoveTarget(-1, base, moved));
    EXPECT_FALSE(f.crowd.adjustMoveTarget(3, base, moved));
    EXPECT_FALSE(f.crowd.adjustMoveTarget(a, 0, moved));
    EXPECT_EQ(0, f.crowd.getMoveRequestCount());
    EXPECT_FLOAT_EQ(5, f.crowd.getAgent(a)->corridor.getTarget()[2]);
}

// An agent's area costs come from its caller: up to the filter's 32 areas, for a slot that holds an agent;
// a bad handle, no costs or a count of 0 change nothing.
TEST(DetourCrowd, AreaCostsReachTheAgentsFilterAndBadCallsChangeNothing)
{
    CrowdFixture f(MakeQuad());
    const dtCrowdHandle a = f.Add(1, 1), b = f.Add(2, 2);
    float costs[40];
    for (int i = 0; i < 40; ++i)
        costs[i] = 2.0f + float(i);
    f.crowd.initializeAgentFilter(a, costs, 40);
    for (int i = 0; i < DT_MAX_AREA_COSTS; ++i)
        EXPECT_EQ(2.0f + float(i), f.crowd.getAgentFilter(a)->getAreaCost(i)) << i;
    EXPECT_EQ(1.0f, f.crowd.getAgentFilter(b)->getAreaCost(0)) << "only the agent named";
    const float other[3] = {7, 8, 9};
    f.crowd.initializeAgentFilter(b, other, 2);
    EXPECT_EQ(7.0f, f.crowd.getAgentFilter(b)->getAreaCost(0));
    EXPECT_EQ(8.0f, f.crowd.getAgentFilter(b)->getAreaCost(1));
    EXPECT_EQ(1.0f, f.crowd.getAgentFilter(b)->getAreaCost(2)) << "past the count";
    const struct
    {
        dtCrowdHandle handle;
        const float* costs;
        int n;
    } bad[] = {{-1, other, 3}, {4, other, 3}, {1000, other, 3}, {a, nullptr, 3}, {a, other, 0}, {a, other, -2}};
    for (const auto& c : bad)
    {
        f.crowd.initializeAgentFilter(c.handle, c.costs, c.n);
        EXPECT_EQ(2.0f, f.crowd.getAgentFilter(a)->getAreaCost(0)) << c.handle << " " << c.n;
        EXPECT_EQ(7.0f, f.crowd.getAgentFilter(b)->getAreaCost(0)) << c.handle << " " << c.n;
    }
    // A single cost sets the first area alone.
    const float single = 5.0f;
    f.crowd.initializeAgentFilter(b, &single, 1);
    EXPECT_EQ(5.0f, f.crowd.getAgentFilter(b)->getAreaCost(0));
    EXPECT_EQ(8.0f, f.crowd.getAgentFilter(b)->getAreaCost(1));
}

// Remapped onto the mesh under it (after the mesh changed), a walking agent heads for its first corner
// again: the corridor runs to it and the corner names the polygon the corridor ends in.
TEST(DetourCrowd, ARemappedAgentHeadsForItsFirstCornerAgain)
{
    CrowdFixture f(MakeLCorridor());
    const dtCrowdHandle a = f.AddCorridorWalker(3);
    const dtCrowdAgent* ag = f.crowd.getAgent(a);
    ASSERT_GT(ag->ncorners, 0);
    const float corner[3] = {ag->cornerVerts[0], ag->cornerVerts[1], ag->cornerVerts[2]};
    ASSERT_TRUE(f.crowd.remapAgentPathStart(a));
    EXPECT_EQ(1, ag->ncorners);
    EXPECT_EQ(DT_STRAIGHTPATH_END, ag->cornerFlags[0]);
    EXPECT_EQ(ag->corridor.getLastPoly(), ag->cornerPolys[0]);
    for (int k = 0; k < 3; k += 2)
    {
        EXPECT_NEAR(corner[k], ag->cornerVerts[k], 1e-4f) << k;
        EXPECT_NEAR(corner[k], ag->corridor.getTarget()[k], 1e-4f) << k;
    }
    EXPECT_FALSE(f.crowd.remapAgentPathStart(-1));
    EXPECT_FALSE(f.crowd.remapAgentPathStart(3));
}

// A changed walkable mask marks the path stale only where there is a path to lose: an agent standing on
// its one polygon keeps its path; a walking one, one heading for a point of its own polygon, or one whose
// search is still running gets a stale one.
TEST(DetourCrowd, AChangedWalkableMaskMakesAWalkingAgentsPathStale)
{
    struct Case
    {
        const char* name;
        float toX;          // the target on the strip's centre line (z 1) or round the corner (z 9); 0: none
        float toZ;
        int updates;        // crowd updates before the mask changes
        unsigned int flags; // the new mask, which keeps the floor's area 0
        int polygons;       // in the corridor at the end
        bool stale;
    };
    const Case cases[] = {
        {"standing, mask changed", 0, 0, 1, 0xffff, 1, false},
        {"walking, same mask", 9, 9, 3, 0xffffffff, 3, false},
        {"walking, mask changed", 9, 9, 3, 0xffff, 3, true},
        {"walking inside its polygon, mask changed", 6, 1, 3, 0xffff, 1, true},
        {"search running, same mask", 9, 9, 1, 0xffffffff, 3, false},
        {"search running, mask changed", 9, 9, 1, 0xffff, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One search iteration an update keeps the corridor's search running over the first updates.
        CrowdFixture f(MakeLCorridor(), 4, 1);
        const dtCrowdHandle a = f.Add(1, 1, AgentParams(0.3f));
        if (c.toX > 0)
            f.MoveTo(a, c.toX, c.toZ);
        for (int i = 0; i < c.updates; ++i)
            f.crowd.update(0.1f, nullptr);
        const dtCrowdAgent* ag = f.crowd.getAgent(a);
        ASSERT_EQ(c.updates < 3 ? 1 : c.polygons, ag->corridor.getPathCount());
        EXPECT_FALSE(ag->corridor.isPathStale());
        dtCrowdAgentParams p = AgentParams(0.3f);
        p.includeFlags = c.flags;
        f.crowd.updateAgentParameters(a, &p);
        EXPECT_EQ(c.flags, f.crowd.getAgentFilter(a)->getIncludeFlags());
        // A search still running hands its path on stale when it ends.
        for (int i = 0; i < 8 && f.crowd.getMoveRequestCount() > 0; ++i)
            f.crowd.update(0.1f, nullptr);
        EXPECT_EQ(0, f.crowd.getMoveRequestCount());
        EXPECT_EQ(c.polygons, ag->corridor.getPathCount());
        EXPECT_EQ(c.stale, ag->corridor.isPathStale());
    }
}

// Reset, a walking agent stands where it is: idle, no corners, no desired velocity, its corridor its own
// polygon; remapped where its filter lets no polygon be found, it is reset and its path made invalid.
TEST(DetourCrowd, AResetAgentStandsStillOnItsPolygon)
{
    for (bool throughRemap : {false, true})
    {
        SCOPED_TRACE(throughRemap ? "remapped with nothing to stand on" : "reset");
        CrowdFixture f(MakeLCorridor());
        const dtCrowdHandle a = f.AddCorridorWalker(5);
        const dtCrowdAgent* ag = f.crowd.getAgent(a);
        ASSERT_EQ(3, ag->corridor.getPathCount());
        ASSERT_GT(dtVlen(ag->dvel), 0.0f);
        f.MoveTo(a, 9, 1);
        const float at[3] = {ag->npos[0], ag->npos[1], ag->npos[2]};
        if (throughRemap)
        {
            dtCrowdAgentParams p = AgentParams(0.3f);
            p.includeFlags = 0;
            f.crowd.updateAgentParameters(a, &p);
            EXPECT_FALSE(f.crowd.remapAgentPathStart(a));
        }
        else
            f.crowd.resetAgentPath(a);
        EXPECT_EQ(DT_CROWDAGENT_STATE_IDLE, ag->state);
        EXPECT_EQ(0, ag->ncorners);
        EXPECT_FALSE(ag->hasMoveRequest);
        EXPECT_EQ(0, dtVlen(ag->dvel));
        EXPECT_EQ(1, ag->corridor.getPathCount());
        EXPECT_EQ(f.mesh->getPolyRefBase(f.mesh->getTile(0)), ag->corridor.getFirstPoly());
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(at[k], ag->corridor.getTarget()[k]) << k;
        EXPECT_EQ(!throughRemap, ag->corridor.isValid());
        EXPECT_FLOAT_EQ(0, f.crowd.CalculateRemainingPath(a));
        // The request made before the reset is dropped with it.
        f.crowd.update(0.1f, nullptr);
        EXPECT_EQ(0, f.crowd.getMoveRequestCount());
        EXPECT_EQ(DT_CROWDAGENT_STATE_IDLE, ag->state);
        EXPECT_FLOAT_EQ(at[0], ag->corridor.getTarget()[0]);
    }
    // Handles outside the slots reach no agent.
    CrowdFixture f(MakeLCorridor());
    const dtCrowdHandle a = f.AddCorridorWalker(3);
    for (dtCrowdHandle bad : {-1, f.crowd.getAgentCapacity()})
    {
        f.crowd.resetAgentPath(bad);
        f.crowd.markPathStale(bad);
    }
    EXPECT_EQ(DT_CROWDAGENT_STATE_WALKING, f.crowd.getAgent(a)->state);
    EXPECT_FALSE(f.crowd.getAgent(a)->corridor.isPathStale());
}
