// Carved tile conversion: an uncut tile written back unchanged, fan detail triangles, border codes,
// off-mesh connections carried over, the polygon limit, and a carved tile the store takes back.
#include "Runtime/NavMesh/TileConversion.h"

#include <gtest/gtest.h>

#include <memory>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/NavMesh/DynamicMesh.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/NavMeshBuilder/NavMeshBuilder.h"

namespace
{
// The mesh comes from dtAllocNavMesh, so it has to go back through dtFreeNavMesh; the default
// delete would not match that allocation.
struct MeshDeleter
{
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
typedef std::unique_ptr<dtNavMesh, MeshDeleter> MeshPtr;

// Tile blobs are allocated with Detour's allocator, so dtFree releases them. The same holds once a
// mesh owns the blob.
struct BlobDeleter
{
    void operator()(unsigned char* blob) const { dtFree(blob); }
};
typedef std::unique_ptr<unsigned char, BlobDeleter> BlobPtr;

navbuild::Settings TileSettings()
{
    navbuild::Settings s;
    s.tileWidth = 10.0f;
    s.tileHeight = 10.0f;
    return s;
}

// One 10 x 10 tile of 2 x 2 quads, with `connections` off-mesh connections across it.
MeshPtr LoadTile(int connections)
{
    navbuild::Settings s = TileSettings();
    // Five cells to a side of 10 units make each quad 2 x 2, and the predicate leaves none of them
    // out.
    std::vector<navbuild::TileInput> tiles = navbuild::MakeGridFloor(s, 1, 1, 5, [](int, int) { return false; });
    for (int c = 0; c < connections; ++c)
    {
        navbuild::Connection link;
        // The connections run side by side along x from 1 to 9, at z = 1, 3 and so on, so a
        // vertex's z tells which connection it belongs to.
        link.start = {1.0f, 0.0f, 1.0f + 2.0f * c};
        link.end = {9.0f, 0.0f, 1.0f + 2.0f * c};
        tiles[0].connections.push_back(link);
    }
    const std::vector<unsigned char> set = navbuild::WriteTileSet(s, {navbuild::WriteTile(s, tiles[0])});
    MeshPtr mesh(dtAllocNavMesh());
    EXPECT_FALSE(dtStatusFailed(mesh->initTiles(set.data(), (int)set.size())));
    return mesh;
}

// Middle of the tile's bounds. The dynamic mesh holds positions relative to it, so the same centre
// must be passed when converting to the mesh and back.
Vector3f Centre(const dtMeshTile& tile)
{
    return Vector3f((tile.header->bmin[0] + tile.header->bmax[0]) * 0.5f,
                    (tile.header->bmin[1] + tile.header->bmax[1]) * 0.5f,
                    (tile.header->bmin[2] + tile.header->bmax[2]) * 0.5f);
}

// Views a written blob's arrays the way the store lays them out.
struct TileView
{
    // The arrays follow the header in a fixed order and their sizes come from its counts, so a
    // changed layout has to be changed here as well. The view only points into the blob, which
    // must outlive it.
    explicit TileView(unsigned char* data)
    {
        header = reinterpret_cast<dtMeshHeader*>(data);
        unsigned char* at = data + sizeof(dtMeshHeader);
        verts = reinterpret_cast<float*>(at);
        at += 12 * header->vertCount;
        polys = reinterpret_cast<dtPoly*>(at);
        at += sizeof(dtPoly) * header->polyCount;
        links = reinterpret_cast<dtLink*>(at);
        at += sizeof(dtLink) * header->maxLinkCount;
        detail = reinterpret_cast<dtPolyDetail*>(at);
        // Steps over the detail vertices too, at three floats each, as the tests have no need of
        // them.
        at += sizeof(dtPolyDetail) * header->detailMeshCount + 12 * header->detailVertCount;
        tris = reinterpret_cast<unsigned short*>(at);
    }
    dtMeshHeader* header;
    float* verts;
    dtPoly* polys;
    dtLink* links;
    dtPolyDetail* detail;
    unsigned short* tris;
};
} // namespace

TEST(TileConversion, UncutTileWritesBackTheSamePolygonsNeighboursAndBorders)
{
    MeshPtr store = LoadTile(0);
    const dtMeshTile& tile = *store->getTile(0);
    const Vector3f centre = Centre(tile);
    // Carving snaps on the tile width x 2^-14.
    DynamicMesh mesh((tile.header->bmax[0] - tile.header->bmin[0]) / 16384.0f);
    ASSERT_TRUE(TileToDynamicMesh(&tile, mesh, centre));
    // Links between polygons inside the tile are found on the dynamic mesh, so this has to run
    // before the tile is written. Border codes come from the writer itself; the next test gets
    // them without this call.
    mesh.FindNeighbors();
    int size = -1;
    BlobPtr blob(DynamicMeshToTile(size, mesh, &tile, centre));
    ASSERT_NE(blob, nullptr);
    TileView out(blob.get());
    ASSERT_EQ(out.header->polyCount, tile.header->polyCount);
    EXPECT_EQ(out.header->bvNodeCount, 0);
    for (int i = 0; i < tile.header->polyCount; ++i)
    {
        const dtPoly& a = tile.polys[i];
        const dtPoly& b = out.polys[i];
        ASSERT_EQ(a.vertCount, b.vertCount);
        EXPECT_EQ(b.firstLink, 0u);
        for (int k = 0; k < a.vertCount; ++k)
        {
            EXPECT_EQ(a.neis[k], b.neis[k]) << i << ", " << k;
            // The tolerance of 0.001 is wider than the snapping step of about 0.0006, so snapped
            // vertices still match.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(tile.verts[a.verts[k] * 3 + c], out.verts[b.verts[k] * 3 + c], 1e-3f);
        }
    }
    // The link storage is reserved but blank, and firstLink is 0. Detour builds a tile's links
    // when the tile is added to a mesh.
    for (int l = 0; l < out.header->maxLinkCount; ++l)
        EXPECT_EQ(out.links[l].ref, 0u);
}

TEST(TileConversion, CarvedPiecesGetFanDetailTrianglesAndBorderCodes)
{
    MeshPtr store = LoadTile(0);
    const dtMeshTile& tile = *store->getTile(0);
    const Vector3f centre = Centre(tile);
    DynamicMesh mesh(0.001f);
    // A triangle on the +x border (x = 10) running towards -z, and a quad whose +x edge runs towards +z.
    mesh.AddPolygon(DynamicMesh::Polygon{Vector3f(3, 0, 4), Vector3f(5, 0, 4), Vector3f(5, 0, 2)}, 0, 1);
    mesh.AddPolygon(DynamicMesh::Polygon{Vector3f(0, 0, 0), Vector3f(5, 0, -2), Vector3f(5, 0, 0), Vector3f(0, 0, 1)}, 0,
                    1);
    int size = 0;
    BlobPtr blob(DynamicMeshToTile(size, mesh, &tile, centre));
    ASSERT_NE(blob, nullptr);
    TileView out(blob.get());
    ASSERT_EQ(out.header->detailTriCount, 3);
    // The fourth number holds two bits per triangle edge, 1 meaning the edge lies on the polygon's
    // outline. The lone triangle has 1 + 4 + 16 = 21. The quad is split along 0-2, so its first
    // triangle has 1 + 4 = 5 and its second 4 + 16 = 20.
    const unsigned short expected[3][4] = {{0, 1, 2, 21}, {0, 1, 2, 5}, {0, 2, 3, 20}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(out.tris[t * 4 + k], expected[t][k]) << t << ", " << k;
    // The second polygon's triangles start after the single one of the first.
    EXPECT_EQ(out.detail[1].triBase, 1u);
    // 0x8000 is Detour's external link bit, with side 0 for +x in the low bits.
    EXPECT_EQ(out.polys[0].neis[1], 0x8000); // (10, 4) to (10, 2): on +x, z decreasing
    EXPECT_EQ(out.polys[1].neis[1], 0);      // (10, -2) to (10, 0): z increasing is a wall
}

TEST(TileConversion, OffMeshConnectionsFollowTheMeshVertices)
{
    MeshPtr store = LoadTile(2);
    const dtMeshTile& tile = *store->getTile(0);
    const Vector3f centre = Centre(tile);
    DynamicMesh mesh(0.001f);
    ASSERT_TRUE(TileToDynamicMesh(&tile, mesh, centre));
    mesh.FindNeighbors();
    // Counts of the ground alone. The connections are not part of the dynamic mesh; the writer
    // takes them from the source tile and appends them.
    const int V = mesh.GetVertexCount(), P = mesh.GetPolyCount();
    int size = 0;
    BlobPtr blob(DynamicMeshToTile(size, mesh, &tile, centre));
    ASSERT_NE(blob, nullptr);
    TileView out(blob.get());
    ASSERT_EQ(out.header->offMeshConCount, 2);
    EXPECT_EQ(out.header->offMeshBase, P);
    // Each of the two connections brings its own pair of vertices, placed after the ground ones.
    EXPECT_EQ(out.header->vertCount, V + 4);
    for (int c = 0; c < 2; ++c)
    {
        const dtPoly& poly = out.polys[P + c];
        EXPECT_EQ(poly.verts[0], V + 2 * c);
        EXPECT_EQ(poly.verts[1], V + 2 * c + 1);
        // Back in the tile's own coordinates, with the centre added again: the start's z is 1 or
        // 3, and the end's x on the next line is 9.
        EXPECT_FLOAT_EQ(out.verts[(V + 2 * c) * 3 + 2], 1.0f + 2.0f * c);
        EXPECT_FLOAT_EQ(out.verts[(V + 2 * c + 1) * 3 + 0], 9.0f);
    }

    // The store takes the written tile back in place of the old one.
    unsigned char* old = nullptr;
    int oldSize = 0;
    ASSERT_FALSE(dtStatusFailed(store->removeTile(store->getTileRef(&tile), &old, &oldSize)));
    // With DT_TILE_FREE_DATA the mesh takes over the memory, so the blob has to be released from
    // its pointer or it would be freed twice.
    ASSERT_FALSE(dtStatusFailed(store->addTile(blob.release(), size, DT_TILE_FREE_DATA, 0, nullptr)));
    // The removed tile's data is handed back only if the mesh did not own it; otherwise the mesh
    // has freed it and the pointer stays null.
    if (old != nullptr)
        dtFree(old);
    EXPECT_EQ(store->getTile(0)->header->polyCount, P + 2);
}

TEST(TileConversion, PolygonLimitIsWrittenAndOneMoreIsRefused)
{
    MeshPtr store = LoadTile(0);
    const dtMeshTile& tile = *store->getTile(0);
    for (int count : {4096, 4097})
    {
        DynamicMesh mesh(0.0001f);
        for (int i = 0; i < count; ++i)
        {
            // Triangles with legs of 0.05 stand 0.1 apart in rows of 64, so no two touch and none
            // can be merged. 4096 of them fill 64 rows, and the extra one starts row 64 at z =
            // 6.4.
            const float x = float(i % 64) * 0.1f, z = float(i / 64) * 0.1f;
            mesh.AddPolygon(DynamicMesh::Polygon{Vector3f(x, 0, z), Vector3f(x, 0, z + 0.05f), Vector3f(x + 0.05f, 0, z)},
                            0, 1);
        }
        LogCapture cap;
        // A value no written tile could have, which shows that a refusal leaves the caller's size
        // alone.
        int size = -7;
        BlobPtr blob(DynamicMeshToTile(size, mesh, &tile, Centre(tile)));
        if (count == 4096)
        {
            EXPECT_NE(blob, nullptr);
            EXPECT_GT(size, 0);
        }
        else
        {
            EXPECT_EQ(blob, nullptr);
            EXPECT_EQ(size, -7);
            EXPECT_TRUE(cap.Contains("NavMesh carving failed. Too many polygons created (4097 where maximum is 4096)"));
        }
    }
}
