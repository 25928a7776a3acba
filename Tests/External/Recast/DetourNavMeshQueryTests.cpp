// Path searches, the funnel, ray casts and the local searches, against closed-form answers and a
// plain breadth-first search written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <set>

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "External/Recast/Detour/DetourNode.h"
#include "Tests/External/Recast/NavFixtures.h"

using namespace navtest;

namespace
{
struct QueryDeleter
{
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
typedef std::unique_ptr<dtNavMeshQuery, QueryDeleter> QueryPtr;

const float kExt[3] = {2, 4, 2};

dtPolyRef Nearest(const dtNavMeshQuery& q, const float* p, float* pt = nullptr)
{
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float tmp[3];
    q.findNearestPoly(p, kExt, &filter, &ref, pt ? pt : tmp);
    return ref;
}

// Runs a whole sliced search; returns the finalize status.
dtStatus FindPath(dtNavMeshQuery& q, dtPolyRef a, dtPolyRef b, const float* pa, const float* pb,
                  std::vector<dtPolyRef>& path, int maxPath = 256, const dtQueryFilter* filter = nullptr,
                  dtStatus* updateStatus = nullptr)
{
    static const dtQueryFilter defaultFilter;
    path.assign((size_t)maxPath, 0);
    dtStatus s = q.initSlicedFindPath(a, b, pa, pb, filter ? filter : &defaultFilter);
    int iters = 0;
    // A search that makes no headway must fail the test, not hang it.
    for (int updates = 0; dtStatusInProgress(s) && updates < 10000; ++updates)
        s = q.updateSlicedFindPath(1000, &iters);
    EXPECT_FALSE(dtStatusInProgress(s)) << "the search never ended";
    if (updateStatus)
        *updateStatus = s;
    int n = 0;
    const dtStatus f = q.finalizeSlicedFindPath(path.data(), &n, maxPath);
    path.resize((size_t)n);
    return f;
}

float PathLength(const std::vector<float>& pts, int n)
{
    float len = 0;
    for (int i = 1; i < n; ++i)
        len += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
    return len;
}
} // namespace

TEST(DetourQuery, InitPoolsRefusesMoreNodesThanSixteenBitIndices)
{
    MeshPtr mesh = MakeQuad();
    dtNavMeshQuery q;
    EXPECT_EQ(0x80000008u, q.initPools(mesh.get(), 65536));
    EXPECT_EQ(DT_SUCCESS, q.initPools(mesh.get(), 65535));
    EXPECT_EQ(nullptr, dtAllocNavMeshQuery(mesh.get(), 70000));
}

TEST(DetourQuery, StraightPathOnTheLCorridorTurnsAtTheInnerCorner)
{
    MeshPtr mesh = MakeLCorridor();
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 64));
    const float a[3] = {1, 0, 1}, b[3] = {9, 0, 9};
    const dtPolyRef ra = Nearest(*q, a), rb = Nearest(*q, b);
    std::vector<dtPolyRef> path;
    ASSERT_EQ(DT_SUCCESS, FindPath(*q, ra, rb, a, b, path));
    ASSERT_EQ(3u, path.size());
    float pts[8 * 3];
    unsigned char flags[8];
    dtPolyRef refs[8];
    int n = 0;
    ASSERT_EQ(DT_SUCCESS, q->findStraightPath(a, b, path.data(), 3, pts, flags, refs, &n, 8));
    ASSERT_EQ(3, n);
    EXPECT_EQ(DT_STRAIGHTPATH_START, flags[0]);
    EXPECT_EQ(0, flags[1]);
    EXPECT_EQ(DT_STRAIGHTPATH_END, flags[2]);
    EXPECT_FLOAT_EQ(8, pts[3]);
    EXPECT_FLOAT_EQ(2, pts[5]);
    EXPECT_EQ(path[0], refs[0]);
    EXPECT_EQ(0u, refs[2]);
    // A full output stops with the buffer flag.
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, q->findStraightPath(a, b, path.data(), 3, pts, flags, refs, &n, 2));
    EXPECT_EQ(2, n);
    // Start and end in one polygon: two points.
    const float c[3] = {8.5f, 0, 5};
    ASSERT_EQ(DT_SUCCESS, q->findStraightPath(c, b, &rb, 1, pts, flags, refs, &n, 8));
    EXPECT_EQ(2, n);
    // A broken corridor ends at the nearest point of its last good polygon, partial.
    const dtPolyRef broken[2] = {path[0], path[2]};
    ASSERT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, q->findStraightPath(a, b, broken, 2, pts, flags, refs, &n, 8));
    EXPECT_EQ(2, n);
    EXPECT_FLOAT_EQ(8, pts[3]);
    EXPECT_FLOAT_EQ(2, pts[5]);
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, q->findStraightPath(a, b, broken, 2, pts, flags, refs, &n, 1));
    EXPECT_EQ(1, n) << "no room beyond the start";
    const dtPolyRef none = 0;
    EXPECT_EQ(0x80000008u, q->findStraightPath(a, b, &none, 1, pts, flags, refs, &n, 8));
}

TEST(DetourQuery, PathOfExactlyMaxPathPolygonsReportsAFullBuffer)
{
    MeshPtr mesh = MakeLCorridor();
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 64));
    const float a[3] = {1, 0, 1}, b[3] = {9, 0, 9};
    std::vector<dtPolyRef> path;
    EXPECT_EQ(0x40000010u, FindPath(*q, Nearest(*q, a), Nearest(*q, b), a, b, path, 3));
    EXPECT_EQ(3u, path.size());
    EXPECT_EQ(0x40000000u, FindPath(*q, Nearest(*q, a), Nearest(*q, b), a, b, path, 4));
    EXPECT_EQ(0x40000010u, FindPath(*q, Nearest(*q, a), Nearest(*q, b), a, b, path, 2));
    EXPECT_EQ(2u, path.size());
}

TEST(DetourQuery, EmptiedOpenListEndsAtTheBestNodePartially)
{
    // A and B connect; the goal polygon C is an island.
    MeshPtr mesh = LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 4, 4), Rect(0, 4, 4, 8), Rect(6, 0, 10, 10)})});
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 64));
    const float a[3] = {1, 0, 1}, b[3] = {8, 0, 6};
    const dtPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    std::vector<dtPolyRef> path;
    dtStatus update = 0;
    EXPECT_EQ(0x40000040u, FindPath(*q, base, base | 2, a, b, path, 16, nullptr, &update));
    EXPECT_EQ(DT_SUCCESS, update);
    ASSERT_EQ(2u, path.size());
    EXPECT_EQ(base, path[0]);
    EXPECT_EQ(base | 1, path[1]) << "B is nearest the goal";
    // A search cut short is finished at the last polygon of an existing corridor that it visited.
    dtQueryFilter filter;
    ASSERT_TRUE(dtStatusInProgress(q->initSlicedFindPath(base, base | 2, a, b, &filter)));
    int iters = 0;
    ASSERT_TRUE(dtStatusInProgress(q->updateSlicedFindPath(1, &iters)));
    const dtPolyRef existing[3] = {base, base | 1, base | 2};
    dtPolyRef out[4];
    int n = 0;
    ASSERT_EQ(DT_SUCCESS, q->finalizeSlicedFindPathPartial(existing, 3, out, &n, 4));
    ASSERT_EQ(2, n);
    EXPECT_EQ(base | 1, out[1]);
    EXPECT_EQ(DT_FAILURE, q->finalizeSlicedFindPathPartial(existing, 3, out, &n, 4)) << "the state was cleared";
}

TEST(DetourQuery, SmallNodePoolStopsAtItsSizeAndStillFinalizes)
{
    const Settings s = FloorSettings();
    MeshPtr mesh = LoadMesh(s, FloorTiles(s, 1, 0));
    ASSERT_TRUE(mesh);
    for (int n : {1, 4, 9})
    {
        QueryPtr q(dtAllocNavMeshQuery(mesh.get(), n));
        const float a[3] = {4, 0, 4}, b[3] = {250, 0, 250};
        std::vector<dtPolyRef> path;
        dtStatus update = 0;
        const dtStatus f = FindPath(*q, Nearest(*q, a), Nearest(*q, b), a, b, path, 256, nullptr, &update);
        EXPECT_TRUE(dtStatusSucceed(f)) << n;
        EXPECT_TRUE(dtStatusDetail(update, DT_OUT_OF_NODES)) << n;
        EXPECT_TRUE(dtStatusDetail(f, DT_OUT_OF_NODES | DT_PARTIAL_RESULT)) << n;
        EXPECT_EQ(n, q->getNodePool()->getNodeCount());
        EXPECT_GE(path.size(), 1u);
        EXPECT_LE((int)path.size(), n);
    }
}

TEST(DetourQuery, RayMeetsTheWallAtItsDistance)
{
    MeshPtr mesh = MakeQuad();
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 64));
    const float a[3] = {7, 0, 5}, b[3] = {12, 0, 5};
    dtQueryFilter filter;
    float t = 0, hit[3], normal[3];
    dtPolyRef path[4];
    int n = 0;
    ASSERT_EQ(DT_SUCCESS, q->raycast(Nearest(*q, a), a, b, &filter, &t, hit, normal, path, &n, 4));
    EXPECT_FLOAT_EQ(0.6f, t);
    EXPECT_FLOAT_EQ(-1, normal[0]);
    EXPECT_FLOAT_EQ(0, normal[2]);
    EXPECT_FLOAT_EQ(10, hit[0]);
    EXPECT_EQ(1, n);
    // From the middle towards each wall: halfway there, the wall's normal pointing back in.
    const struct
    {
        float to[3], normal[2];
    } walls[] = {{{-5, 0, 5}, {1, 0}}, {{5, 0, 15}, {0, -1}}, {{15, 0, 5}, {-1, 0}}, {{5, 0, -5}, {0, 1}}};
    const float mid[3] = {5, 0, 5};
    for (const auto& w : walls)
    {
        ASSERT_EQ(DT_SUCCESS, q->raycast(Nearest(*q, mid), mid, w.to, &filter, &t, hit, normal, path, &n, 4));
        EXPECT_FLOAT_EQ(0.5f, t) << w.to[0] << ", " << w.to[2];
        EXPECT_FLOAT_EQ(w.normal[0], normal[0]) << w.to[0] << ", " << w.to[2];
        EXPECT_FLOAT_EQ(w.normal[1], normal[2]) << w.to[0] << ", " << w.to[2];
        EXPECT_FLOAT_EQ((mid[0] + w.to[0]) / 2, hit[0]) << w.to[0] << ", " << w.to[2];
        EXPECT_FLOAT_EQ((mid[2] + w.to[2]) / 2, hit[2]) << w.to[0] << ", " << w.to[2];
    }
    // A ray that ends inside reports the largest float.
    const float c[3] = {8, 0, 8};
    ASSERT_EQ(DT_SUCCESS, q->raycast(Nearest(*q, a), a, c, &filter, &t, hit, normal, path, &n, 4));
    EXPECT_EQ(DT_FLT_MAX, t);

    unsigned int hitFlags = 0;
    float cost = 0, h = 0;
    ASSERT_EQ(DT_SUCCESS, q->simpleRaycast(Nearest(*q, a), a, b, &filter, &t, normal, &hitFlags, &cost, &h));
    EXPECT_FLOAT_EQ(0.6f, t);
    EXPECT_FLOAT_EQ(3, cost);
    EXPECT_EQ(0u, hitFlags);
    EXPECT_FLOAT_EQ(-1, normal[0]);
    ASSERT_EQ(DT_SUCCESS, q->simpleRaycast(Nearest(*q, a), a, c, &filter, &t, normal, &hitFlags, &cost, &h));
    EXPECT_EQ(1, t);
    EXPECT_EQ(1u, hitFlags);

    dtQueryFilter none;
    none.setIncludeFlags(0);
    ASSERT_EQ(DT_SUCCESS, q->simpleRaycast(Nearest(*q, a), a, b, &none, &t, normal, &hitFlags, &cost, &h));
    EXPECT_EQ(0, t);
    EXPECT_EQ(3.4028235e38f, cost);
    EXPECT_EQ(1u, hitFlags);
}

TEST(DetourQuery, SimpleRaycastCostFollowsAreasAcrossPolygons)
{
    // Two cells of area 0 (cost 1) and 1 (cost 4); the ray crosses 2 units of each.
    MeshPtr mesh = LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 5, 10, 0, 0), Rect(5, 0, 10, 10, 0, 1)})});
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    filter.setAreaCost(1, 4);
    // Cast a unit above the floor: the height given back is the floor's where the ray ends.
    const float a[3] = {3, 1, 5}, b[3] = {7, 1, 5};
    float t, normal[3], cost, h;
    unsigned int flags;
    ASSERT_EQ(DT_SUCCESS, q->simpleRaycast(Nearest(*q, a), a, b, &filter, &t, normal, &flags, &cost, &h));
    EXPECT_EQ(1, t);
    EXPECT_FLOAT_EQ(2 * 1 + 2 * 4, cost);
    EXPECT_EQ(2u, flags);
    EXPECT_FLOAT_EQ(0, h);

    // Through the corner four cells share, diagonally: half the way over cost 1, half over cost 4 in the
    // far cell, where it ends.
    MeshPtr grid = LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 5, 5), Rect(5, 0, 10, 5), Rect(0, 5, 5, 10),
                                                         Rect(5, 5, 10, 10, 0, 1)})});
    QueryPtr gq(dtAllocNavMeshQuery(grid.get(), 64));
    const float c[3] = {1, 0, 1}, d[3] = {9, 0, 9};
    ASSERT_EQ(DT_SUCCESS, gq->simpleRaycast(Nearest(*gq, c), c, d, &filter, &t, normal, &flags, &cost, &h));
    EXPECT_EQ(1, t);
    EXPECT_NEAR(std::sqrt(128.0f) * (0.5f * 1 + 0.5f * 4), cost, 1e-3f);
    EXPECT_EQ(2u, flags) << "ended in the far cell";

    // Only the polygon's own edges stop a ray: west along z = 9 from the north-east cell into the north-west
    // one, whatever the tile's other vertices (its first one, (8, 0), lies beyond the cell's corner (5, 10)).
    MeshPtr rows = LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(8, 0, 10, 5), Rect(0, 0, 8, 5), Rect(0, 5, 5, 10),
                                                         Rect(5, 5, 10, 10)})});
    QueryPtr rq(dtAllocNavMeshQuery(rows.get(), 64));
    const float e[3] = {9, 0, 9}, w[3] = {1, 0, 9};
    ASSERT_EQ(DT_SUCCESS, rq->simpleRaycast(Nearest(*rq, e), e, w, &filter, &t, normal, &flags, &cost, &h));
    EXPECT_EQ(1, t);
    EXPECT_FLOAT_EQ(8, cost);
}

TEST(DetourQuery, OpenFloorPathsStayCloseToTheStraightLine)
{
    const Settings s = FloorSettings();
    MeshPtr mesh = LoadMesh(s, FloorTiles(s, 1, 0));
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 4096));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(0.5f, 255.5f);
    std::vector<float> pts(256 * 3);
    float worst = 1;
    double totalPath = 0, totalDirect = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const float a[3] = {coord(rng), 0, coord(rng)}, b[3] = {coord(rng), 0, coord(rng)};
        std::vector<dtPolyRef> path;
        ASSERT_EQ(DT_SUCCESS, FindPath(*q, Nearest(*q, a), Nearest(*q, b), a, b, path));
        int n = 0;
        ASSERT_TRUE(dtStatusSucceed(
            q->findStraightPath(a, b, path.data(), (int)path.size(), pts.data(), nullptr, nullptr, &n, 256)));
        const float direct = dtVdist(a, b);
        totalPath += PathLength(pts, n);
        totalDirect += direct;
        if (direct > 1)
            worst = std::max(worst, PathLength(pts, n) / direct);
    }
    // Over all pairs within 5 %; a single pair whose corridor turns around a cell corner may bend more.
    EXPECT_LE(totalPath, 1.05 * totalDirect);
    EXPECT_LE(worst, 1.2f);
}

TEST(DetourQuery, BlockedFloorReachesTheGoalExactlyWhenBreadthFirstSearchDoes)
{
    const Settings s = FloorSettings();
    MeshPtr mesh = LoadMesh(s, FloorTiles(s, 99, 35));
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 4096));
    std::vector<dtPolyRef> all;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
    {
        const dtMeshTile* t = mesh->getTile(i);
        for (int p = 0; t->header && p < t->header->polyCount; ++p)
            all.push_back(mesh->getPolyRefBase(t) | (dtPolyRef)p);
    }
    std::mt19937 rng(3);
    int reached = 0, partial = 0;
    for (int i = 0; i < 200; ++i)
    {
        const dtPolyRef a = all[rng() % all.size()], b = all[rng() % all.size()];
        std::set<dtPolyRef> seen = {a};
        std::deque<dtPolyRef> open = {a};
        while (!open.empty())
        {
            const dtMeshTile* t;
            const dtPoly* p;
            mesh->getTileAndPolyByRefUnsafe(open.front(), &t, &p);
            open.pop_front();
            for (unsigned int l = p->firstLink; l != DT_NULL_LINK; l = t->links[l].next)
                if (seen.insert(t->links[l].ref).second)
                    open.push_back(t->links[l].ref);
        }
        float pa[3], pb[3];
        q->closestPointOnPoly(a, pa, pa);
        q->closestPointOnPoly(b, pb, pb);
        const float* ca = &mesh->getTileByRef(a)->verts[mesh->getTileByRef(a)->polys[mesh->decodePolyIdPoly(a)].verts[0] * 3];
        const float* cb = &mesh->getTileByRef(b)->verts[mesh->getTileByRef(b)->polys[mesh->decodePolyIdPoly(b)].verts[0] * 3];
        const float sa[3] = {ca[0] + 1, 0, ca[2] + 1}, sb[3] = {cb[0] + 1, 0, cb[2] + 1};
        std::vector<dtPolyRef> path;
        const dtStatus f = FindPath(*q, a, b, sa, sb, path);
        ASSERT_TRUE(dtStatusSucceed(f));
        const bool bfs = seen.count(b) != 0;
        EXPECT_EQ(bfs, !dtStatusDetail(f, DT_PARTIAL_RESULT)) << i;
        if (bfs)
        {
            EXPECT_EQ(b, path.back());
            reached++;
        }
        else
            partial++;
        EXPECT_EQ(a, path.front());
    }
    EXPECT_GT(reached, 10);
    EXPECT_GT(partial, 10);
}

TEST(DetourQuery, ConnectionsAndDynamicLinksCarrySearchesOneWayOrBoth)
{
    TileInput tile = Tile(0, 0, {Rect(0, 0, 4, 10), Rect(6, 0, 10, 10)});
    tile.connections.push_back({Vec3{3.5f, 0, 2}, Vec3{6.5f, 0, 2}, 0.6f, false, 2});
    MeshPtr mesh = LoadMesh(SmallSettings(), {tile});
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 64));
    const dtPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    const float west[3] = {1, 0, 5}, east[3] = {9, 0, 5};
    std::vector<dtPolyRef> path;
    ASSERT_EQ(DT_SUCCESS, FindPath(*q, base, base | 1, west, east, path));
    ASSERT_EQ(3u, path.size());
    EXPECT_EQ(base | 2, path[1]) << "over the connection";
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, FindPath(*q, base | 1, base, east, west, path)) << "one-way";

    float pts[8 * 3];
    unsigned char flags[8];
    int n = 0;
    FindPath(*q, base, base | 1, west, east, path);
    ASSERT_EQ(DT_SUCCESS, q->findStraightPath(west, east, path.data(), 3, pts, flags, nullptr, &n, 8));
    ASSERT_EQ(4, n);
    EXPECT_EQ(DT_STRAIGHTPATH_OFFMESH_CONNECTION, flags[1]);
    EXPECT_FLOAT_EQ(3.5f, pts[3]);
    EXPECT_FLOAT_EQ(6.5f, pts[6]);
    float closest[3];
    const float mid[3] = {5, 0, 2};
    ASSERT_EQ(DT_SUCCESS, q->closestPointOnPoly(base | 2, mid, closest));
    EXPECT_TRUE(closest[0] == 3.5f || closest[0] == 6.5f) << "an end, never between";

    // Closing the connection leaves the dynamic link as the only way back.
    ASSERT_EQ(DT_SUCCESS, mesh->setOffMeshPolyAccess(base | 2, false));
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, FindPath(*q, base, base | 1, west, east, path));
    const float s[3] = {6.2f, 0, 8}, e[3] = {3.8f, 0, 8};
    const dtPolyRef link = mesh->AddDynamicOffMeshLink(s, e, 1, false, 5);
    ASSERT_NE(0u, link);
    ASSERT_EQ(DT_SUCCESS, FindPath(*q, base | 1, base, east, west, path));
    ASSERT_EQ(3u, path.size());
    EXPECT_EQ(link, path[1]);
    ASSERT_EQ(DT_SUCCESS, q->findStraightPath(east, west, path.data(), 3, pts, flags, nullptr, &n, 8));
    ASSERT_EQ(4, n);
    EXPECT_EQ(DT_STRAIGHTPATH_OFFMESH_CONNECTION, flags[1]);
    EXPECT_FLOAT_EQ(6.2f, pts[3]);
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, FindPath(*q, base, base | 1, west, east, path)) << "one-way";
    dtQueryFilter noArea5;
    noArea5.setIncludeFlags(~(1u << 5));
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, FindPath(*q, base | 1, base, east, west, path, 16, &noArea5));
    // A cost override on the link is charged per unit of its length.
    ASSERT_EQ(DT_SUCCESS, mesh->setOffMeshPolyCostOverride(link, 7));
    dtQueryFilter f;
    EXPECT_EQ(7, GetCostModifier(mesh.get(), &f, link));
    EXPECT_EQ(3.4028235e38f, GetCostModifier(mesh.get(), &f, base | 9));
}

// A search for an unreachable goal ends on what it visited nearest the goal; a dynamic link is as near as
// the nearer of its two ends, so one leading away leaves the path on the floor it starts from.
TEST(DetourQuery, AnUnreachableGoalEndsOnTheFloorNearerItThanALinkLeadingAway)
{
    // West and east floors joined by a link along their near side; the goal's island lies far north.
    MeshPtr mesh = LoadMesh(SmallSettings(20), {Tile(0, 0, {Rect(4, 0, 8, 4), Rect(12, 0, 16, 4), Rect(0, 14, 2, 18)})});
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 64));
    const dtPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    const float s[3] = {7.8f, 0, 0.2f}, e[3] = {12.2f, 0, 0.2f};
    const dtPolyRef link = mesh->AddDynamicOffMeshLink(s, e, 1, true, 0);
    ASSERT_NE(0u, link);
    const float west[3] = {5, 0, 2}, goal[3] = {1, 0, 16};
    std::vector<dtPolyRef> path;
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, FindPath(*q, base, base | 2, west, goal, path));
    ASSERT_EQ(1u, path.size());
    EXPECT_EQ(base, path[0]) << "the west floor is nearest the goal";
}

TEST(DetourQuery, ABakedConnectionsCostOverrideDecidesBetweenItAndTheWalkAround)
{
    // Two strips joined at their north ends by a bar, and near their south ends by a baked connection of
    // length 3. The walk around is about 22 units; the connection route about 8 times its cost.
    TileInput tile = Tile(0, 0,
                          {Rect(0, 0, 4, 10), Rect(0, 10, 4, 12), Rect(4, 10, 6, 12), Rect(6, 10, 10, 12),
                           Rect(6, 0, 10, 10)});
    tile.connections.push_back({Vec3{3.5f, 0, 2}, Vec3{6.5f, 0, 2}, 0.6f, true, 2});
    MeshPtr mesh = LoadMesh(SmallSettings(), {tile});
    ASSERT_TRUE(mesh);
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 64));
    const dtPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    const dtPolyRef baked = base | 5;
    const dtMeshTile* t = nullptr;
    const dtPoly* poly = nullptr;
    ASSERT_EQ(DT_SUCCESS, mesh->getTileAndPolyByRef(baked, &t, &poly));
    ASSERT_EQ(DT_POLYTYPE_OFFMESH_CONNECTION, poly->getType());
    const float west[3] = {1, 0, 2}, east[3] = {9, 0, 2};

    struct Case
    {
        float costOverride; // -1: none
        float areaCost;     // the filter's cost of the connection's area
        bool overTheLink;
    };
    const Case cases[] = {
        {-1, 1, true},   // no override: the area's cost, and the short way
        {-1, 100, false}, // no override: a dear area walks around
        {100, 1, false}, // a dear override outweighs a cheap area
        {1, 100, true},  // a cheap override outweighs a dear area
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(DT_SUCCESS, mesh->setOffMeshPolyCostOverride(baked, c.costOverride));
        dtQueryFilter filter;
        filter.setAreaCost(2, c.areaCost);
        for (int back = 0; back < 2; ++back)
        {
            const float* a = back ? east : west;
            const float* b = back ? west : east;
            std::vector<dtPolyRef> path;
            ASSERT_EQ(DT_SUCCESS, FindPath(*q, Nearest(*q, a), Nearest(*q, b), a, b, path, 16, &filter));
            const bool overLink = std::find(path.begin(), path.end(), baked) != path.end();
            EXPECT_EQ(c.overTheLink, overLink)
                << "override " << c.costOverride << ", area cost " << c.areaCost << (back ? ", east to west" : "");
            EXPECT_EQ(c.overTheLink ? 3u : 5u, path.size());
        }
    }
}

TEST(DetourQuery, MoveAlongSurfaceStopsOnTheWall)
{
    MeshPtr mesh = MakeLCorridor();
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 0));
    dtQueryFilter filter;
    const float a[3] = {1, 0, 1}, beyond[3] = {5, 0, 5};
    const dtPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    float result[3];
    dtPolyRef visited[8];
    int n = 0;
    ASSERT_EQ(DT_SUCCESS, q->moveAlongSurface(base, a, beyond, &filter, result, visited, &n, 8));
    EXPECT_FLOAT_EQ(5, result[0]);
    EXPECT_FLOAT_EQ(2, result[2]) << "stopped on the wall z = 2 of the strip";
    ASSERT_EQ(1, n);
    EXPECT_EQ(base, visited[0]);
    // Round the corner: every polygon crossed is listed in order.
    const float inside[3] = {9, 0, 6};
    const float start[3] = {7, 0, 1};
    ASSERT_EQ(DT_SUCCESS, q->moveAlongSurface(base, start, inside, &filter, result, visited, &n, 8));
    EXPECT_FLOAT_EQ(6, result[2]);
    ASSERT_EQ(3, n);
    EXPECT_EQ(base | 1, visited[1]);
    EXPECT_EQ(base | 2, visited[2]);
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, q->moveAlongSurface(base, start, inside, &filter, result, visited, &n, 1));
    EXPECT_EQ(0x80000008u, q->moveAlongSurface(base | 7, a, beyond, &filter, result, visited, &n, 8));
}

TEST(DetourQuery, MoveAlongSurfaceEntersOnlyNeighboursTheFilterLets)
{
    // A floor from x 0 to 20 whose east half has area 3, either as a second polygon of the same tile or
    // as the next tile over; a filter leaving area 3 out makes its border a wall.
    struct Case
    {
        bool acrossTiles;
        bool excludeArea3;
        float endX;
        int visited;
    };
    const Case cases[] = {{false, false, 15, 2}, {false, true, 10, 1}, {true, false, 15, 2}, {true, true, 10, 1}};
    for (const Case& c : cases)
    {
        MeshPtr mesh = c.acrossTiles ? LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 10, 10)}),
                                                                  Tile(1, 0, {Rect(10, 0, 20, 10, 0, 3)})})
                                     : LoadMesh(SmallSettings(20), {Tile(0, 0, {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10, 0, 3)})});
        ASSERT_TRUE(mesh);
        QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 0));
        dtQueryFilter filter;
        if (c.excludeArea3)
            filter.setIncludeFlags(~(1u << 3));
        const float start[3] = {5, 0, 5}, end[3] = {15, 0, 5};
        float result[3];
        dtPolyRef visited[8];
        int n = 0;
        ASSERT_EQ(DT_SUCCESS, q->moveAlongSurface(mesh->getPolyRefBase(mesh->getTileAt(0, 0, 0)), start, end, &filter,
                                                  result, visited, &n, 8));
        SCOPED_TRACE(testing::Message() << (c.acrossTiles ? "across tiles" : "one tile")
                                        << (c.excludeArea3 ? ", area 3 left out" : ""));
        EXPECT_FLOAT_EQ(c.endX, result[0]);
        EXPECT_FLOAT_EQ(5, result[2]);
        EXPECT_EQ(c.visited, n);
    }
}

TEST(DetourQuery, NeighbourhoodAndWallsOfACorridor)
{
    MeshPtr mesh = MakeLCorridor();
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 0));
    dtQueryFilter filter;
    const dtPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    const float c[3] = {7, 0, 1};
    dtPolyRef refs[8], parents[8];
    int n = 0;
    ASSERT_EQ(DT_SUCCESS, q->findLocalNeighbourhood(base, c, 1.2f, &filter, refs, parents, &n, 8));
    ASSERT_EQ(2, n) << "the corner cell lies within reach, the far strip does not";
    EXPECT_EQ(base | 1, refs[1]);
    EXPECT_EQ(base, parents[1]);
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, q->findLocalNeighbourhood(base, c, 1.5f, &filter, refs, parents, &n, 1));

    float segs[16 * 6];
    dtPolyRef segRefs[16];
    ASSERT_EQ(DT_SUCCESS, q->getPolyWallSegments(base | 1, &filter, segs, segRefs, &n, 16));
    EXPECT_EQ(4, n);
    // The corner cell's portals lead to the strips on either side.
    std::set<dtPolyRef> portals;
    for (int i = 0; i < n; ++i)
        if (segRefs[i])
            portals.insert(segRefs[i]);
    EXPECT_EQ((std::set<dtPolyRef>{base, base | 2}), portals);
    ASSERT_EQ(DT_SUCCESS, q->getPolyWallSegments(base | 1, &filter, segs, nullptr, &n, 16));
    EXPECT_EQ(2, n) << "walls only";
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, q->getPolyWallSegments(base | 1, &filter, segs, nullptr, &n, 1));
}

TEST(DetourQuery, BorderWallsAreSplitAroundThePartOfANeighbour)
{
    MeshPtr mesh = LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 10, 10)}), Tile(1, 0, {Rect(10, 2, 20, 6)})});
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 0));
    dtQueryFilter filter;
    float segs[16 * 6];
    dtPolyRef refs[16];
    int n = 0;
    ASSERT_EQ(DT_SUCCESS, q->getPolyWallSegments(mesh->getPolyRefBase(mesh->getTileAt(0, 0, 0)), &filter, segs, refs, &n, 16));
    // Three outer walls, and the border edge as wall, portal, wall.
    EXPECT_EQ(6, n);
    int portals = 0;
    for (int i = 0; i < n; ++i)
        if (refs[i])
        {
            portals++;
            EXPECT_NEAR(6, segs[i * 6 + 2], 0.05f);
            EXPECT_NEAR(2, segs[i * 6 + 5], 0.05f);
        }
    EXPECT_EQ(1, portals);
    // A ray through the shared part passes; one beside it hits the border.
    const float a[3] = {5, 0, 4}, b[3] = {15, 0, 4}, c[3] = {5, 0, 8}, d[3] = {15, 0, 8};
    float t, hit[3], normal[3];
    dtPolyRef path[4];
    ASSERT_EQ(DT_SUCCESS, q->raycast(mesh->getPolyRefBase(mesh->getTileAt(0, 0, 0)), a, b, &filter, &t, hit, normal, path, &n, 4));
    EXPECT_EQ(DT_FLT_MAX, t);
    EXPECT_EQ(2, n);
    // A one-entry buffer keeps the first polygon and says the rest did not fit.
    path[1] = 0;
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL,
              q->raycast(mesh->getPolyRefBase(mesh->getTileAt(0, 0, 0)), a, b, &filter, &t, hit, normal, path, &n, 1));
    EXPECT_EQ(1, n);
    EXPECT_EQ(0u, path[1]) << "nothing written past the buffer";
    ASSERT_EQ(DT_SUCCESS, q->raycast(mesh->getPolyRefBase(mesh->getTileAt(0, 0, 0)), c, d, &filter, &t, hit, normal, path, &n, 4));
    EXPECT_FLOAT_EQ(0.5f, t);
}

// A border edge links up to four polygons of the tile beside it: four strips across the border make four
// portals and no wall there; a fifth strip is walled off over its own width.
TEST(DetourQuery, ABorderEdgeLinksFourNeighboursAndWallsOffAFifth)
{
    for (int strips : {4, 5})
    {
        std::vector<Polygon> east;
        for (int k = 0; k < strips; ++k)
            east.push_back(Rect(10, 10.0f * k / strips, 20, 10.0f * (k + 1) / strips));
        MeshPtr mesh = LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 10, 10)}), Tile(1, 0, east)});
        ASSERT_TRUE(mesh);
        QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 0));
        dtQueryFilter filter;
        float segs[32 * 6];
        dtPolyRef refs[32];
        int n = 0;
        ASSERT_EQ(DT_SUCCESS, q->getPolyWallSegments(mesh->getPolyRefBase(mesh->getTileAt(0, 0, 0)), &filter, segs,
                                                     refs, &n, 32));
        int portals = 0;
        float wallFrom = 99, wallTo = -99;
        for (int i = 0; i < n; ++i)
        {
            const bool onBorder = std::fabs(segs[i * 6] - 10) < 1e-4f && std::fabs(segs[i * 6 + 3] - 10) < 1e-4f;
            portals += refs[i] != 0;
            if (onBorder && !refs[i])
            {
                wallFrom = std::min({wallFrom, segs[i * 6 + 2], segs[i * 6 + 5]});
                wallTo = std::max({wallTo, segs[i * 6 + 2], segs[i * 6 + 5]});
            }
        }
        SCOPED_TRACE(testing::Message() << strips << " strips");
        EXPECT_EQ(4, portals);
        if (strips == 4)
            EXPECT_EQ(99, wallFrom) << "no wall on the border";
        else
        {
            EXPECT_NEAR(8, wallFrom, 0.05f);
            EXPECT_NEAR(10, wallTo, 0.05f);
        }
    }
}

TEST(NavMeshBuilder, TriangleSoupCutAlongTheTileGridStaysConnected)
{
    // A 20 × 20 square of two triangles over four 10-unit tiles.
    const std::vector<Vec3> soup = {Vec3{0, 0, 0},   Vec3{0, 0, 20},  Vec3{20, 0, 20}, Vec3{0, 0, 0},
                                    Vec3{20, 0, 20}, Vec3{20, 0, 0}};
    const Settings s = SmallSettings();
    const std::vector<TileInput> tiles = navbuild::CutTriangleSoup(s, soup);
    ASSERT_EQ(4u, tiles.size());
    MeshPtr mesh = LoadMesh(s, tiles);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(4, mesh->getTileCount());
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 256));
    const float a[3] = {1, 0, 19}, b[3] = {19, 0, 1};
    std::vector<dtPolyRef> path;
    ASSERT_EQ(DT_SUCCESS, FindPath(*q, Nearest(*q, a), Nearest(*q, b), a, b, path));
    float pts[8 * 3];
    int n = 0;
    ASSERT_EQ(DT_SUCCESS, q->findStraightPath(a, b, path.data(), (int)path.size(), pts, nullptr, nullptr, &n, 8));
    EXPECT_EQ(2, n) << "the square is convex: a straight line";
    float h = -1;
    const float mid[3] = {15, 3, 5};
    ASSERT_EQ(DT_SUCCESS, q->getPolyHeight(Nearest(*q, mid), mid, &h));
    EXPECT_FLOAT_EQ(0, h);
}

// A point on a polygon's west or south edge lies in it, one on its east or north edge in the neighbour
// there: the closest point of a point in the polygon is the point itself, to the bit. On an edge two
// squares share, the eastern one holds the point; its projection onto the western square's edge is off in
// the last bit, so the eastern square is the nearest whichever of the two is stored first.
TEST(DetourQuery, APointOnAnEdgeIsItsOwnClosestPointAndOneSquareClaimsIt)
{
    struct Case
    {
        float x, z;
        float closestX, closestZ; // on the square (0, 0)-(3, 3)
    };
    const Case cases[] = {
        {0, 0.001f, 0, 0.001f},  // on the west edge, by the corner
        {0, 2.5f, 0, 2.5f},      // on the west edge
        {1, 0, 1, 0},            // on the south edge
        {1.5f, 1.5f, 1.5f, 1.5f}, // inside
        {-1, 1, 0, 1},           // outside: onto the west edge
        {4, 4, 3, 3},            // outside: onto the corner
    };
    MeshPtr mesh = LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 3, 3)})});
    QueryPtr q(dtAllocNavMeshQuery(mesh.get(), 0));
    const dtPolyRef square = mesh->getPolyRefBase(mesh->getTile(0));
    for (const Case& c : cases)
    {
        for (float y : {0.0f, 1.5f})
        {
            // A point above the square comes down onto it.
            const float p[3] = {c.x, y, c.z};
            float closest[3];
            ASSERT_EQ(DT_SUCCESS, q->closestPointOnPoly(square, p, closest));
            EXPECT_EQ(c.closestX, closest[0]) << c.x << ", " << y << ", " << c.z;
            EXPECT_EQ(0, closest[1]) << c.x << ", " << y << ", " << c.z;
            EXPECT_EQ(c.closestZ, closest[2]) << c.x << ", " << y << ", " << c.z;
        }
    }
    float closest[3];
    const float p[3] = {1, 0, 1};
    EXPECT_EQ(0x80000008u, q->closestPointOnPoly(square | 5, p, closest)) << "no such polygon";

    // Two squares sharing the edge x = 3, stored in either order.
    for (bool westFirst : {true, false})
    {
        const Polygon west = Rect(0, 0, 3, 3), east = Rect(3, 0, 6, 3);
        MeshPtr pair = LoadMesh(SmallSettings(), {Tile(0, 0, westFirst ? std::vector<Polygon>{west, east}
                                                                        : std::vector<Polygon>{east, west})});
        QueryPtr pq(dtAllocNavMeshQuery(pair.get(), 0));
        const dtPolyRef base = pair->getPolyRefBase(pair->getTile(0));
        const dtPolyRef eastRef = westFirst ? (base | 1) : base;
        const float onEdge[3] = {3, 0, 0.001f};
        float nearest[3];
        EXPECT_EQ(eastRef, Nearest(*pq, onEdge, nearest)) << (westFirst ? "west first" : "east first");
        EXPECT_EQ(3.0f, nearest[0]);
        EXPECT_EQ(0.001f, nearest[2]);
    }
}
