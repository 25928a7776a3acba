// The tile store: loading sets, slots and salts, references, links between tiles and layers.
#include <gtest/gtest.h>

#include <cstring>

#include "External/Recast/Detour/DetourAlloc.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "External/Recast/Detour/DetourCommon.h"
#include "Tests/External/Recast/NavFixtures.h"

using namespace navtest;

namespace
{
// Clones the blob into memory from dtAlloc, so a store told to own it (DT_TILE_FREE_DATA) can
// release it with Detour's own free. When the flag is not given, or the add is refused, the caller
// still has to dtFree it.
unsigned char* Copy(const std::vector<unsigned char>& blob)
{
    unsigned char* data = (unsigned char*)dtAlloc(blob.size());
    std::memcpy(data, blob.data(), blob.size());
    return data;
}

// Asks each occupied slot for its polygon nearest to the point and keeps the closest by squared
// distance, so the answer spans layers as well as grid cells. Returns 0 when no tile has a polygon
// in reach, and then leaves `nearest` unwritten. On a tie the lower slot wins, because the
// comparison is strict.
dtPolyRef NearestPoly(const dtNavMesh& mesh, float x, float y, float z, float* nearest = nullptr)
{
    const float c[3] = {x, y, z};
    const float ext[3] = {1, 1, 1};
    float pt[3];
    float best = DT_FLT_MAX;
    dtPolyRef found = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
    {
        const dtMeshTile* t = mesh.getTile(i);
        // A slot without a header holds no tile, so there is nothing to search in it.
        if (!t->header)
            continue;
        const dtPolyRef r = mesh.findNearestPolyInTile(t, c, ext, pt);
        // pt is read only after r proves non-zero, since a miss need not have written it.
        if (r && dtVdistSqr(c, pt) < best)
        {
            best = dtVdistSqr(c, pt);
            found = r;
            if (nearest)
                dtVcopy(nearest, pt);
        }
    }
    return found;
}
} // namespace

// A set of no tiles is a valid load, not an error. The lookup by grid place must still answer null
// when there is no slot to look in.
TEST(DetourNavMesh, EmptySetLoadsWithoutSlots)
{
    const std::vector<unsigned char> set = navbuild::WriteTileSet(SmallSettings(), {});
    MeshPtr mesh(dtAllocNavMesh());
    EXPECT_EQ(DT_SUCCESS, mesh->initTiles(set.data(), (int)set.size()));
    EXPECT_EQ(0, mesh->getTileCount());
    EXPECT_EQ(0, mesh->getMaxTiles());
    EXPECT_EQ(nullptr, mesh->getTileAt(0, 0, 0));
}

// Both refusals are compared as exact status values, so the two causes stay distinguishable: a
// taken grid place gives the high failure bit alone, a taken slot adds bit 2.
TEST(DetourNavMesh, OccupiedPlaceAndUsedSlotAreRefused)
{
    const Settings s = SmallSettings();
    MeshPtr mesh = LoadMesh(s, {Tile(0, 0, {Rect(0, 0, 10, 10)}), Tile(1, 0, {Rect(10, 0, 20, 10)})});
    ASSERT_TRUE(mesh);
    const std::vector<unsigned char> again = navbuild::WriteTile(s, Tile(0, 0, {Rect(0, 0, 10, 10)}));
    unsigned char* data = Copy(again);
    EXPECT_EQ(0x80000000u, mesh->addTile(data, (int)again.size(), 0, 0, nullptr));

    // Place (5, 5) is free, so the slot asked for through `used` is the only reason left to refuse
    // this tile.
    const std::vector<unsigned char> other = navbuild::WriteTile(s, Tile(5, 5, {Rect(50, 50, 60, 60)}));
    unsigned char* otherData = Copy(other);
    const dtTileRef used = mesh->getTileRef(mesh->getTileAt(1, 0, 0));
    EXPECT_EQ(0x80000004u, mesh->addTile(otherData, (int)other.size(), 0, used, nullptr));
    // Neither add succeeded and neither passed DT_TILE_FREE_DATA, so both buffers still belong to
    // the test.
    dtFree(data);
    dtFree(otherData);
}

// Follows one tile through removal and return: its references die, its neighbour's links go, and
// adding it again under the old reference revives both.
TEST(DetourNavMesh, RemovedTileInvalidatesReferencesAndComesBackInItsSlot)
{
    const Settings s = SmallSettings();
    MeshPtr mesh = LoadMesh(s, {Tile(0, 0, {Rect(0, 0, 5, 10), Rect(5, 0, 10, 10)}), Tile(1, 0, {Rect(10, 0, 20, 10)})});
    ASSERT_TRUE(mesh);
    const dtMeshTile* tile = mesh->getTileAt(0, 0, 0);
    const dtTileRef ref = mesh->getTileRef(tile);
    // The polygon index sits in the lowest bits of a reference and is 0 in the base, so OR-ing in
    // 1 names the second polygon of the tile.
    const dtPolyRef p0 = mesh->getPolyRefBase(tile), p1 = p0 | 1;
    EXPECT_EQ(p0, ref) << "a tile's ref names no polygon: it is its polygons' base";
    ASSERT_TRUE(mesh->isValidPolyRef(p0));
    ASSERT_TRUE(mesh->isValidPolyRef(p1));
    EXPECT_FALSE(mesh->isValidPolyRef(p0 | 2)) << "index past polyCount";

    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_EQ(DT_SUCCESS, mesh->removeTile(ref, &data, &size));
    EXPECT_EQ(nullptr, data) << "the store owned the blob";
    EXPECT_FALSE(mesh->isValidPolyRef(p0));
    EXPECT_FALSE(mesh->isValidPolyRef(p1));
    EXPECT_EQ(nullptr, mesh->getTileByRef(ref));
    // The first removal made the reference stale, so using it a second time is refused instead of
    // hitting whatever the slot holds later.
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh->removeTile(ref, nullptr, nullptr));
    // The neighbour has no link left into the removed tile.
    const dtMeshTile* right = mesh->getTileAt(1, 0, 0);
    // The right tile's polygon had the removed tile as its only neighbour, so its link list must
    // now be empty.
    EXPECT_EQ(DT_NULL_LINK, right->polys[0].firstLink);

    const std::vector<unsigned char> blob = navbuild::WriteTile(s, Tile(0, 0, {Rect(0, 0, 5, 10), Rect(5, 0, 10, 10)}));
    dtTileRef back = 0;
    // Passing the old reference asks for the same slot and the same salt. That is why p1, taken
    // before the removal, becomes valid again below; the flag hands the copied blob to the store.
    ASSERT_EQ(DT_SUCCESS, mesh->addTile(Copy(blob), (int)blob.size(), DT_TILE_FREE_DATA, ref, &back));
    EXPECT_EQ(ref, back);
    EXPECT_TRUE(mesh->isValidPolyRef(p1));
    EXPECT_NE(DT_NULL_LINK, right->polys[0].firstLink) << "relinked";
}

// Each removal raises the slot's salt, so that old references stop matching. Ten bits hold 1023
// non-zero values; after the last one the salt goes back to 1, skipping 0.
TEST(DetourNavMesh, SaltWrapsToOneAfterAllValues)
{
    Settings s = SmallSettings();
    s.maxTiles = 1 << 12;
    s.maxPolys = 1 << 10; // 12 + 10 bits leave 10 salt bits
    const std::vector<unsigned char> blob = navbuild::WriteTile(s, Tile(0, 0, {Rect(0, 0, 10, 10)}));
    const std::vector<unsigned char> set = navbuild::WriteTileSet(s, {blob});
    MeshPtr mesh(dtAllocNavMesh());
    ASSERT_EQ(DT_SUCCESS, mesh->initTiles(set.data(), (int)set.size()));
    ASSERT_EQ(10, mesh->getSaltBits());
    std::vector<unsigned char> copy = blob; // handed back, not freed, by removeTile
    unsigned char* data = nullptr;
    int size = 0;
    // The loaded tile has to leave first, because the loop adds a tile at the same grid place.
    // This removal also counts towards the total.
    ASSERT_EQ(DT_SUCCESS, mesh->removeTile(mesh->getTileRef(mesh->getTile(0)), &data, &size));
    std::vector<unsigned int> salts;
    // Runs 1022 times, which with the removal above makes 1023. From salt 1, 1022 removals reach
    // 1023 and the last one wraps. Each round must reuse slot 0, the slot whose salt is read at
    // the end.
    for (int i = 1; i < 1023; ++i)
    {
        dtTileRef ref = 0;
        // Without DT_TILE_FREE_DATA the store only borrows the vector's memory, so `copy` has to
        // stay alive and unresized while the tile is in.
        ASSERT_EQ(DT_SUCCESS, mesh->addTile(copy.data(), (int)copy.size(), 0, 0, &ref));
        ASSERT_EQ(DT_SUCCESS, mesh->removeTile(ref, &data, &size));
        EXPECT_EQ(copy.data(), data);
    }
    EXPECT_EQ(1u, mesh->getTile(0)->salt) << "2^10 - 1 removals";
}

// Converting a float beyond int's range, or a NaN, to int is undefined in C++, so the location has
// to be bounded before the cast. The bound is 2^24 = 16777216 either way; x gives tx and z gives
// ty.
TEST(DetourNavMesh, TileLocationIsClampedFarAway)
{
    MeshPtr mesh = MakeQuad();
    const float far[3] = {1e30f, 0, -1e30f};
    int tx = 0, ty = 0;
    mesh->calcTileLoc(far, &tx, &ty);
    EXPECT_EQ(16777216, tx);
    EXPECT_EQ(-16777216, ty);
    // A NaN axis yields 0 and does not disturb the other one: z = 15 still lands in row 1.
    const float nan[3] = {std::nanf(""), 0, 15};
    mesh->calcTileLoc(nan, &tx, &ty);
    EXPECT_EQ(0, tx);
    EXPECT_EQ(1, ty);
}

TEST(DetourNavMesh, NeighbourTilesLinkOverTheSharedPartOnly)
{
    // Tile 0 has a full edge on x = 10 (z 0..10); tile 1 touches it over z 2..6.
    MeshPtr mesh = LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 10, 10)}), Tile(1, 0, {Rect(10, 2, 20, 6)})});
    ASSERT_TRUE(mesh);
    const dtMeshTile* left = mesh->getTileAt(0, 0, 0);
    const dtMeshTile* right = mesh->getTileAt(1, 0, 0);
    const dtPoly& p = left->polys[0];
    ASSERT_NE(DT_NULL_LINK, p.firstLink);
    // Side 0 is the border towards larger x. The link back from the right tile carries 4, the
    // opposite side.
    const dtLink& l = left->links[p.firstLink];
    EXPECT_EQ(mesh->getPolyRefBase(right), l.ref);
    EXPECT_EQ(0, l.side);
    // The edge runs from z = 10 down to z = 0; the shared part z 2..6 is 0.4..0.8 of it.
    EXPECT_EQ((unsigned char)(0.4f * 255), l.bmin);
    // bmin and bmax store the shared part as fractions of the edge scaled to a byte. Measured from
    // z = 10, z = 6 lies at 4/10 and z = 2 at 8/10, giving 102 and 204.
    EXPECT_EQ((unsigned char)(0.8f * 255), l.bmax);
    const dtLink& back = right->links[right->polys[0].firstLink];
    EXPECT_EQ(mesh->getPolyRefBase(left), back.ref);
    EXPECT_EQ(4, back.side);
    // Seen from the small tile the whole edge is shared, so the range is the full 0 to 255.
    EXPECT_EQ(0, back.bmin);
    EXPECT_EQ(255, back.bmax);
}

// A border climbing along its length (a slope rising along z, cut at x = 10) links like a flat one: the
// two tiles' edges lie on one line in height.
TEST(DetourNavMesh, NeighbourTilesLinkAlongABorderThatClimbs)
{
    // Both polygons lie on the plane y = z - 2 and share the edge from (10, 0, 2) to (10, 8, 10),
    // one running it upwards and the other downwards. Height changes by 8 along it, so the match
    // must compare heights at the same z, not one height per edge.
    Polygon west, east;
    west.verts = {Vec3{0, 0, 2}, Vec3{0, 8, 10}, Vec3{10, 8, 10}, Vec3{10, 0, 2}};
    east.verts = {Vec3{10, 0, 2}, Vec3{10, 8, 10}, Vec3{20, 8, 10}, Vec3{20, 0, 2}};
    MeshPtr mesh = LoadMesh(SmallSettings(), {Tile(0, 0, {west}), Tile(1, 0, {east})});
    ASSERT_TRUE(mesh);
    const dtMeshTile* left = mesh->getTileAt(0, 0, 0);
    const dtMeshTile* right = mesh->getTileAt(1, 0, 0);
    ASSERT_NE(DT_NULL_LINK, left->polys[0].firstLink);
    EXPECT_EQ(mesh->getPolyRefBase(right), left->links[left->polys[0].firstLink].ref);
    ASSERT_NE(DT_NULL_LINK, right->polys[0].firstLink);
    EXPECT_EQ(mesh->getPolyRefBase(left), right->links[right->polys[0].firstLink].ref);
}

// The store's parameters: none, or a negative tile count, are refused; a sound set gives its slots.
TEST(DetourNavMesh, InitRefusesMissingParametersAndANegativeTileCount)
{
    dtNavMeshParams params = {{0, 0, 0}, 10, 10, 4, 16};
    MeshPtr mesh(dtAllocNavMesh());
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh->init(nullptr, 4));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh->init(&params, -1));
    // The refused calls leave the store without slots, and the same object can still be
    // initialised afterwards.
    EXPECT_EQ(0, mesh->getMaxTiles());
    EXPECT_EQ(DT_SUCCESS, mesh->init(&params, 4));
    EXPECT_EQ(4, mesh->getMaxTiles());
}

// Two layers of one grid cell are separate tiles, told apart by the layer number. Having no common
// border, they are joined here only by the bridge's connection.
TEST(DetourNavMesh, FloorAndBridgeShareOneCellAndLinkThroughAConnection)
{
    const Settings s = SmallSettings();
    TileInput floor = Tile(0, 0, {Rect(0, 0, 10, 10, 0)}, 0);
    TileInput bridge = Tile(0, 0, {Rect(0, 4, 10, 6, 5)}, 1);
    // The start is on the bridge; the end at z = 8 is past the bridge's strip (z 4 to 6) but above
    // the floor, so it can only land on the other layer.
    bridge.connections.push_back({Vec3{5, 5, 5}, Vec3{5, 0, 8}, 1.0f, true, 2});
    MeshPtr mesh = LoadMesh(s, {floor, bridge});
    ASSERT_TRUE(mesh);
    const dtMeshTile* tiles[4];
    EXPECT_EQ(2, mesh->getTilesAt(0, 0, tiles, 4));
    const dtMeshTile* top = mesh->getTileAt(0, 0, 1);
    const dtMeshTile* ground = mesh->getTileAt(0, 0, 0);
    // The search box reaches 1 unit around the point, while the layers are 5 apart, so each query
    // can find only its own layer.
    EXPECT_EQ(mesh->getPolyRefBase(top), NearestPoly(*mesh, 5, 5, 5));
    EXPECT_EQ(mesh->getPolyRefBase(ground), NearestPoly(*mesh, 5, 0, 5));
    // The connection's end lies in its own footprint (side 0xFF) and lands on the other layer.
    ASSERT_EQ(0xff, top->offMeshCons[0].side);
    // Connections are polygons too and follow the ground ones, so with one rectangle at index 0
    // the connection is index 1.
    const dtPoly& con = top->polys[1];
    // Collects one bit per linked end: end 0 sets 1, end 1 sets 2, so 3 means both ends are
    // attached.
    int ends = 0;
    for (unsigned int i = con.firstLink; i != DT_NULL_LINK; i = top->links[i].next)
    {
        ends |= 1 << top->links[i].edge;
        if (top->links[i].edge == 1)
        {
            EXPECT_EQ(mesh->getPolyRefBase(ground), top->links[i].ref);
        }
    }
    EXPECT_EQ(3, ends);
    // The floor has no neighbour tiles, so the head of its list must be the landing link. It
    // points to the connection's polygon, and edge 0xff marks it as belonging to no edge of the
    // floor polygon.
    const dtLink& landing = ground->links[ground->polys[0].firstLink];
    EXPECT_EQ(mesh->getPolyRefBase(top) | 1, landing.ref);
    EXPECT_EQ(0xff, landing.edge);
    // Removing the bridge removes the landing link of the floor.
    ASSERT_EQ(DT_SUCCESS, mesh->removeTile(mesh->getTileRef(top), nullptr, nullptr));
    EXPECT_EQ(DT_NULL_LINK, ground->polys[0].firstLink);
}

// The two rectangles touch and would normally be linked inside the tile. With no slot to take, the
// load must still succeed and leave the polygons unlinked.
TEST(DetourNavMesh, TileWithoutLinkSlotsHasAnEmptyFreeList)
{
    Settings s = SmallSettings();
    std::vector<unsigned char> blob = navbuild::WriteTile(s, Tile(0, 0, {Rect(0, 0, 5, 10), Rect(5, 0, 10, 10)}));
    // Rewrite the tile with no link slots: drop the link array and set maxLinkCount to 0.
    dtMeshHeader h;
    std::memcpy(&h, blob.data(), sizeof(h));
    // The link array follows the header, the vertices (three floats, 12 bytes each) and the
    // polygons (36 bytes each). The offset holds only while those sizes and that order match the
    // tile format.
    const size_t linksAt = sizeof(h) + 12 * (size_t)h.vertCount + 36 * (size_t)h.polyCount;
    // Uses the old maxLinkCount for the length to cut, so this has to come before the header's
    // count is zeroed.
    blob.erase(blob.begin() + (long)linksAt, blob.begin() + (long)linksAt + 12 * h.maxLinkCount);
    h.maxLinkCount = 0;
    std::memcpy(blob.data(), &h, sizeof(h));
    const std::vector<unsigned char> set = navbuild::WriteTileSet(s, {blob});
    MeshPtr mesh(dtAllocNavMesh());
    ASSERT_EQ(DT_SUCCESS, mesh->initTiles(set.data(), (int)set.size()));
    const dtMeshTile* t = mesh->getTile(0);
    // An empty free list must be DT_NULL_LINK and not 0, because 0 is the index of a real first
    // slot.
    EXPECT_EQ(DT_NULL_LINK, t->linksFreeList);
    EXPECT_EQ(DT_NULL_LINK, t->polys[0].firstLink) << "no links could be made";
}

// A tile with nothing walkable, or only a link's end points, has no polygons and no detail triangles; it
// loads beside a walkable one.
TEST(DetourNavMesh, ATileWithoutPolygonsLoads)
{
    TileInput links = Tile(1, 0, {});
    links.connections.push_back({Vec3{12, 0, 2}, Vec3{18, 0, 2}, 0.6f, true, 0});
    for (const TileInput& empty : {Tile(1, 0, {}), links})
    {
        MeshPtr mesh = LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 10, 10)}), empty});
        ASSERT_NE(nullptr, mesh) << empty.connections.size();
        const dtMeshTile* tile = mesh->getTileAt(1, 0, 0);
        ASSERT_NE(nullptr, tile);
        EXPECT_EQ(0, tile->header->detailTriCount);
        // Each connection adds one polygon, so the bare tile has 0 and the one with a link has 1.
        // Neither adds detail triangles.
        EXPECT_EQ(int(empty.connections.size()), tile->header->polyCount);
        EXPECT_NE(nullptr, mesh->getTileAt(0, 0, 0));
    }
}

// Slot 1 is still occupied when the restore runs, so the call replaces the tile in place: the
// count stays at 2, but the salt moves on and references to the earlier tile no longer match.
TEST(DetourNavMesh, RestoreTilePutsTheStoredTileBack)
{
    const Settings s = SmallSettings();
    const std::vector<unsigned char> set =
        BuildSet(s, {Tile(0, 0, {Rect(0, 0, 10, 10)}), Tile(1, 0, {Rect(10, 0, 20, 10)})});
    MeshPtr mesh(dtAllocNavMesh());
    ASSERT_EQ(DT_SUCCESS, mesh->initTiles(set.data(), (int)set.size()));
    const dtTileRef before = mesh->getTileRef(mesh->getTile(1));
    ASSERT_EQ(DT_SUCCESS, mesh->restoreTile(set.data(), (int)set.size(), 1));
    EXPECT_EQ(2, mesh->getTileCount());
    EXPECT_NE(nullptr, mesh->getTile(1)->header);
    EXPECT_NE(before, mesh->getTileRef(mesh->getTile(1))) << "a new salt";
    // The set has entries 0 and 1, so 2 is the first index past its end.
    EXPECT_EQ(DT_FAILURE, mesh->restoreTile(set.data(), (int)set.size(), 2));

    // An empty entry is refused before the slot's tile is touched.
    const std::vector<unsigned char> hollow =
        navbuild::WriteTileSet(s, {navbuild::WriteTile(s, Tile(0, 0, {Rect(0, 0, 10, 10)})), {}});
    // Entry 1 exists here but has no bytes, so the index is in range and the emptiness alone
    // causes the refusal.
    EXPECT_EQ(DT_FAILURE, mesh->restoreTile(hollow.data(), (int)hollow.size(), 1));
    EXPECT_EQ(2, mesh->getTileCount());
    EXPECT_NE(nullptr, mesh->getTile(1)->header);
}

TEST(DetourGeometry, PointInPolygonCountsTheBorderAsInside)
{
    const float square[12] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};
    // Each case is x, z and the expected answer, 1 for inside. They cover the middle, an edge, a
    // corner and points just beyond two sides.
    const float cases[][4] = {{0.5f, 0.5f, 1}, {0, 0.5f, 1}, {1, 1, 1}, {1.01f, 0.5f, 0}, {0.5f, -0.01f, 0}};
    for (const auto& c : cases)
    {
        const float p[3] = {c[0], 0, c[1]};
        EXPECT_EQ(c[2] != 0, dtPointInPolygon(p, square, 4)) << c[0] << "," << c[1];
    }
    // At x = 1, z = 1 the triangle's plane gives 1 + 1/2 = 1.5, whatever the y of the query point.
    const float tri[9] = {0, 0, 0, 0, 2, 4, 4, 4, 0};
    const float p[3] = {1, 0, 1};
    float h = 0;
    ASSERT_TRUE(dtClosestHeightPointTriangle(p, tri, tri + 3, tri + 6, h));
    EXPECT_NEAR(1.5f, h, 1e-5f) << "the plane y = x + z / 2";
    float t = 0;
    // Height is ignored: in x and z the segment runs from (0, 0) to (4, 0), so the point (1, 1) is
    // at squared distance 1, and its foot lies at t = 1/4. The call writes t, which the next check
    // reads.
    EXPECT_NEAR(dtDistancePtSegSqr2D(p, tri, tri + 6, t), 1.0f, 1e-6f);
    EXPECT_NEAR(0.25f, t, 1e-6f);
}

TEST(DetourAlloc, BlocksAreAlignedAndCountedUnderTheNavigationLabel)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemNavigation);
    ASSERT_NE(nullptr, allocator);
    void* a = dtAlloc(40);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0u, (uintptr_t)a % 16);
    EXPECT_TRUE(allocator->Contains(a));
    // Growing the block ends the life of `a`, so from here only `b` may be used or freed. The new
    // block must keep the 16-byte alignment and stay with the same allocator.
    void* b = dtRealloc(a, 4000);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0u, (uintptr_t)b % 16);
    EXPECT_TRUE(allocator->Contains(b));
    dtFree(b);
    // Freeing null has to be harmless, as with the standard free.
    dtFree(nullptr);
}

// A tile's grid place may lie up to 2^24 tiles from the origin either way, and no further.
TEST(DetourNavMesh, TilesUpToTwoToTheTwentyFourthFromTheOriginLoadAndNoFurther)
{
    const int limit = 1 << 24;
    for (const auto& c : {std::pair<int, bool>{limit, true}, {-limit, true}, {limit + 1, false}, {-limit - 1, false}})
    {
        // 16-unit tiles, the grid's origin placed so that the tile covers x 0 to 16.
        Settings s = SmallSettings(16);
        // For place 2^24 the origin is -268435456, a power of two that float holds exactly, and
        // adding 2^24 tiles of 16 units brings the tile's start back to 0.
        s.orig[0] = -16.0f * float(c.first);
        MeshPtr mesh = LoadMesh(s, {Tile(c.first, 0, {Rect(0, 0, 16, 16)})});
        EXPECT_EQ(c.second, mesh != nullptr) << c.first;
    }
}

// A tile's baked links are numbered from 0 up to their count: each number gives the link's polygon and back,
// and a number at the count or past it, below 0, or in a slot without a tile gives none.
TEST(DetourNavMesh, BakedLinkNumbersMapToTheirPolygonsAndBack)
{
    // Two ground polygons take indices 0 and 1, so links 0 and 1 become polygons 2 and 3.
    // Converting between the two numberings means adding or subtracting the ground polygon count.
    TileInput tile = Tile(0, 0, {Rect(0, 0, 4, 10), Rect(6, 0, 10, 10)});
    tile.connections.push_back({Vec3{3.5f, 0, 2}, Vec3{6.5f, 0, 2}, 0.6f, true, 0});
    tile.connections.push_back({Vec3{3.5f, 0, 8}, Vec3{6.5f, 0, 8}, 0.6f, true, 0});
    MeshPtr mesh = LoadMesh(SmallSettings(), {tile});
    ASSERT_NE(nullptr, mesh);
    const dtPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    for (int i = 0; i < 2; ++i)
    {
        const dtPolyRef ref = mesh->GetPolyRefFromStaticOffMeshLinkIndex(0, i);
        EXPECT_EQ(base | dtPolyRef(2 + i), ref) << i;
        EXPECT_EQ(i, mesh->GetStaticOffMeshLinkIndexFromPolyRef(ref)) << i;
    }
    // The pairs are slot and link number. 2 is the first number past the two links; the last three
    // name slots that this one-tile mesh does not fill.
    for (const auto& bad : {std::pair<int, int>{0, 2}, {0, 3}, {0, -1}, {1, 0}, {-1, 0}, {1000, 0}})
        EXPECT_EQ(0u, mesh->GetPolyRefFromStaticOffMeshLinkIndex(bad.first, bad.second))
            << bad.first << ", " << bad.second;
    EXPECT_EQ(-1, mesh->GetStaticOffMeshLinkIndexFromPolyRef(base)) << "a ground polygon is no link";

    // A slot whose tile was removed holds no links.
    TileInput second = Tile(1, 0, {Rect(10, 0, 20, 10)});
    second.connections.push_back({Vec3{12, 0, 2}, Vec3{18, 0, 2}, 0.6f, true, 0});
    MeshPtr pair = LoadMesh(SmallSettings(), {tile, second});
    ASSERT_NE(nullptr, pair);
    ASSERT_EQ(2, pair->getMaxTiles());
    // Proves the link could be found before the removal, so the 0 afterwards comes from the
    // removal and not from a link that never existed.
    ASSERT_NE(0u, pair->GetPolyRefFromStaticOffMeshLinkIndex(1, 0));
    ASSERT_EQ(DT_SUCCESS, pair->removeTile(pair->getTileRef(pair->getTile(1)), nullptr, nullptr));
    EXPECT_EQ(0u, pair->GetPolyRefFromStaticOffMeshLinkIndex(1, 0));
    // The other tile's links keep their numbers when a neighbour is removed.
    EXPECT_NE(0u, pair->GetPolyRefFromStaticOffMeshLinkIndex(0, 1));
}
