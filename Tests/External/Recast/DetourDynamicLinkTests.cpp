// Run-time settings of baked connections and dynamic off-mesh links.
#include <gtest/gtest.h>

#include <cstring>

#include "External/Recast/Detour/DetourCommon.h"
#include "Tests/External/Recast/NavFixtures.h"

using namespace navtest;

namespace
{
// Two islands in one tile (x 0..4 and 6..10) and two in the tile to the right.
MeshPtr MakeIslands(bool withConnections)
{
    // The 2-unit gap between x = 4 and x = 6 keeps the islands apart on the ground, so only
    // connections or links can join them. The west island is stored first and becomes polygon 0,
    // the east one polygon 1, an order the tests rely on when they write base | 1.
    TileInput left = Tile(0, 0, {Rect(0, 0, 4, 10), Rect(6, 0, 10, 10)});
    if (withConnections)
    {
        left.connections.push_back({Vec3{3.5f, 0, 2}, Vec3{6.5f, 0, 2}, 0.6f, false, 2}); // one-way
        left.connections.push_back({Vec3{3.5f, 0, 8}, Vec3{6.5f, 0, 8}, 0.6f, true, 3});  // two-way
    }
    // The right tile's first island starts at x = 10, where the left tile's eastern island ends,
    // so the two meet at the tile border.
    TileInput right = Tile(1, 0, {Rect(10, 0, 14, 10), Rect(16, 0, 20, 10)});
    return LoadMesh(SmallSettings(), {left, right});
}

// Walks the dynamic links of one polygon and stops at the first that leads to the given link. The
// side is written only on a match, so without one the caller's value stays as it was.
bool HasDynamicLinkTo(const dtNavMesh& mesh, dtPolyRef poly, dtPolyRef link, unsigned char* side = nullptr)
{
    const dtMeshTile* tile = mesh.getTileByRef(poly);
    for (const dtLink* l = mesh.GetFirstDynamicLink(tile, poly); l; l = mesh.GetNextDynamicLink(tile, l))
        if (l->ref == link)
        {
            if (side)
                *side = l->side;
            return true;
        }
    return false;
}
} // namespace

TEST(DetourDynamicLinks, FiveLinksGrowTheRecordStoreFromFourToEight)
{
    MeshPtr mesh = MakeIslands(false);
    const dtMeshTile* tile = mesh->getTileAt(0, 0, 0);
    // The tile's index in the mesh's tile array, got by pointer distance from tile 0.
    // getDynamicLinks takes this slot, not a tile reference.
    const int slot = (int)(tile - mesh->getTile(0));
    std::vector<dtPolyRef> refs;
    for (int i = 0; i < 5; ++i)
    {
        // Start and end lie 0.2 inside the facing edges (x = 4 and x = 6), and z runs from 1 to 5,
        // so every pair is on the islands and no snapping is needed.
        const float a[3] = {3.8f, 0, 1.0f + i}, b[3] = {6.2f, 0, 1.0f + i};
        refs.push_back(mesh->AddDynamicOffMeshLink(a, b, 100 + i, true, 4));
        ASSERT_NE(0u, refs.back());
        EXPECT_EQ(i < 4 ? 4u : 8u, mesh->getDynamicLinks(slot)->offMeshLinks.capacity) << i;
    }
    // References count on from the tile's polygon count.
    EXPECT_EQ(mesh->getPolyRefBase(tile) | 2, refs[0]);
    // The polygon part of a reference is the tile's polygon count plus the record index: the fifth
    // link is record 4, so 2 + 4 = 6.
    EXPECT_EQ(mesh->getPolyRefBase(tile) | 6, refs[4]);
    EXPECT_FALSE(mesh->isValidPolyRef(refs[0])) << "not a stored polygon";
    int id = 0;
    ASSERT_EQ(DT_SUCCESS, mesh->getOffMeshLinkInstanceIDByRef(refs[3], &id));
    EXPECT_EQ(103, id);
    // Removal must not move other records: the reference to record 4, taken earlier, has to keep
    // finding its link after record 3 is gone.
    mesh->RemoveDynamicOffMeshLink(refs[3]);
    EXPECT_EQ(nullptr, mesh->GetDynamicOffMeshLinkData(refs[3]));
    EXPECT_EQ(DT_FAILURE, mesh->getOffMeshLinkInstanceIDByRef(refs[3], &id));
    EXPECT_NE(nullptr, mesh->GetDynamicOffMeshLinkData(refs[4]));
    // The freed record is taken again.
    const float a[3] = {3.8f, 0, 9}, b[3] = {6.2f, 0, 9};
    // The reused record gives the very same reference value, since slot, salt and index are
    // unchanged. A reference kept past its link's removal would therefore name the new link.
    EXPECT_EQ(refs[3], mesh->AddDynamicOffMeshLink(a, b, 7, true, 4));
    // The newest record heads the tile's list of live ones; removed, it leaves the list.
    const TileDynamicLinks* dl = mesh->getDynamicLinks(slot);
    // Follows the record indices from the head to -1, newest first. The limit of 16, more than
    // this test ever stores, makes a list that loops fail the comparison instead of hanging the
    // test.
    auto live = [&] {
        std::vector<int32_t> records;
        for (int32_t i = dl->firstOffMeshLink; i != -1 && records.size() < 16; i = (int32_t)dl->offMeshLinks.items[i].next)
            records.push_back(i);
        return records;
    };
    EXPECT_EQ(5u, live().size());
    EXPECT_EQ(3, live().front());
    mesh->RemoveDynamicOffMeshLink(refs[3]);
    // Before this removal the order was 3, 4, 2, 1, 0; taking out the head leaves the rest in
    // place.
    EXPECT_EQ((std::vector<int32_t>{4, 2, 1, 0}), live());
    // Cleared, the store hands its eight records out again before it grows.
    mesh->ClearDynamicOffMeshLinks();
    for (int i = 0; i < 8; ++i)
    {
        const float c[3] = {3.8f, 0, 1.0f + i}, d[3] = {6.2f, 0, 1.0f + i};
        EXPECT_NE(0u, mesh->AddDynamicOffMeshLink(c, d, 200 + i, false, 4)) << i;
    }
    EXPECT_EQ(8u, mesh->getDynamicLinks(slot)->offMeshLinks.capacity);
}

TEST(DetourDynamicLinks, EveryChangeRaisesTheRevisionWhichSkipsZero)
{
    MeshPtr mesh = MakeIslands(true);
    const dtMeshTile* tile = mesh->getTileAt(0, 0, 0);
    const dtPolyRef baked = mesh->GetPolyRefFromStaticOffMeshLinkIndex((int)(tile - mesh->getTile(0)), 1);
    ASSERT_EQ(1, mesh->GetStaticOffMeshLinkIndexFromPolyRef(baked));
    // From here rev is the expected value: each ++rev demands that the call before it raised the
    // revision by exactly one, so the order of the calls and checks matters.
    unsigned int rev = mesh->getRevision();
    const float a[3] = {3.8f, 0, 5}, b[3] = {6.2f, 0, 5};
    const dtPolyRef link = mesh->AddDynamicOffMeshLink(a, b, 1, false, 4);
    EXPECT_EQ(++rev, mesh->getRevision());
    EXPECT_EQ(DT_SUCCESS, mesh->setOffMeshPolyAccess(baked, false));
    EXPECT_EQ(++rev, mesh->getRevision());
    EXPECT_EQ(DT_SUCCESS, mesh->setOffMeshPolyCostOverride(baked, 2.5f));
    EXPECT_EQ(++rev, mesh->getRevision());
    // Any negative cost is stored as -1, the mark for no override. Zero, set further down, is a
    // real override and must stay apart from it.
    EXPECT_EQ(DT_SUCCESS, mesh->setOffMeshPolyCostOverride(link, -3.0f));
    EXPECT_EQ(-1.0f, mesh->GetDynamicOffMeshLink(link)->costOverride) << "a negative cost restores the area cost";
    EXPECT_EQ(++rev, mesh->getRevision());
    EXPECT_EQ(DT_SUCCESS, mesh->setOffMeshPolyCostOverride(link, 0.0f));
    EXPECT_EQ(0.0f, mesh->GetDynamicOffMeshLink(link)->costOverride) << "a free crossing";
    EXPECT_EQ(++rev, mesh->getRevision());
    EXPECT_EQ(DT_SUCCESS, mesh->setOffMeshPolyInstanceID(baked, 9));
    EXPECT_EQ(rev, mesh->getRevision()) << "the owner is no change of the path";
    EXPECT_EQ(DT_FAILURE, mesh->setOffMeshPolyAccess(mesh->getPolyRefBase(tile), true)) << "a ground polygon";
    // At the largest unsigned value the next raise would wrap to 0. The removal that follows must
    // land on 1 instead.
    mesh->debugSetRevision(0xffffffffu);
    mesh->RemoveDynamicOffMeshLink(link);
    EXPECT_EQ(1u, mesh->getRevision());
}

TEST(DetourDynamicLinks, OneWayLinkIsEnteredOnlyFromItsStart)
{
    MeshPtr mesh = MakeIslands(false);
    const dtMeshTile* tile = mesh->getTileAt(0, 0, 0);
    const dtPolyRef west = mesh->getPolyRefBase(tile), east = west | 1;
    const float a[3] = {3.8f, 0, 5}, b[3] = {6.2f, 0, 5};
    const dtPolyRef oneWay = mesh->AddDynamicOffMeshLink(a, b, 1, false, 4);
    ASSERT_NE(0u, oneWay);
    // Only the start polygon gets a link into a one-way connection. The connectivity query below
    // must agree with these lists.
    EXPECT_TRUE(HasDynamicLinkTo(*mesh, west, oneWay));
    EXPECT_FALSE(HasDynamicLinkTo(*mesh, east, oneWay));
    EXPECT_TRUE(mesh->IsPolyConnectedToDynamicOffMeshLink(west, oneWay));
    EXPECT_FALSE(mesh->IsPolyConnectedToDynamicOffMeshLink(east, oneWay));
    // Its own links reach both ends; its end points are the snapped points.
    const dtDynamicOffMeshLinkData* d = mesh->GetDynamicOffMeshLinkData(oneWay);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(0xff, d->con.side);
    // The last argument of AddDynamicOffMeshLink picks the flag bit: 4 gives 1 << 4 = 16, which is
    // what a filter's include flags are matched against.
    EXPECT_EQ(1u << 4, d->flags);
    float s[3], e[3];
    // The first argument is the polygon the traveller comes from. From the west the points come as
    // stored; from the east they are swapped, even though this link cannot be entered there.
    ASSERT_EQ(DT_SUCCESS, mesh->getOffMeshConnectionPolyEndPoints(west, oneWay, s, e));
    EXPECT_FLOAT_EQ(3.8f, s[0]);
    EXPECT_FLOAT_EQ(6.2f, e[0]);
    ASSERT_EQ(DT_SUCCESS, mesh->getOffMeshConnectionPolyEndPoints(east, oneWay, s, e));
    EXPECT_FLOAT_EQ(6.2f, s[0]) << "travel order from the end";

    // A two-way link ending in its start tile links back with side 0xFF.
    const dtPolyRef twoWay = mesh->AddDynamicOffMeshLink(a, b, 2, true, 4);
    // Starts at 0 so that 0xff can only have come from the link that was found.
    unsigned char side = 0;
    EXPECT_TRUE(HasDynamicLinkTo(*mesh, east, twoWay, &side));
    EXPECT_EQ(0xff, side);
    // Only a ground polygon entering a dynamic link is judged; anything else counts as connected.
    EXPECT_TRUE(mesh->IsPolyConnectedToDynamicOffMeshLink(twoWay, oneWay));
    EXPECT_TRUE(mesh->IsPolyConnectedToDynamicOffMeshLink(east, west));

    // Points beyond the walkable radius or climb of the mesh make no link.
    const float off[3] = {5, 0, 5}, high[3] = {3.8f, 3, 5};
    // The point off lies at x = 5, a full unit from either island, and high is 3 units above the
    // floor. The end b is good in both calls, so one bad end is enough to get 0.
    EXPECT_EQ(0u, mesh->AddDynamicOffMeshLink(off, b, 3, true, 4));
    EXPECT_EQ(0u, mesh->AddDynamicOffMeshLink(high, b, 3, true, 4));
}

TEST(DetourDynamicLinks, CrossTileLinkLosesItsEndWhenTheEndTileGoes)
{
    MeshPtr mesh = MakeIslands(false);
    const dtMeshTile* left = mesh->getTileAt(0, 0, 0);
    const dtMeshTile* right = mesh->getTileAt(1, 0, 0);
    const dtPolyRef east = mesh->getPolyRefBase(left) | 1;
    const dtPolyRef farWest = mesh->getPolyRefBase(right);
    // Half a unit to each side of the tile border at x = 10: the link starts on the left tile's
    // eastern island and ends on the right tile's western one.
    const float a[3] = {9.5f, 0, 5}, b[3] = {10.5f, 0, 5};
    const dtPolyRef link = mesh->AddDynamicOffMeshLink(a, b, 1, true, 4);
    ASSERT_NE(0u, link);
    EXPECT_EQ(0, mesh->GetDynamicOffMeshLink(link)->side);
    unsigned char side = 0;
    ASSERT_TRUE(HasDynamicLinkTo(*mesh, farWest, link, &side));
    // The end polygon sees the link from the opposite side: of eight directions, the one facing 0
    // is 0 + 4.
    EXPECT_EQ(4, side);
    EXPECT_TRUE(HasDynamicLinkTo(*mesh, east, link));
    const unsigned int revision = mesh->getRevision();
    ASSERT_EQ(DT_SUCCESS, mesh->removeTile(mesh->getTileRef(right), nullptr, nullptr));
    EXPECT_NE(nullptr, mesh->GetDynamicOffMeshLinkData(link)) << "the record stays in its start slot";
    // Losing the end tile does not count as a change of the links, unlike adding or removing one.
    EXPECT_EQ(revision, mesh->getRevision());
    // Removing the start tile drops the record with the slot.
    ASSERT_EQ(DT_SUCCESS, mesh->removeTile(mesh->getTileRef(left), nullptr, nullptr));
    EXPECT_EQ(nullptr, mesh->GetDynamicOffMeshLinkData(link));
    unsigned int slot = 0, index = 0;
    EXPECT_FALSE(mesh->GetDynamicOffMeshLinkTileAndIndex(link, &slot, &index)) << "the salt changed";
}

TEST(DetourDynamicLinks, StaleOrForeignReferencesAreNotDynamicLinks)
{
    MeshPtr mesh = MakeIslands(false);
    const dtMeshTile* tile = mesh->getTileAt(0, 0, 0);
    const dtPolyRef base = mesh->getPolyRefBase(tile);
    unsigned int slot, index;
    EXPECT_FALSE(mesh->GetDynamicOffMeshLinkTileAndIndex(base | 2, &slot, &index)) << "no record yet";
    EXPECT_FALSE(mesh->GetDynamicOffMeshLinkTileAndIndex(base | 900, &slot, &index)) << "beyond the store";
    const float a[3] = {3.8f, 0, 5}, b[3] = {6.2f, 0, 5};
    const dtPolyRef link = mesh->AddDynamicOffMeshLink(a, b, 1, true, 4);
    ASSERT_TRUE(mesh->GetDynamicOffMeshLinkTileAndIndex(link, &slot, &index));
    EXPECT_EQ(0u, index);
    // The salt sits above the tile and polygon bits, so this adds one to it and leaves slot and
    // index as they were. Only the salt check can tell this reference from the live one.
    const dtPolyRef otherSalt = link + (1u << (mesh->getTileBits() + mesh->getPolyBits()));
    EXPECT_FALSE(mesh->GetDynamicOffMeshLinkTileAndIndex(otherSalt, &slot, &index));
    EXPECT_EQ(nullptr, mesh->GetDynamicOffMeshLinkData(otherSalt));
    mesh->RemoveDynamicOffMeshLink(otherSalt); // ignored
    EXPECT_NE(nullptr, mesh->GetDynamicOffMeshLinkData(link));
    mesh->ClearDynamicOffMeshLinks();
    EXPECT_EQ(nullptr, mesh->GetDynamicOffMeshLinkData(link));
    // Clearing must also take the links out of the ground polygons' lists, or a search could step
    // onto a record that is gone.
    EXPECT_FALSE(HasDynamicLinkTo(*mesh, base, link));
    // No tile, or a store never set up, has no links and no tiles.
    EXPECT_EQ(nullptr, mesh->GetFirstDynamicLink(nullptr, base));
    // Allocated but never given tiles, so the lookups below have no tile array to read.
    MeshPtr empty(dtAllocNavMesh());
    const dtMeshTile* tiles[4] = {};
    EXPECT_EQ(0, empty->getTilesAt(0, 0, tiles, 4));
    EXPECT_EQ(nullptr, empty->GetFirstDynamicLink(nullptr, base));
}

TEST(DetourDynamicLinks, AccessOffRejectsEveryFilterAndOnSetsTheAreaBit)
{
    MeshPtr mesh = MakeIslands(true);
    const dtMeshTile* tile = mesh->getTileAt(0, 0, 0);
    const int slot = (int)(tile - mesh->getTile(0));
    for (int i = 0; i < 2; ++i)
    {
        const dtPolyRef ref = mesh->GetPolyRefFromStaticOffMeshLinkIndex(slot, i);
        const dtPoly* poly = nullptr;
        ASSERT_TRUE(mesh->getOffMeshConnectionAndPoly(ref, nullptr, &poly));
        ASSERT_EQ(DT_SUCCESS, mesh->setOffMeshPolyAccess(ref, false));
        // A filter passes a polygon only if they share a flag bit, so zero flags match no include
        // mask. The poly pointer reads the mesh's own polygon and sees each change without being
        // fetched again.
        EXPECT_EQ(0u, poly->flags & 0xffffffffu);
        ASSERT_EQ(DT_SUCCESS, mesh->setOffMeshPolyAccess(ref, true));
        // The bit is rebuilt from the area, which switching off leaves alone: areas 2 and 3 give
        // flags 4 and 8.
        EXPECT_EQ(1u << poly->getArea(), poly->flags);
    }
}

// In a tile with a height mesh a link's ends snap onto the polygons' own surfaces too: a start just west of
// the eastern island comes onto its west edge, not onto the line to the tile's first vertex.
TEST(DetourDynamicLinks, InAHeightMeshTileALinkEndSnapsOntoItsPolygon)
{
    std::vector<unsigned char> set = BuildSet(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 4, 10), Rect(6, 0, 10, 10)})});
    const uint32_t tileMagic = 0x444E4156;
    // Searches byte by byte for the first tile header, so nothing is assumed about what the set
    // stores before it. Writing the bound as i + 4 <= size keeps the four-byte compare inside the
    // data.
    for (size_t i = 0; i + 4 <= set.size(); ++i)
        if (std::memcmp(&set[i], &tileMagic, 4) == 0)
        {
            // Replaces the whole flags field, 60 bytes after the magic, before the mesh is loaded.
            // The assertion on header->flags below proves the offset still fits the header's
            // layout.
            std::memcpy(&set[i + 60], &DT_MESH_HEADER_HEIGHT_MESH, 4);
            break;
        }
    MeshPtr mesh(dtAllocNavMesh());
    ASSERT_EQ(DT_SUCCESS, mesh->initTiles(set.data(), (int)set.size()));
    ASSERT_TRUE(mesh->getTile(0)->header->flags & DT_MESH_HEADER_HEIGHT_MESH);
    // The start is 0.4 west of the edge x = 6 and should move to (6, 0.2); the end lies inside the
    // western island and should stay at (2, 2).
    const float a[3] = {5.6f, 0, 0.2f}, b[3] = {2, 0, 2};
    const dtPolyRef link = mesh->AddDynamicOffMeshLink(a, b, 1, true, 4);
    ASSERT_NE(0u, link);
    const dtDynamicOffMeshLinkData* d = mesh->GetDynamicOffMeshLinkData(link);
    ASSERT_NE(nullptr, d);
    // The end points are six floats: x, y, z of the start, then of the end.
    EXPECT_FLOAT_EQ(6, d->endPoints[0]);
    EXPECT_FLOAT_EQ(0.2f, d->endPoints[2]);
    EXPECT_FLOAT_EQ(2, d->endPoints[3]);
    EXPECT_FLOAT_EQ(2, d->endPoints[5]);
}

TEST(DetourDynamicLinks, ReferencesThatWouldNotFitThePolygonBitsAreNotMade)
{
    Settings s = SmallSettings();
    s.maxPolys = 4; // two polygon bits: the two stored polygons leave room for two links
    MeshPtr mesh = LoadMesh(s, {Tile(0, 0, {Rect(0, 0, 4, 10), Rect(6, 0, 10, 10)})});
    ASSERT_TRUE(mesh);
    ASSERT_EQ(2, mesh->getPolyBits());
    const float a[3] = {3.8f, 0, 5}, b[3] = {6.2f, 0, 5};
    // The same two points may be linked more than once; each call makes a link of its own. These
    // two take polygon numbers 2 and 3, the last that two bits can hold.
    EXPECT_NE(0u, mesh->AddDynamicOffMeshLink(a, b, 1, true, 4));
    EXPECT_NE(0u, mesh->AddDynamicOffMeshLink(a, b, 2, true, 4));
    const unsigned int revision = mesh->getRevision();
    // The third would be number 4, which needs a third bit and would spill into the tile bits. The
    // call must give up before it touches the list or the revision.
    EXPECT_EQ(0u, mesh->AddDynamicOffMeshLink(a, b, 3, true, 4));
    EXPECT_EQ(revision, mesh->getRevision()) << "nothing was added";
    const int slot = (int)(mesh->getTileAt(0, 0, 0) - mesh->getTile(0));
    // Counts the live list on the spot: the refused link must not have left a record behind.
    EXPECT_EQ(2, [&] {
        int live = 0;
        const TileDynamicLinks* dl = mesh->getDynamicLinks(slot);
        for (int32_t i = dl->firstOffMeshLink; i != -1; i = (int32_t)dl->offMeshLinks.items[i].next)
            live++;
        return live;
    }());
}
