// Tile sets and tiles are outside input: each blob of the table (written with Python struct by
// Blobs/make_nav_blobs.py) is refused with its status and nothing is taken.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "External/Recast/Detour/DetourAlloc.h"
#include "Tests/External/Recast/NavFixtures.h"

using namespace navtest;

namespace
{
std::vector<unsigned char> ReadBlob(const std::string& name)
{
    const char* root = std::getenv("VELTO_SOURCE_DIR");
    const std::string path = std::string(root ? root : VELTO_SOURCE_DIR) + "/Tests/External/Recast/Blobs/" + name + ".bin";
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct BadBlob
{
    const char* name;
    dtStatus status;
};

const BadBlob kBadBlobs[] = {
    {"set_magic", 0x80000001},         {"set_version_7", 0x80000002},      {"set_short", 0x80000008},
    {"set_count_past_end", 0x80000008}, {"entry_size_past_end", 0x80000008}, {"entry_truncated", 0x80000008},
    {"tile_magic", 0x80000001},        {"tile_version_7", 0x80000002},     {"tile_short_header", 0x80000008},
    {"tile_negative_count", 0x80000008}, {"tile_counts_past_size", 0x80000008}, {"tile_too_many_polys", 0x80000008},
    {"poly_seven_verts", 0x80000008}, {"poly_two_verts", 0x80000008},
    {"vertex_index", 0x80000008},      {"neighbour_index", 0x80000008},    {"neighbour_offmesh", 0x80000008},
    {"border_side", 0x80000008},       {"detail_tri_range", 0x80000008},   {"detail_vert_range", 0x80000008},
    {"detail_vert_past_end", 0x80000008}, {"detail_tri_past_end", 0x80000008},
    {"detail_tri_index", 0x80000008},  {"bv_leaf_index", 0x80000008},      {"bv_leaf_offmesh", 0x80000008},
    {"bv_escape", 0x80000008},         {"bv_first_leaf_offmesh", 0x80000008}, {"connection_poly", 0x80000008},    {"connection_ground", 0x80000008},
    {"connection_side", 0x80000008},   {"offmesh_base", 0x80000008},       {"detail_count", 0x80000008},
    // Bounds and tree factor the queries would turn into out-of-range ints.
    {"bounds_huge", 0x80000008},       {"bounds_nan", 0x80000008},         {"bounds_inverted", 0x80000008},
    {"quant_infinite", 0x80000008},    {"quant_past_tree_range", 0x80000008},
};
} // namespace

TEST(DetourBadInput, ValidSetLoads)
{
    // The tight set has exactly the link slots its connection takes.
    for (const char* name : {"valid", "valid_tight_links"})
    {
        const std::vector<unsigned char> set = ReadBlob(name);
        ASSERT_FALSE(set.empty()) << name;
        MeshPtr mesh(dtAllocNavMesh());
        ASSERT_EQ(DT_SUCCESS, mesh->initTiles(set.data(), (int)set.size())) << name;
        EXPECT_EQ(1, mesh->getTileCount()) << name;
        const dtMeshTile* tile = mesh->getTile(0);
        // The connection's start and end both land on the quad, and the quad links back to it.
        int ends = 0;
        for (unsigned int i = tile->polys[1].firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
            ends |= 1 << tile->links[i].edge;
        EXPECT_EQ(3, ends) << name;
        // Stored with flag 1, two-way: the quad links to it from both ends, where slots are left (the tight
        // set's three hold its own two links and the way in at its start).
        int back = 0;
        for (unsigned int i = tile->polys[0].firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
            back += tile->links[i].ref == (mesh->getPolyRefBase(tile) | 1);
        EXPECT_EQ(std::string(name) == "valid" ? 2 : 1, back) << name;
    }
}

TEST(DetourBadInput, BrokenSetsAreRefusedAndNothingIsTaken)
{
    for (const BadBlob& bad : kBadBlobs)
    {
        const std::vector<unsigned char> set = ReadBlob(bad.name);
        ASSERT_FALSE(set.empty()) << bad.name;
        MeshPtr mesh(dtAllocNavMesh());
        EXPECT_EQ(bad.status, mesh->initTiles(set.data(), (int)set.size())) << bad.name;
        EXPECT_EQ(0, mesh->getTileCount()) << bad.name;
        EXPECT_EQ(0, mesh->getMaxTiles()) << bad.name;
    }
}

TEST(DetourBadInput, BrokenEntriesAreRefusedByRestoreAndAddTile)
{
    const std::vector<unsigned char> valid = ReadBlob("valid");
    for (const BadBlob& bad : kBadBlobs)
    {
        MeshPtr mesh(dtAllocNavMesh());
        ASSERT_EQ(DT_SUCCESS, mesh->initTiles(valid.data(), (int)valid.size()));
        const std::vector<unsigned char> set = ReadBlob(bad.name);
        const dtStatus restored = mesh->restoreTile(set.data(), (int)set.size(), 0);
        EXPECT_TRUE(dtStatusFailed(restored)) << bad.name;
        EXPECT_EQ(1, mesh->getTileCount()) << bad.name << ": the tile in the slot stays";
        ASSERT_NE(nullptr, mesh->getTile(0)->header) << bad.name;

        // The tile blob alone, handed to addTile after the stored one is removed.
        if (set.size() < 48 || std::string(bad.name).rfind("set_", 0) == 0 || std::string(bad.name).rfind("entry_", 0) == 0)
            continue;
        ASSERT_EQ(DT_SUCCESS, mesh->removeTile(mesh->getTileRef(mesh->getTile(0)), nullptr, nullptr));
        const int size = (int)set.size() - 48;
        unsigned char* data = (unsigned char*)dtAlloc((size_t)size);
        std::memcpy(data, set.data() + 48, (size_t)size);
        EXPECT_EQ(bad.status, mesh->addTile(data, size, 0, 0, nullptr)) << bad.name;
        EXPECT_EQ(0, mesh->getTileCount()) << bad.name;
        dtFree(data);
    }
}
