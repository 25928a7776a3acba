// Carving on the hole floor: hull planes, cutting and restoring tiles byte for byte, independence of the
// order obstacles arrive in, and an agent re-planning around a carved box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "External/Recast/Detour/DetourNavMesh.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Tests/Runtime/NavMesh/NavMeshFixture.h"

namespace
{
// In radians, pi / 4 is 45 degrees, so no side face of a box turned by it about y stays parallel
// to world x or z.
const float kQuarterTurn = 3.14159265358979f / 4.0f;

// Fills carve data by hand, so BuildHull can be tested without an obstacle, a manager or a loaded
// mesh. The scale goes into the transform while size is kept beside it unscaled; size counts
// half-extents, so (1, 1, 1) is a box 2 units wide.
NavMeshCarveData Box(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale, const Vector3f& size)
{
    NavMeshCarveData data;
    data.transform.SetTRS(position, rotation, scale);
    data.size = size;
    return data;
}

// Looks at a carved mesh in two ways: TileBytes for exact equality of whole tiles, and OnMesh for
// whether there is floor at one point.
class NavMeshCarvingTest : public NavMeshFixture
{
protected:
    // The size and the carve flag are set before AwakeFromLoad, so the wake sees their final
    // values and registers the obstacle for carving. Without bounds the half-extents are (radius,
    // height, radius): radius 1 and height 1 give a box 2 units across and 2 high, centred on the
    // position.
    NavMeshObstacle* MakeCarvingBox(const Vector3f& position, float radius, float height)
    {
        NavMeshObstacle* obstacle = MakeObstacle(position);
        obstacle->SetRadius(radius);
        obstacle->SetHeight(height);
        obstacle->SetCarving(true);
        obstacle->AwakeFromLoad(kDefaultAwakeFromLoad);
        return obstacle;
    }

    // Slot i's tile bytes as the tile set stores them: everything but what the store writes when it
    // links the tile in (each polygon's first link and the link array).
    static std::vector<unsigned char> TileBytes(const dtNavMesh& mesh, int slot)
    {
        // The slot must hold a tile, because the header is dereferenced unchecked. Callers test
        // the header first, or know that the slot was filled when they took their snapshot.
        const dtMeshTile* tile = mesh.getTile(slot);
        const dtMeshHeader& h = *tile->header;
        std::vector<unsigned char> out;
        auto put = [&out](const void* p, size_t n) {
            out.insert(out.end(), (const unsigned char*)p, (const unsigned char*)p + n);
        };
        // The header goes first and carries the counts that size every later section, so two tiles
        // of different layout already differ here.
        put(&h, sizeof(h));
        put(tile->verts, 12 * (size_t)h.vertCount);
        for (int i = 0; i < h.polyCount; ++i)
        {
            // Works on a copy: firstLink is cleared for the comparison only, and the live polygon
            // keeps its links.
            dtPoly poly = tile->polys[i];
            poly.firstLink = 0;
            put(&poly, sizeof(poly));
        }
        put(tile->detailMeshes, sizeof(dtPolyDetail) * (size_t)h.detailMeshCount);
        put(tile->detailVerts, 12 * (size_t)h.detailVertCount);
        put(tile->detailTris, 8 * (size_t)h.detailTriCount);
        put(tile->bvTree, sizeof(dtBVNode) * (size_t)h.bvNodeCount);
        put(tile->offMeshCons, sizeof(dtOffMeshConnection) * (size_t)h.offMeshConCount);
        return out;
    }

    // True if the mesh has surface straight above or below (x, 0, z). The search box reaches 1
    // unit up and down, so the floor need not lie exactly at y = 0.
    static bool OnMesh(const dtNavMesh& mesh, float x, float z)
    {
        dtNavMeshQuery query;
        query.initPools(&mesh, 64);
        const float centre[3] = {x, 0.0f, z};
        const float extents[3] = {0.05f, 1.0f, 0.05f};
        const dtQueryFilter filter;
        dtPolyRef ref = 0;
        float nearest[3];
        query.findNearestPoly(centre, extents, &filter, &ref, nearest);
        // Finding a polygon is not enough, since the search box also touches floor up to 0.05
        // beside the point. A point 0.03 inside a hole may find the edge, but the nearest point is
        // then 0.03 away and fails the 1e-3 test. Testing ref first also keeps nearest, which has
        // no initial value, from being read after a miss.
        return ref != 0 && std::fabs(nearest[0] - x) < 1e-3f && std::fabs(nearest[2] - z) < 1e-3f;
    }
};
} // namespace

// An aligned box needs just its 6 faces. The box turned by 45 degrees gets two more pairs, along
// world x and z: 6 + 2 * 2 = 10 planes, with the added ones starting at index 6. A box with no
// thickness gives an empty hull.
TEST(NavMeshCarvingHull, PlanesFollowTheBoxAndOnlyUnalignedWorldPairs)
{
    const Vector3f centre(0, 0, 0);
    const Vector3f size(1, 1, 1);
    EXPECT_EQ(NavMeshCarving::BuildHull(Box(Vector3f(3, 0, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1), size), centre,
                                        0.5f, 2.0f)
                  .size(),
              6u);
    const std::vector<Plane> turned = NavMeshCarving::BuildHull(
        Box(Vector3f(3, 0, 3), AxisAngleToQuaternion(Vector3f(0, 1, 0), kQuarterTurn), Vector3f(1, 1, 1), size), centre,
        0.5f, 2.0f);
    // Must stop the test on a mismatch, because the next lines index planes 6 and 8.
    ASSERT_EQ(turned.size(), 10u);
    EXPECT_EQ(turned[6].GetNormal(), Vector3f(-1, 0, 0));
    EXPECT_EQ(turned[8].GetNormal(), Vector3f(0, 0, -1));
    EXPECT_TRUE(NavMeshCarving::BuildHull(Box(Vector3f(3, 0, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 0, 1), size),
                                          centre, 0.5f, 2.0f)
                    .empty());
}

// Takes a snapshot of the tiles before any obstacle exists, cuts, disables the obstacle and
// compares. Equality of bytes, not just of shape, shows that repeated cutting and restoring cannot
// let a tile drift from its baked form.
TEST_F(NavMeshCarvingTest, CarvingCutsAndRemovingRestoresTheBakedTilesByteForByte)
{
    NavMesh* asset = LoadLevel(MakeHoleFloorBlob());
    const dtNavMesh& mesh = *asset->GetInternalNavMesh();
    std::vector<std::vector<unsigned char>> baked;
    // Empty slots get an empty entry, so an index into baked is still the slot number.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        baked.push_back(mesh.getTile(i)->header ? TileBytes(mesh, i) : std::vector<unsigned char>());
    // There must be floor here beforehand, or the miss after carving would prove nothing.
    ASSERT_TRUE(OnMesh(mesh, -15, 2));

    NavMeshObstacle* box = MakeCarvingBox(Vector3f(-15, 0, 2), 1.0f, 1.0f);
    ASSERT_NE(box->GetCarvingIndex(), -1);
    EXPECT_TRUE(Manager().GetCarvingSystem()->Carve());
    EXPECT_FALSE(OnMesh(mesh, -15, 2));
    // With half-size 1 and agent radius 0.5 the hole ends at z = 3.5, so z = 6 in the same column
    // must keep its floor.
    EXPECT_TRUE(OnMesh(mesh, -15, 6));
    // Nothing moved: no new cut.
    EXPECT_FALSE(Manager().GetCarvingSystem()->Carve());

    // Disabling only takes the obstacle out; the tile is put back by the next Carve, which reports
    // that as a change.
    box->SetEnabled(false);
    EXPECT_TRUE(Manager().GetCarvingSystem()->Carve());
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
    {
        if (!baked[i].empty())
        {
            EXPECT_EQ(TileBytes(mesh, i), baked[i]) << i;
        }
    }
}

// A carved hole reaches an agent radius (0.5 here) past the box on every side.
TEST_F(NavMeshCarvingTest, TheHoleReachesAnAgentRadiusPastEverySideOfTheBox)
{
    NavMesh* asset = LoadLevel(MakeHoleFloorBlob());
    const dtNavMesh& mesh = *asset->GetInternalNavMesh();
    MakeCarvingBox(Vector3f(-15, 0, 2), 1.0f, 1.0f);
    ASSERT_TRUE(Manager().GetCarvingSystem()->Carve());
    // The box's half-size 1 plus the radius.
    for (const Vector3f direction : {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)})
    {
        // Samples 0.1 to each side of the edge at 1 + 0.5 = 1.5. Towards +x the edge is at x =
        // -13.5 and the samples are at -13.6 and -13.4; that gap is wider than the 0.05 reach of
        // OnMesh, so neither sample can pick up the other side.
        const Vector3f inside = Vector3f(-15, 0, 2) + direction * 1.4f;
        const Vector3f outside = Vector3f(-15, 0, 2) + direction * 1.6f;
        EXPECT_FALSE(OnMesh(mesh, inside.x, inside.z)) << inside.x << " " << inside.z;
        EXPECT_TRUE(OnMesh(mesh, outside.x, outside.z)) << outside.x << " " << outside.z;
    }
}

// A carving box moved into another tile cuts there and leaves no hole where it stood.
TEST_F(NavMeshCarvingTest, ABoxMovedToAnotherTileTakesItsHoleAlong)
{
    NavMesh* asset = LoadLevel(MakeHoleFloorBlob());
    const dtNavMesh& mesh = *asset->GetInternalNavMesh();
    NavMeshObstacle* box = MakeCarvingBox(Vector3f(-15, 0, 2), 1.0f, 1.0f);
    ASSERT_TRUE(Manager().GetCarvingSystem()->Carve());
    ASSERT_FALSE(OnMesh(mesh, -15, 2));
    // Only the transform changes and the obstacle is not woken again, so Carve itself has to
    // notice the move.
    box->GetGameObject().GetTransform().SetPosition(Vector3f(15, 0, -15));
    EXPECT_TRUE(Manager().GetCarvingSystem()->Carve());
    // One Carve call has to do both halves: restore the tile the box left and cut the tile it
    // entered.
    EXPECT_TRUE(OnMesh(mesh, -15, 2));
    EXPECT_FALSE(OnMesh(mesh, 15, -15));
}

// Carves the same two boxes twice, swapping which one registers first, and expects identical
// tiles. The half-sizes add up to 1.8 while the centres are at most 0.8 apart along an axis, so
// the boxes overlap in every pair and the cuts interact.
TEST_F(NavMeshCarvingTest, OverlappingObstaclesGiveTheSameTilesInEitherOrder)
{
    // Apart along x and z, side by side along z alone, and along x alone.
    const Vector3f pairs[][2] = {{Vector3f(-15, 0, 2), Vector3f(-14.2f, 0, 2.7f)},
                                 {Vector3f(-15, 0, 2), Vector3f(-15, 0, 2.7f)},
                                 {Vector3f(-15, 0, 2), Vector3f(-14.2f, 0, 2)}};
    for (const auto& pair : pairs)
    {
        std::vector<std::vector<unsigned char>> results[2];
        for (int order = 0; order < 2; ++order)
        {
            // A fresh level for each order, so both runs start from baked tiles and not from what
            // the previous run left.
            NavMesh* asset = LoadLevel(MakeHoleFloorBlob());
            const Vector3f a = pair[0], b = pair[1];
            // The same two obstacles (one at a of radius 1, one at b of radius 0.8), added in either order.
            NavMeshObstacle* first = MakeCarvingBox(order == 0 ? a : b, order == 0 ? 1.0f : 0.8f, 1.0f);
            NavMeshObstacle* second = MakeCarvingBox(order == 0 ? b : a, order == 0 ? 0.8f : 1.0f, 1.0f);
            Manager().GetCarvingSystem()->Carve();
            const dtNavMesh& mesh = *asset->GetInternalNavMesh();
            for (int i = 0; i < mesh.getMaxTiles(); ++i)
                results[order].push_back(mesh.getTile(i)->header ? TileBytes(mesh, i) : std::vector<unsigned char>());
            // The manager outlives the loop pass, so obstacles left registered would also cut the
            // next level. The Carve that follows lets the system process their removal.
            DestroyObjectHighLevel(first->GetGameObjectPtr());
            DestroyObjectHighLevel(second->GetGameObjectPtr());
            Manager().GetCarvingSystem()->Carve();
        }
        ASSERT_EQ(results[0].size(), results[1].size());
        for (size_t i = 0; i < results[0].size(); ++i)
        {
            // Sizes are compared first because the byte loop indexes both vectors with one bound.
            // Going byte by byte makes a failure name the tile and the first differing offset.
            ASSERT_EQ(results[0][i].size(), results[1][i].size())
                << i << ", second at " << pair[1].x << ", " << pair[1].z;
            for (size_t k = 0; k < results[0][i].size(); ++k)
                ASSERT_EQ(results[0][i][k], results[1][i][k])
                    << i << " at " << k << ", second at " << pair[1].x << ", " << pair[1].z;
        }
    }
}

TEST_F(NavMeshCarvingTest, BoxAboveTheSurfaceWithinAgentHeightCutsOneBelowDoesNot)
{
    NavMesh* asset = LoadLevel(MakeHoleFloorBlob());
    const dtNavMesh& mesh = *asset->GetInternalNavMesh();
    // From 0.3 to 0.7 above the floor: inside the tile's box (its top plus the agent radius), and its
    // downward face is pushed down by the agent height.
    NavMeshObstacle* above = MakeCarvingBox(Vector3f(-15, 0.5f, 2), 1.0f, 0.2f);
    // This box spans -3.2 to -2.8. The agent height extends a hull downwards, not upwards, so the
    // floor above it stays whole.
    NavMeshObstacle* below = MakeCarvingBox(Vector3f(-15, -3.0f, -4), 1.0f, 0.2f);
    Manager().GetCarvingSystem()->Carve();
    // The lower face at 0.3 drops by the agent height of 2 to -1.7, below the floor at 0, so the
    // hull crosses the surface. An agent 2 units tall would not fit under the box.
    EXPECT_FALSE(OnMesh(mesh, -15, 2));
    EXPECT_TRUE(OnMesh(mesh, -15, -4));
    (void)above;
    (void)below;
}

// The agent walks straight along x = -15, beside the middle hole, and the box lands on that line
// once the path is already in use. Floor is left on both sides of the cut, so a way round exists.
TEST_F(NavMeshCarvingTest, AgentReplansAroundABoxDroppedAcrossItsCorridor)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    ASSERT_TRUE(agent->SetDestination(Vector3f(-15, 0, 15)));
    for (int frame = 0; frame < 20; ++frame)
        Manager().Step(0.1f);
    NavMeshObstacle* box = MakeCarvingBox(Vector3f(-15, 0, 0), 1.0f, 1.0f);
    // Doubles the half-size along x to 2 before the next Step, so the carve done there already
    // sees the wide box. With the agent radius the hole spans x from -17.5 to -12.5.
    box->GetGameObject().GetTransform().SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    for (int frame = 0; frame < 300; ++frame)
    {
        Manager().Step(0.1f);
        const Vector3f p = agent->GetNextPosition();
        // The forbidden zone is the box's own 2 by 1 half-size shrunk by 0.5 on each side, so an
        // agent brushing the edge passes and one walking through the box fails.
        ASSERT_FALSE(std::fabs(p.x + 15.0f) < 1.5f && std::fabs(p.z) < 0.5f) << frame;
    }
    const Vector3f p = agent->GetNextPosition();
    // 300 steps of 0.1 give the agent 30 seconds for the detour; it has to arrive as well as avoid
    // the box.
    EXPECT_LT(std::hypot(p.x + 15.0f, p.z - 15.0f), 0.2f);
}
