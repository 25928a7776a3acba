// Our own small writer of navigation tiles: convex polygons per tile (x, y, layer), or a triangle
// soup cut along the tile grid, become "DNAV" 13 tiles (neighbours from shared edges, border codes,
// fan detail triangles, a bounding-volume tree, off-mesh connections) gathered in an "MSET" 1 set.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace navbuild
{
typedef std::array<float, 3> Vec3;

struct Polygon
{
    std::vector<Vec3> verts; // 3..6 convex, wound so that +z comes first from +x (see dtPointInPolygon)
    unsigned char area = 0;
};

struct Connection
{
    Vec3 start;
    Vec3 end;
    float radius = 0.5f;
    bool bidirectional = true;
    unsigned char area = 2;
};

struct TileInput
{
    int x = 0;
    int y = 0;
    int layer = 0;
    std::vector<Polygon> polygons;
    std::vector<Connection> connections;
};

struct Settings
{
    float orig[3] = {0, 0, 0};
    float tileWidth = 10;
    float tileHeight = 10;
    int maxTiles = 64;
    int maxPolys = 1024;
    float walkableHeight = 2.0f;
    float walkableRadius = 0.5f;
    float walkableClimb = 0.9f;
    bool bvTree = true;
};

// One tile blob; empty when the input cannot be written (more than 6 vertices, too many polygons).
std::vector<unsigned char> WriteTile(const Settings& settings, const TileInput& tile);

// A tile set of the given blobs; entry i references slot i with salt 1.
std::vector<unsigned char> WriteTileSet(const Settings& settings, const std::vector<std::vector<unsigned char>>& tiles);

// Cuts a triangle soup along the tile grid and writes one tile per cell that holds a piece; each
// clipped piece is a convex polygon of at most 6 vertices (larger pieces are fanned).
std::vector<TileInput> CutTriangleSoup(const Settings& settings, const std::vector<Vec3>& triangles,
                                       unsigned char area = 0);

// A flat floor of cols × rows tiles, each cut into cells × cells quads; blocked(x, z) (global cell
// indices) leaves a cell out.
template <class Blocked>
std::vector<TileInput> MakeGridFloor(const Settings& s, int cols, int rows, int cells, Blocked blocked)
{
    std::vector<TileInput> out;
    const float cw = s.tileWidth / (float)cells;
    const float ch = s.tileHeight / (float)cells;
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < cols; ++tx)
        {
            TileInput t;
            t.x = tx;
            t.y = ty;
            for (int cz = 0; cz < cells; ++cz)
                for (int cx = 0; cx < cells; ++cx)
                {
                    const int gx = tx * cells + cx, gz = ty * cells + cz;
                    if (blocked(gx, gz))
                        continue;
                    const float x0 = s.orig[0] + gx * cw, z0 = s.orig[2] + gz * ch;
                    const float x1 = s.orig[0] + (gx + 1) * cw, z1 = s.orig[2] + (gz + 1) * ch;
                    Polygon p;
                    p.verts = {Vec3{x0, 0, z0}, Vec3{x0, 0, z1}, Vec3{x1, 0, z1}, Vec3{x1, 0, z0}};
                    t.polygons.push_back(p);
                }
            out.push_back(t);
        }
    return out;
}
} // namespace navbuild
