// The crowd's steering classes: corridor merges and corners, wall boundary, velocity sampling,
// path queue and proximity grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourLocalBoundary.h"
#include "External/Recast/DetourCrowd/DetourObstacleAvoidance.h"
#include "External/Recast/DetourCrowd/DetourPathCorridor.h"
#include "External/Recast/DetourCrowd/DetourPathQueue.h"
#include "External/Recast/DetourCrowd/DetourProximityGrid.h"
#include "Tests/External/Recast/NavFixtures.h"

using namespace navtest;

TEST(DetourCorridor, MergesFoldVisitedPolygonsIn)
{
    struct Case
    {
        int kind; // 0 start moved, 1 end moved, 2 start shortcut
        std::vector<dtPolyRef> path, visited, expected;
        int maxPath = 16;
    };
    const Case cases[] = {
        {0, {1, 2, 3, 4}, {1, 2, 5}, {5, 2, 3, 4}},    // moved from 1 through 2 into 5
        {0, {1, 2, 3}, {7, 8}, {1, 2, 3}},             // nothing in common
        {0, {1, 2, 3}, {3, 9}, {9, 3}},                // common at the end of the path
        {1, {1, 2, 3}, {3, 4, 5}, {1, 2, 3, 4, 5}},    // the target moved on
        {1, {1, 2, 3}, {2, 6}, {1, 2, 6}},             // and back over a polygon
        {2, {1, 2, 3, 4, 5}, {1, 9, 4}, {1, 9, 4, 5}}, // a shortcut from 1 to 4
        {2, {1, 2, 3}, {3, 9}, {1, 2, 3}},             // common visited index 0
        {2, {1, 2, 3, 4}, {1, 7, 8, 9, 4}, {1, 7, 8, 9, 4}, 5}, // a detour filling the corridor
        {2, {1, 2, 3, 4}, {1, 7, 8, 9, 4}, {1, 7, 8, 9}, 4},    // and one past it: the rest is cut
        {1, {1, 2, 3}, {3, 4, 5}, {1, 2, 3, 4}, 4},             // the target moved past the capacity
    };
    for (const Case& c : cases)
    {
        std::vector<dtPolyRef> path = c.path;
        path.resize(16);
        int n = 0;
        const int np = (int)c.path.size(), nv = (int)c.visited.size();
        if (c.kind == 0)
            n = dtMergeCorridorStartMoved(path.data(), np, c.maxPath, c.visited.data(), nv);
        else if (c.kind == 1)
            n = dtMergeCorridorEndMoved(path.data(), np, c.maxPath, c.visited.data(), nv);
        else
            n = dtMergeCorridorStartShortcut(path.data(), np, c.maxPath, c.visited.data(), nv);
        path.resize((size_t)n);
        EXPECT_EQ(c.expected, path) << c.kind;
    }
    // Results are cut to maxPath.
    dtPolyRef path[4] = {1, 2, 3, 4};
    const dtPolyRef visited[4] = {1, 7, 8, 9};
    EXPECT_EQ(4, dtMergeCorridorStartMoved(path, 4, 4, visited, 4));
    EXPECT_EQ(9u, path[0]);
    EXPECT_EQ(1u, path[3]) << "the newest visited polygons first, the old path cut away";
}

TEST(DetourCorridor, CornersSkipThePointTheAgentStandsOn)
{
    MeshPtr mesh = MakeLCorridor();
    dtNavMeshQuery* q = dtAllocNavMeshQuery(mesh.get(), 64);
    const dtPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(mesh.get(), 16));
    const float start[3] = {8.005f, 0, 1.995f}; // within 0.01 of the inner corner
    const float target[3] = {9, 0, 9};
    corridor.reset(base | 1, start);
    const dtPolyRef path[2] = {base | 1, base | 2};
    corridor.setCorridor(target, q, path, 2, false);
    float verts[4 * 3];
    unsigned char flags[4];
    dtPolyRef polys[4];
    int n = 0;
    ASSERT_EQ(DT_SUCCESS, corridor.findCorners(verts, flags, polys, &n, 4, q));
    ASSERT_EQ(1, n) << "the start (and a corner under the agent) are dropped";
    EXPECT_EQ(DT_STRAIGHTPATH_END, flags[0]);
    EXPECT_FLOAT_EQ(9, verts[2]);
    // Moving the position along the surface folds the visited polygons in.
    const float moved[3] = {9, 0, 5};
    dtQueryFilter filter;
    const float inStrip[3] = {3, 0, 1};
    const dtPolyRef whole[3] = {base, base | 1, base | 2};
    corridor.reset(base, inStrip);
    corridor.setCorridor(target, q, whole, 3, false);
    corridor.movePosition(moved, q, &filter);
    EXPECT_EQ(1, corridor.getPathCount());
    EXPECT_EQ(base | 2, corridor.getFirstPoly());
    EXPECT_FLOAT_EQ(5, corridor.getPos()[2]);
    EXPECT_FALSE(corridor.isPathStale());
    mesh->debugSetRevision(mesh->getRevision() + 1);
    EXPECT_TRUE(corridor.isPathStale());
    dtFreeNavMeshQuery(q);
}

TEST(DetourBoundary, NineWallsKeepTheEightNearest)
{
    dtLocalBoundary b;
    const int order[9] = {5, 1, 8, 3, 0, 7, 2, 6, 4};
    for (int d : order)
    {
        const float s[6] = {(float)d, 0, 0, (float)d, 0, 1};
        b.addSegment((float)d, s);
    }
    ASSERT_EQ(8, b.getSegmentCount());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ((float)i, b.getSegmentDistance(i));
        EXPECT_EQ((float)i, b.getSegment(i)[0]);
    }
    b.reset();
    EXPECT_EQ(0, b.getSegmentCount());
    EXPECT_EQ(DT_FLT_MAX, b.getCenter()[0]);
}

TEST(DetourBoundary, UpdateCollectsTheWallsInRange)
{
    MeshPtr mesh = MakeLCorridor();
    dtNavMeshQuery* q = dtAllocNavMeshQuery(mesh.get(), 0);
    dtQueryFilter filter;
    dtLocalBoundary b;
    const float pos[3] = {4, 0, 1};
    b.update(mesh->getPolyRefBase(mesh->getTile(0)), pos, 1.5f, q, &filter);
    // The strip's long walls at z = 0 and z = 2 lie 1 away; its end walls and the corner are out of range.
    ASSERT_EQ(2, b.getSegmentCount());
    EXPECT_FLOAT_EQ(1, b.getSegmentDistance(0));
    EXPECT_FLOAT_EQ(1, b.getSegmentDistance(1));
    b.update(0, pos, 1.5f, q, &filter);
    EXPECT_EQ(0, b.getSegmentCount());
    dtFreeNavMeshQuery(q);
}

TEST(DetourAvoidance, SetOneSamplesElevenVelocitiesAtMost)
{
    dtObstacleAvoidanceParams params = dtDefaultObstacleAvoidanceParams();
    params.adaptiveDivs = 5;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 1;
    dtObstacleAvoidanceQuery q;
    const float pos[3] = {0, 0, 0}, vel[3] = {1, 0, 0}, dvel[3] = {1, 0, 0}, other[3] = {2, 0, 0};
    const float zero[3] = {0, 0, 0};
    float nvel[3];
    EXPECT_EQ(0, q.sampleVelocityAdaptive(pos, 0.5f, 2, vel, dvel, nullptr, nvel, &params)) << "nothing to avoid";
    EXPECT_FLOAT_EQ(1, nvel[0]);
    q.addCircle(other, 0.5f, 0.5f, zero, zero);
    const int samples = q.sampleVelocityAdaptive(pos, 0.5f, 2, vel, dvel, nullptr, nvel, &params);
    EXPECT_GT(samples, 0);
    EXPECT_LE(samples, 11);
    EXPECT_EQ(11, q.sampleVelocityAdaptive(pos, 0.5f, 10, vel, dvel, nullptr, nvel, &params)) << "all fit under vmax";
    EXPECT_EQ(0, q.sampleVelocityAdaptive(pos, 0.5f, 0, vel, dvel, nullptr, nvel, &params));
    EXPECT_FLOAT_EQ(0, nvel[0]);
    // A head-on obstacle changes the chosen velocity.
    dtObstacleAvoidanceParams set0 = dtDefaultObstacleAvoidanceParams();
    const float near[3] = {1.2f, 0, 0};
    q.reset();
    q.addCircle(near, 0.5f, 0.5f, zero, zero);
    q.sampleVelocityAdaptive(pos, 0.5f, 2, vel, dvel, nullptr, nvel, &set0);
    EXPECT_GT(dtVdist2D(nvel, dvel), 0.05f);
    for (int i = 0; i < 10; ++i)
        q.addCircle(other, 0.5f, 0.5f, zero, zero);
    EXPECT_EQ(8, q.getCircleCount());
    // So does a wall just ahead across the way, reached within the first second.
    const float wallA[3] = {0.8f, 0, -5}, wallB[3] = {0.8f, 0, 5};
    q.reset();
    q.addSegment(wallA, wallB);
    q.sampleVelocityAdaptive(pos, 0.5f, 2, vel, dvel, nullptr, nvel, &set0);
    EXPECT_GT(dtVdist2D(nvel, dvel), 0.05f);
}

// The sampling pattern turns with the desired velocity: with an obstacle out of the way, an agent wanting its
// top speed in any heading gets exactly that velocity.
TEST(DetourAvoidance, WithNothingInTheWayTheDesiredVelocityIsChosenInAnyHeading)
{
    const dtObstacleAvoidanceParams params = dtDefaultObstacleAvoidanceParams();
    const float pos[3] = {0, 0, 0}, aside[3] = {-6, 0, -6}, zero[3] = {0, 0, 0};
    for (float heading : {0.0f, 0.5f, 1.5707964f, 2.5f, 3.1415927f, -1.5707964f})
    {
        const float dvel[3] = {2 * std::cos(heading), 0, 2 * std::sin(heading)};
        dtObstacleAvoidanceQuery q;
        q.addCircle(aside, 0.5f, 0.5f, zero, zero);
        float nvel[3];
        ASSERT_GT(q.sampleVelocityAdaptive(pos, 0.5f, 2, dvel, dvel, nullptr, nvel, &params), 0) << heading;
        EXPECT_NEAR(dvel[0], nvel[0], 1e-4f) << heading;
        EXPECT_NEAR(dvel[2], nvel[2], 1e-4f) << heading;
    }
}

// Whatever it steers round, in any heading, an avoiding agent is never given more than its top speed, not
// even where going faster would cross ahead of an agent coming from the side.
TEST(DetourAvoidance, AnAvoidingAgentNeverExceedsItsTopSpeed)
{
    const dtObstacleAvoidanceParams params = dtDefaultObstacleAvoidanceParams();
    const float pos[3] = {0, 0, 0}, vmax = 2;
    for (float heading : {0.0f, 0.7f, 1.5707964f, 2.5f, -1.5707964f})
        for (float ahead : {1.0f, 1.5f, 2.0f, 3.0f})
            for (float crossing : {0.0f, 2.0f})
            {
                // Forward and to the left of the heading; the other agent comes from the left, across.
                const float f[3] = {std::cos(heading), 0, std::sin(heading)}, l[3] = {-f[2], 0, f[0]};
                const float dvel[3] = {vmax * f[0], 0, vmax * f[2]};
                const float obstacle[3] = {ahead * f[0] + 2 * l[0], 0, ahead * f[2] + 2 * l[2]};
                const float across[3] = {-crossing * l[0], 0, -crossing * l[2]};
                dtObstacleAvoidanceQuery q;
                q.addCircle(obstacle, 0.5f, 0.5f, across, across);
                float nvel[3];
                ASSERT_GT(q.sampleVelocityAdaptive(pos, 0.5f, vmax, dvel, dvel, nullptr, nvel, &params), 0);
                const float speed = std::sqrt(dtSqr(nvel[0]) + dtSqr(nvel[2]));
                EXPECT_LE(speed, vmax + 0.001f) << heading << " " << ahead << " " << crossing;
            }
}

// A candidate velocity's penalty, worked out by hand for an agent of radius 0.5 at the origin with a top
// speed of 2 and the default weights: 0.1 |v - desired| + 0.05 |v - current| + 0.8 side
// + 1 / (0.1 + min(2 ts, tc) / 2), tc and ts the times to reach a circle or a wall (2 when none is met).
// Each circle has radius 0.5, stands still and takes half the avoiding, so it is met at half the relative
// velocity; the agent's current and desired velocities are the candidate unless named.
TEST(DetourAvoidance, ASampleIsPenalisedByItsTimeToImpactSideAndDeparture)
{
    struct Case
    {
        const char* name;
        bool circle;
        float cx;           // the circle's centre on the x axis
        float cvx;          // and its velocity along it
        bool wall;
        float p[3], q[3];   // the wall's ends
        float v[3];         // the candidate
        float desired[3];   // 0 0 0: the candidate
        float penalty;
    };
    const float across[3] = {0, 0, 2};
    const Case cases[] = {
        {"nothing near, still, moving across, wishing ahead", false, 0, 0, false, {}, {}, {0, 0, 0}, {2, 0, 0}, 0.2f + 0.1f + 1 / 1.1f},
        {"circle met after 1 s", true, 2, 0, false, {}, {}, {2, 0, 0}, {}, 1 / 0.6f},
        {"circle just touching, approached", true, 1, 0, false, {}, {}, {2, 0, 0}, {}, 10},
        {"circle overlapping", true, 0.5f, 0, false, {}, {}, {2, 0, 0}, {}, 1 / 0.225f},
        {"circle coming head-on, met after 0.5 s", true, 2, -2, false, {}, {}, {2, 0, 0}, {}, 1 / 0.35f},
        {"circle left behind", true, 2, 0, false, {}, {}, {-2, 0, 0}, {}, 1 / 1.1f},
        {"circle passed crosswise, wished straight at it", true, 2, 0, false, {}, {}, {0, 0, 2}, {2, 0, 0},
         0.1f * std::sqrt(8.0f) + 0.8f * 0.5f + 1 / 1.1f},
        {"circle passed crosswise, as wished", true, 2, 0, false, {}, {}, {0, 0, 2}, {}, 1 / 1.1f},
        {"wall met after 0.5 s", false, 0, 0, true, {1, 0, -5}, {1, 0, 5}, {2, 0, 0}, {}, 1 / 0.6f},
        {"wall touched, walked into", false, 0, 0, true, {0, 0, -5}, {0, 0, 5}, {-2, 0, 0}, {}, 10},
        {"wall touched, walked away from", false, 0, 0, true, {0, 0, -5}, {0, 0, 5}, {2, 0, 0}, {}, 1 / 1.1f},
        {"wall touched, walked along", false, 0, 0, true, {0, 0, -5}, {0, 0, 5}, {0, 0, 2}, {}, 10},
        {"wall ending on the way", false, 0, 0, true, {1, 0, -5}, {1, 0, 0}, {2, 0, 0}, {}, 1 / 0.6f},
        {"wall starting on the way", false, 0, 0, true, {1, 0, 0}, {1, 0, 5}, {2, 0, 0}, {}, 1 / 0.6f},
        {"wall across the way touched, walked into", false, 0, 0, true, {-5, 0, 0}, {5, 0, 0}, {0, 0, 2}, {}, 10},
        {"wall across the way touched, walked away from", false, 0, 0, true, {-5, 0, 0}, {5, 0, 0}, {0, 0, -2}, {}, 1 / 1.1f},
        {"wall behind", false, 0, 0, true, {-1, 0, -5}, {-1, 0, 5}, {2, 0, 0}, {}, 1 / 1.1f},
        {"wall beside the way", false, 0, 0, true, {1, 0, 1}, {1, 0, 5}, {2, 0, 0}, {}, 1 / 1.1f},
        {"wall along the way", false, 0, 0, true, {-5, 0, 1}, {5, 0, 1}, {2, 0, 0}, {}, 1 / 1.1f},
    };
    const dtObstacleAvoidanceParams params = dtDefaultObstacleAvoidanceParams();
    const float pos[3] = {0, 0, 0};
    for (const Case& c : cases)
    {
        dtObstacleAvoidanceQuery q;
        const float centre[3] = {c.cx, 0, 0}, moving[3] = {c.cvx, 0, 0};
        if (c.circle)
            q.addCircle(centre, 0.5f, 0.5f, moving, moving);
        if (c.wall)
            q.addSegment(c.p, c.q);
        const bool wished = c.desired[0] != 0 || c.desired[2] != 0;
        const float* desired = wished ? c.desired : c.v;
        const float* current = c.circle || c.wall ? c.v : across;
        q.prepare(pos, desired, 2, &params);
        EXPECT_NEAR(c.penalty, q.processSample(c.v, pos, 0.5f, current, desired), 1e-4f) << c.name;
    }
}

TEST(DetourPathQueue, NinthRequestIsRefusedAndUnfetchedResultsExpire)
{
    MeshPtr mesh = MakeLCorridor();
    dtPathQueue queue;
    ASSERT_TRUE(queue.init(32, 64, mesh.get()));
    const dtPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    const float a[3] = {1, 0, 1}, b[3] = {9, 0, 9};
    dtQueryFilter filter;
    std::vector<dtPathQueueRef> refs;
    for (int i = 0; i < 8; ++i)
    {
        refs.push_back(queue.request(base, base | 2, a, b, &filter, false));
        EXPECT_NE(0u, refs.back());
    }
    EXPECT_EQ(0u, queue.request(base, base | 2, a, b, &filter, false));
    queue.update(1000);
    for (dtPathQueueRef r : refs)
        EXPECT_EQ(DT_SUCCESS, queue.getRequestStatus(r));
    dtPolyRef path[32];
    int n = 0;
    unsigned int revision = 0;
    ASSERT_EQ(DT_SUCCESS, queue.getPathResult(refs[0], path, &n, &revision, nullptr, 32));
    EXPECT_EQ(3, n);
    EXPECT_EQ(mesh->getRevision(), revision);
    EXPECT_EQ(DT_FAILURE, queue.getPathResult(refs[0], path, &n, &revision, nullptr, 32)) << "fetched once";
    queue.update(1000);
    queue.update(1000);
    EXPECT_EQ(DT_SUCCESS, queue.getRequestStatus(refs[1]));
    queue.update(1000);
    EXPECT_EQ(DT_FAILURE, queue.getRequestStatus(refs[1])) << "freed on the third update after finishing";

    // The iteration budget spreads a search over updates; a mesh change marks it stale.
    const dtPathQueueRef slow = queue.request(base, base | 2, a, b, &filter, true);
    queue.update(1);
    EXPECT_TRUE(dtStatusInProgress(queue.getRequestStatus(slow)));
    queue.setStaleInProgress(slow);
    queue.update(1000);
    dtPathQueryInfo info;
    ASSERT_EQ(DT_SUCCESS, queue.getPathResult(slow, path, &n, &revision, &info, 32));
    EXPECT_EQ(0u, revision);
    ASSERT_NE(nullptr, info.get());
    EXPECT_EQ(base | 2, info.get()->endRef);
    EXPECT_EQ(3, info.get()->nodeCount);
    // The snapshot holds the nodes as the finished search left them, each pointing on to the next one of the
    // path: the start's to the corridor's first portal, that one to the end's, at the inner corner.
    const dtPathQueryInfoRecord* r = info.get();
    const float nodeAt[3][2] = {{8.1f, 2}, {8, 1}, {1, 1}}; // by steps to the end
    for (int i = 0; i < r->nodeCount; ++i)
    {
        int depth = 0;
        for (int k = i; r->parents[k] != -1 && depth <= r->nodeCount; k = r->parents[k])
        {
            ASSERT_GE(r->parents[k], 0);
            ASSERT_LT(r->parents[k], r->nodeCount);
            depth++;
        }
        ASSERT_LT(depth, 3) << "node " << i;
        EXPECT_NEAR(nodeAt[depth][0], r->positions[i * 3], 1e-4f) << "node " << i;
        EXPECT_NEAR(nodeAt[depth][1], r->positions[i * 3 + 2], 1e-4f) << "node " << i;
    }

    // A search that cannot start (its end names no polygon) fails and hands on no polygons.
    const dtPathQueueRef bad = queue.request(base, base | 7, a, b, &filter, false);
    queue.update(1000);
    EXPECT_TRUE(dtStatusFailed(queue.getRequestStatus(bad)));
    n = -1;
    queue.getPathResult(bad, path, &n, &revision, nullptr, 32);
    EXPECT_EQ(0, n);
}

TEST(DetourProximityGrid, ItemsSpanningCellsComeOnceAndBadCellSizesAreMended)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(64));
    grid.resetCellSize(1, 1);
    grid.addItem(7, 0.5f, 0.5f, 2.5f, 1.5f); // six cells
    grid.addItem(8, 5.5f, 5.5f, 5.6f, 5.6f);
    unsigned short ids[8];
    EXPECT_EQ(1, grid.queryItems(0, 0, 3, 3, ids, 8, 0));
    EXPECT_EQ(7, ids[0]);
    EXPECT_EQ(2, grid.queryItems(-10, -10, 10, 10, ids, 8, 3));
    EXPECT_EQ(8, ids[0]) << "walked from high to low";
    EXPECT_EQ(1, grid.queryItems(5.2f, 5.2f, 5.3f, 5.3f, ids, 8, 0)) << "one cell";
    EXPECT_EQ(1, grid.queryItems(-10, -10, 10, 10, ids, 1, 0));

    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        grid.resetCellSize(bad, bad);
        EXPECT_EQ(1.0f, grid.getInvCellSizeX());
        EXPECT_EQ(1.0f, grid.getInvCellSizeZ());
    }
    grid.resetCellSize(1, 1);
    grid.addItem(3, 1e9f, -1e9f, 1e9f, -1e9f);
    EXPECT_EQ(32767, grid.getBounds()[2]);
    EXPECT_EQ(-32768, grid.getBounds()[1]);
    EXPECT_EQ(1, grid.getItemCountAt(32767, -32768));
}
