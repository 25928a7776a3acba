// Small navigation meshes for the tests, written with our own tile writer.
#pragma once

#include <memory>
#include <vector>

#include "External/Recast/Detour/DetourNavMesh.h"
#include "Tools/NavMeshBuilder/NavMeshBuilder.h"

namespace navtest
{
using navbuild::Polygon;
using navbuild::Settings;
using navbuild::TileInput;
using navbuild::Vec3;

struct MeshDeleter
{
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
typedef std::unique_ptr<dtNavMesh, MeshDeleter> MeshPtr;

// An axis-aligned rectangle [x0, x1] × [z0, z1] at height y, wound the way the store expects.
inline Polygon Rect(float x0, float z0, float x1, float z1, float y = 0, unsigned char area = 0)
{
    Polygon p;
    p.verts = {Vec3{x0, y, z0}, Vec3{x0, y, z1}, Vec3{x1, y, z1}, Vec3{x1, y, z0}};
    p.area = area;
    return p;
}

inline std::vector<unsigned char> BuildSet(const Settings& s, const std::vector<TileInput>& tiles)
{
    std::vector<std::vector<unsigned char>> blobs;
    for (const TileInput& t : tiles)
        blobs.push_back(navbuild::WriteTile(s, t));
    return navbuild::WriteTileSet(s, blobs);
}

inline MeshPtr LoadMesh(const Settings& s, const std::vector<TileInput>& tiles)
{
    const std::vector<unsigned char> set = BuildSet(s, tiles);
    MeshPtr mesh(dtAllocNavMesh());
    if (dtStatusFailed(mesh->initTiles(set.data(), (int)set.size())))
        return nullptr;
    return mesh;
}

inline Settings SmallSettings(float tileSize = 10)
{
    Settings s;
    s.tileWidth = tileSize;
    s.tileHeight = tileSize;
    s.maxTiles = 64;
    s.maxPolys = 1024;
    return s;
}

inline TileInput Tile(int x, int y, std::vector<Polygon> polys, int layer = 0)
{
    TileInput t;
    t.x = x;
    t.y = y;
    t.layer = layer;
    t.polygons = std::move(polys);
    return t;
}

// One 10 × 10 quad.
inline MeshPtr MakeQuad() { return LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 10, 10)})}); }

// An L corridor: a strip along x, a corner cell, a strip along z; the inner corner is (8, 2).
inline MeshPtr MakeLCorridor()
{
    return LoadMesh(SmallSettings(), {Tile(0, 0, {Rect(0, 0, 8, 2), Rect(8, 0, 10, 2), Rect(8, 2, 10, 10)})});
}

// The 8 × 8 floor of tiles 32 units wide, 4 × 4 cells each; `blockedPercent` of cells are left out.
inline std::vector<TileInput> FloorTiles(const Settings& s, unsigned seed, int blockedPercent)
{
    return navbuild::MakeGridFloor(s, 8, 8, 4, [seed, blockedPercent](int x, int z) {
        unsigned h = seed ^ ((unsigned)x * 73856093u) ^ ((unsigned)z * 19349663u);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (int)(h % 100) < blockedPercent;
    });
}

inline Settings FloorSettings()
{
    Settings s = SmallSettings(32);
    s.maxTiles = 64;
    s.maxPolys = 64;
    return s;
}
} // namespace navtest
