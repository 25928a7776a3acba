// The navigation tile writer: merges vertices, finds neighbours across shared edges, marks tile
// border edges, fans detail triangles, builds the bounding-volume tree and appends connections.
#include "Tools/NavMeshBuilder/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMesh.h"

namespace navbuild
{
namespace
{
// One polygon's box on the 16-bit grid, plus the polygon's index. Subdivide reorders these items,
// so the index has to travel with the box.
struct BVItem
{
    unsigned short bmin[3];
    unsigned short bmax[3];
    int i;
};

// Picks 0, 1 or 2 for x, y or z. The comparisons are strict, so a tie keeps the lower axis:
// extents 4, 4, 4 give 0 and 2, 5, 5 give 1.
int LongestAxis(int x, int y, int z)
{
    int axis = 0, best = x;
    if (y > best)
    {
        axis = 1;
        best = y;
    }
    if (z > best)
        axis = 2;
    return axis;
}

// Writes the subtree for items [imin, imax) in depth-first order, each parent ahead of its
// children. The range must hold at least one item, because an empty one would split into itself
// without end; WriteTile calls this only when P > 0.
void Subdivide(std::vector<BVItem>& items, int imin, int imax, std::vector<dtBVNode>& nodes)
{
    const int inum = imax - imin;
    // The slot is reserved before the children are written, and the node is built in a local copy
    // and stored by index. The recursive calls push to the same vector, so a reference into it
    // could dangle after a reallocation.
    const int icur = (int)nodes.size();
    nodes.push_back(dtBVNode());
    dtBVNode node;
    if (inum == 1)
    {
        std::memcpy(node.bmin, items[imin].bmin, sizeof(node.bmin));
        std::memcpy(node.bmax, items[imin].bmax, sizeof(node.bmax));
        node.i = items[imin].i;
        nodes[icur] = node;
        return;
    }
    std::memcpy(node.bmin, items[imin].bmin, sizeof(node.bmin));
    std::memcpy(node.bmax, items[imin].bmax, sizeof(node.bmax));
    for (int i = imin + 1; i < imax; ++i)
        for (int k = 0; k < 3; ++k)
        {
            node.bmin[k] = std::min(node.bmin[k], items[i].bmin[k]);
            node.bmax[k] = std::max(node.bmax[k], items[i].bmax[k]);
        }
    const int axis = LongestAxis(node.bmax[0] - node.bmin[0], node.bmax[1] - node.bmin[1], node.bmax[2] - node.bmin[2]);
    // Sorts just this node's range, so the ranges of sibling subtrees stay untouched.
    std::sort(items.begin() + imin, items.begin() + imax,
              [axis](const BVItem& a, const BVItem& b) { return a.bmin[axis] < b.bmin[axis]; });
    // With two or more items both halves are non-empty, which ends the recursion: 3 items split
    // into 1 and 2.
    const int isplit = imin + inum / 2;
    Subdivide(items, imin, isplit, nodes);
    Subdivide(items, isplit, imax, nodes);
    // An inner node stores the negated size of its subtree, which tells a traversal how far to
    // jump when the box is missed. Three items give five nodes: the root holds -5, the inner node
    // at index 2 holds -3, and leaves hold their polygon index, which is zero or more.
    node.i = -((int)nodes.size() - icur);
    nodes[icur] = node;
}

// The fourth word of a fan triangle: which of its edges lie on the polygon's boundary.
unsigned short FanEdgeWord(int t, int triCount)
{
    // The fan triangle is (0, t+1, t+2), with two bits per edge. Its middle edge is a polygon edge
    // in each triangle, the first edge just for t = 0 and the last just for the final triangle. A
    // quad gives 5 and 20; a lone triangle gives 21.
    unsigned short w = 4;
    if (t == 0)
        w += 1;
    if (t == triCount - 1)
        w += 16;
    return w;
}

// Gives the side code of an edge that lies on the tile's border, or 0 for one that does not. The
// direction test goes with the winding stated for Polygon: an edge at the high x side must run
// towards lower z to count as side 0. Heights play no part.
unsigned short BorderCode(const float* a, const float* b, const float* bmin, const float* bmax)
{
    const float tol = 0.01f;
    // Both ends must lie within the tolerance of the border line, so an edge that merely touches
    // the border with one end gets no code.
    auto within = [tol](float u, float v, float edge) { return std::max(std::fabs(u - edge), std::fabs(v - edge)) < tol; };
    if (b[2] - a[2] < 0 && within(a[0], b[0], bmax[0]))
        return DT_EXT_LINK | 0;
    if (b[0] - a[0] > 0 && within(a[2], b[2], bmax[2]))
        return DT_EXT_LINK | 2;
    if (b[2] - a[2] > 0 && within(a[0], b[0], bmin[0]))
        return DT_EXT_LINK | 4;
    if (b[0] - a[0] < 0 && within(a[2], b[2], bmin[2]))
        return DT_EXT_LINK | 6;
    return 0;
}

// Adds the value's bytes exactly as they lie in memory, with native byte order and no alignment
// gap between values. T must therefore be trivially copyable; a vector or string passed here would
// write its pointers.
template <class T>
void Append(std::vector<unsigned char>& out, const T& value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}
} // namespace

// Returns an empty blob when a polygon has an unsupported vertex count or the totals exceed the
// limits. Polygons keep their input order, and connections follow them as two-vertex polygons, so
// index P + c stands for connection c throughout.
std::vector<unsigned char> WriteTile(const Settings& s, const TileInput& in)
{
    // Vertices merged by position on a 1/1000 grid.
    std::vector<Vec3> verts;
    // Maps the rounded position to a vertex index. 1.0001 and 1.0004 both round to 1000 and share
    // a vertex, which keeps the coordinates seen first. Neighbour detection depends on this, since
    // it compares indices and not positions.
    std::map<std::array<long long, 3>, int> vertIndex;
    std::vector<std::vector<int>> polys;
    for (const Polygon& p : in.polygons)
    {
        if (p.verts.size() < 3 || p.verts.size() > (size_t)DT_VERTS_PER_POLYGON)
            return {};
        std::vector<int> idx;
        for (const Vec3& v : p.verts)
        {
            const std::array<long long, 3> key = {std::llround(v[0] * 1000.0), std::llround(v[1] * 1000.0),
                                                  std::llround(v[2] * 1000.0)};
            auto it = vertIndex.find(key);
            if (it == vertIndex.end())
            {
                it = vertIndex.emplace(key, (int)verts.size()).first;
                verts.push_back(v);
            }
            idx.push_back(it->second);
        }
        polys.push_back(idx);
    }
    const int P = (int)polys.size();
    const int C = (int)in.connections.size();
    const int V = (int)verts.size();
    // Connections use up polygon slots as well as two extra vertices each, and vertex indices are
    // stored in 16 bits. With P = 1000 and C = 30, a maxPolys of 1024 is exceeded.
    if (P + C > s.maxPolys || V + 2 * C > 0xffff)
        return {};

    dtMeshHeader h;
    std::memset(&h, 0, sizeof(h));
    h.magic = DT_NAVMESH_MAGIC;
    h.version = DT_NAVMESH_VERSION;
    h.x = in.x;
    h.y = in.y;
    h.layer = in.layer;
    h.walkableHeight = s.walkableHeight;
    h.walkableRadius = s.walkableRadius;
    h.walkableClimb = s.walkableClimb;
    // The horizontal bounds come from the grid cell, not from the geometry, so that border edges
    // can be compared with them. The tile's y counts along world z: with origin 0 and width 10, x
    // = 2 spans 20 to 30.
    h.bmin[0] = s.orig[0] + in.x * s.tileWidth;
    h.bmin[2] = s.orig[2] + in.y * s.tileHeight;
    h.bmax[0] = s.orig[0] + (in.x + 1) * s.tileWidth;
    h.bmax[2] = s.orig[2] + (in.y + 1) * s.tileHeight;
    // The vertical bounds come from the merged vertices; a tile without vertices gets 0 for both.
    h.bmin[1] = verts.empty() ? 0 : verts[0][1];
    h.bmax[1] = h.bmin[1];
    for (const Vec3& v : verts)
    {
        h.bmin[1] = std::min(h.bmin[1], v[1]);
        h.bmax[1] = std::max(h.bmax[1], v[1]);
    }
    // The lower limit of 1 keeps the division below away from zero. The largest extent maps to
    // 60000, which fits 16 bits: an extent of 10 gives 6000 steps per unit.
    const float extent = std::max({h.bmax[0] - h.bmin[0], h.bmax[1] - h.bmin[1], h.bmax[2] - h.bmin[2], 1.0f});
    h.bvQuantFactor = 60000.0f / extent;

    // Neighbours across shared edges, border codes elsewhere.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> edges;
    for (int i = 0; i < P; ++i)
        for (size_t j = 0; j < polys[i].size(); ++j)
        {
            const int a = polys[i][j], b = polys[i][(j + 1) % polys[i].size()];
            // The smaller index goes first in the key, because two neighbours with the same
            // winding walk their shared edge in opposite directions.
            edges[{std::min(a, b), std::max(a, b)}].push_back({i, (int)j});
        }
    std::vector<dtPoly> out(P + C);
    // A tile of nothing walkable has no polygons: its null data may not be handed to memset.
    if (!out.empty())
        std::memset(out.data(), 0, sizeof(dtPoly) * out.size());
    int E = 0, borderEdges = 0, triCount = 0;
    for (int i = 0; i < P; ++i)
    {
        dtPoly& p = out[i];
        const int nv = (int)polys[i].size();
        p.vertCount = (unsigned char)nv;
        p.setArea(in.polygons[i].area);
        p.setType(DT_POLYTYPE_GROUND);
        p.flags = 1u << (in.polygons[i].area & 31);
        // Edge and triangle totals gathered here size the link and detail sections of the blob. A
        // polygon of nv vertices fans into nv - 2 triangles.
        E += nv;
        triCount += nv - 2;
        for (int j = 0; j < nv; ++j)
        {
            const int a = polys[i][j], b = polys[i][(j + 1) % nv];
            p.verts[j] = (unsigned short)a;
            // Neighbours are stored as index + 1 because 0 means that there is none: polygon 4 is
            // written as 5.
            for (const auto& e : edges[{std::min(a, b), std::max(a, b)}])
                if (e.first != i)
                    p.neis[j] = (unsigned short)(e.first + 1);
            if (p.neis[j] == 0)
            {
                // Reached just for edges without a neighbour in this tile. A border code marks the
                // edge for linking to the adjacent tile; 0 leaves it a solid wall.
                p.neis[j] = BorderCode(verts[a].data(), verts[b].data(), h.bmin, h.bmax);
                if (p.neis[j])
                    borderEdges++;
            }
        }
    }
    std::vector<dtOffMeshConnection> cons(C);
    for (int c = 0; c < C; ++c)
    {
        const Connection& src = in.connections[c];
        dtPoly& p = out[P + c];
        p.vertCount = 2;
        // Connection end points sit behind the V merged vertices, in pairs: with V = 100,
        // connection 2 uses 104 and 105. The loop that appends start and end to the blob must keep
        // the same order.
        p.verts[0] = (unsigned short)(V + 2 * c);
        p.verts[1] = (unsigned short)(V + 2 * c + 1);
        p.setArea(src.area);
        p.setType(DT_POLYTYPE_OFFMESH_CONNECTION);
        p.flags = 1u << (src.area & 31);
        dtOffMeshConnection& con = cons[c];
        std::memset(&con, 0, sizeof(con));
        std::memcpy(&con.pos[0], src.start.data(), 12);
        std::memcpy(&con.pos[3], src.end.data(), 12);
        con.rad = src.radius;
        con.costOverride = -1.0f;
        con.poly = (unsigned short)(P + c);
        con.flags = src.bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
        con.side = dtClassifyPoint(src.end.data(), h.bmin, h.bmax);
    }

    std::vector<dtBVNode> nodes;
    if (s.bvTree && P > 0)
    {
        std::vector<BVItem> items(P);
        for (int i = 0; i < P; ++i)
        {
            float mn[3], mx[3];
            std::memcpy(mn, verts[polys[i][0]].data(), 12);
            std::memcpy(mx, mn, 12);
            for (int v : polys[i])
            {
                dtVmin(mn, verts[v].data());
                dtVmax(mx, verts[v].data());
            }
            for (int k = 0; k < 3; ++k)
            {
                // Positions are taken relative to the tile's lower corner and scaled: 2.5 units at
                // 6000 steps per unit becomes 15000. The clamp keeps geometry that sticks out of
                // the tile from wrapping round in 16 bits.
                items[i].bmin[k] = (unsigned short)dtClamp((int)((mn[k] - h.bmin[k]) * h.bvQuantFactor), 0, 0xffff);
                items[i].bmax[k] = (unsigned short)dtClamp((int)((mx[k] - h.bmin[k]) * h.bvQuantFactor), 0, 0xffff);
            }
            items[i].i = i;
        }
        Subdivide(items, 0, P, nodes);
    }

    h.polyCount = P + C;
    h.vertCount = V + 2 * C;
    // Room for one link per polygon edge, four more per border edge and four per connection. A
    // single quad filling its tile has E = 4 and four border edges, so 4 + 16 = 20 links.
    h.maxLinkCount = E + 4 * borderEdges + 4 * C;
    h.detailMeshCount = P;
    h.detailVertCount = 0;
    h.detailTriCount = triCount;
    h.bvNodeCount = (int)nodes.size();
    h.offMeshConCount = C;
    h.offMeshBase = P;

    // Detour finds the sections by walking the header's counts, so their order is fixed: header,
    // vertices, polygons, links, detail meshes, detail triangles, tree nodes, connections.
    std::vector<unsigned char> blob;
    Append(blob, h);
    for (const Vec3& v : verts)
        Append(blob, v);
    for (const Connection& c : in.connections)
    {
        Append(blob, c.start);
        Append(blob, c.end);
    }
    for (const dtPoly& p : out)
        Append(blob, p);
    // Links are reserved as zero bytes, 12 for each; Detour fills them when the tile is added to a
    // mesh.
    blob.resize(blob.size() + 12 * (size_t)h.maxLinkCount, 0);
    unsigned int triBase = 0;
    for (int i = 0; i < P; ++i)
    {
        const int n = (int)polys[i].size() - 2;
        // No detail vertices are used, since the fan runs over the polygon's own corners. Three
        // quads in a row start at triangles 0, 2 and 4.
        Append(blob, dtPolyDetail{0, triBase, 0, (unsigned short)n});
        triBase += (unsigned int)n;
    }
    for (int i = 0; i < P; ++i)
    {
        const int n = (int)polys[i].size() - 2;
        for (int t = 0; t < n; ++t)
        {
            const unsigned short tri[4] = {0, (unsigned short)(t + 1), (unsigned short)(t + 2), FanEdgeWord(t, n)};
            Append(blob, tri);
        }
    }
    for (const dtBVNode& n : nodes)
        Append(blob, n);
    for (const dtOffMeshConnection& c : cons)
        Append(blob, c);
    return blob;
}

// Writes magic, version and tile count, then the mesh parameters, then a reference, a byte size
// and the data for each tile. An empty blob still takes an entry, so that slot numbers match the
// positions in the input.
std::vector<unsigned char> WriteTileSet(const Settings& s, const std::vector<std::vector<unsigned char>>& tiles)
{
    std::vector<unsigned char> out;
    Append(out, DT_NAVMESH_SET_MAGIC);
    Append(out, DT_NAVMESH_SET_VERSION);
    Append(out, (int)tiles.size());
    dtNavMeshParams params;
    std::memcpy(params.orig, s.orig, 12);
    params.tileWidth = s.tileWidth;
    params.tileHeight = s.tileHeight;
    params.maxTiles = s.maxTiles;
    params.maxPolys = s.maxPolys;
    Append(out, params);
    const unsigned int tileBits = dtIlog2(dtNextPow2((unsigned int)s.maxTiles));
    const unsigned int polyBits = dtIlog2(dtNextPow2((unsigned int)s.maxPolys));
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        // The salt 1 sits above the tile bits and the slot above the polygon bits, leaving the
        // polygon part 0. With 64 tiles and 1024 polygons that is 6 and 10 bits, so slot 3 becomes
        // 65536 + 3072 = 68608.
        const uint32_t ref = tiles[i].empty() ? 0u : (1u << (tileBits + polyBits)) | ((uint32_t)i << polyBits);
        Append(out, ref);
        Append(out, (int)tiles[i].size());
        out.insert(out.end(), tiles[i].begin(), tiles[i].end());
    }
    return out;
}

namespace
{
// Clips a polygon on x/z against one axis-aligned line, keeping the side where sign × (coord − at) ≥ 0.
std::vector<Vec3> ClipAxis(const std::vector<Vec3>& poly, int axis, float at, float sign)
{
    std::vector<Vec3> out;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vec3& a = poly[i];
        const Vec3& b = poly[(i + 1) % n];
        const float da = sign * (a[axis] - at), db = sign * (b[axis] - at);
        if (da >= 0)
            out.push_back(a);
        // An edge whose ends fall on different sides adds the crossing point. The signs differ, so
        // da - db cannot be zero: da = 2 and db = -6 give t = 0.25.
        if ((da >= 0) != (db >= 0))
        {
            const float t = da / (da - db);
            Vec3 p = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
            // Set exactly, so that rounding in the interpolation cannot move the point off the cut
            // line shared by two tiles.
            p[axis] = at;
            out.push_back(p);
        }
    }
    return out;
}

// Drops successive points that coincide in x and z, ignoring height. ClipAxis produces such pairs
// when a corner lies on the cut line: the corner is kept, and the crossing is found there again at
// t = 0.
std::vector<Vec3> RemoveDuplicates(const std::vector<Vec3>& poly)
{
    std::vector<Vec3> out;
    for (const Vec3& v : poly)
        if (out.empty() || std::fabs(out.back()[0] - v[0]) + std::fabs(out.back()[2] - v[2]) > 1e-5f)
            out.push_back(v);
    // The outline is closed, so the tail is also compared with the first point.
    while (out.size() > 1 && std::fabs(out.back()[0] - out[0][0]) + std::fabs(out.back()[2] - out[0][2]) <= 1e-5f)
        out.pop_back();
    return out;
}
} // namespace

// Each triangle is clipped to the cells its bounding box touches. One or two vertices left over at
// the end of the list are ignored.
std::vector<TileInput> CutTriangleSoup(const Settings& s, const std::vector<Vec3>& tris, unsigned char area)
{
    // Keyed by {y, x}, so the result comes out row by row whatever the order of the triangles.
    std::map<std::pair<int, int>, TileInput> cells;
    for (size_t t = 0; t + 2 < tris.size(); t += 3)
    {
        float mn[2] = {tris[t][0], tris[t][2]}, mx[2] = {mn[0], mn[1]};
        for (int k = 1; k < 3; ++k)
        {
            mn[0] = std::min(mn[0], tris[t + k][0]);
            mx[0] = std::max(mx[0], tris[t + k][0]);
            mn[1] = std::min(mn[1], tris[t + k][2]);
            mx[1] = std::max(mx[1], tris[t + k][2]);
        }
        // floor, not a plain cast, keeps cells left of the origin apart: -0.5 / 10 must land in
        // cell -1, while a cast would give 0.
        const int x0 = (int)std::floor((mn[0] - s.orig[0]) / s.tileWidth);
        const int x1 = (int)std::floor((mx[0] - s.orig[0]) / s.tileWidth);
        const int y0 = (int)std::floor((mn[1] - s.orig[2]) / s.tileHeight);
        const int y1 = (int)std::floor((mx[1] - s.orig[2]) / s.tileHeight);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                std::vector<Vec3> poly = {tris[t], tris[t + 1], tris[t + 2]};
                const float bx0 = s.orig[0] + x * s.tileWidth, bx1 = s.orig[0] + (x + 1) * s.tileWidth;
                const float bz0 = s.orig[2] + y * s.tileHeight, bz1 = s.orig[2] + (y + 1) * s.tileHeight;
                poly = ClipAxis(poly, 0, bx0, 1);
                poly = ClipAxis(poly, 0, bx1, -1);
                poly = ClipAxis(poly, 2, bz0, 1);
                poly = ClipAxis(poly, 2, bz1, -1);
                poly = RemoveDuplicates(poly);
                // A triangle that merely touches a cell leaves one or two distinct points. The
                // check comes before the map lookup, which would otherwise create a tile without
                // polygons.
                if (poly.size() < 3)
                    continue;
                TileInput& tile = cells[{y, x}];
                tile.x = x;
                tile.y = y;
                // A piece of more than six vertices is fanned into triangles.
                if (poly.size() <= (size_t)DT_VERTS_PER_POLYGON)
                    tile.polygons.push_back(Polygon{poly, area});
                else
                    for (size_t k = 1; k + 1 < poly.size(); ++k)
                        tile.polygons.push_back(Polygon{{poly[0], poly[k], poly[k + 1]}, area});
            }
    }
    std::vector<TileInput> out;
    for (auto& kv : cells)
        out.push_back(kv.second);
    return out;
}
} // namespace navbuild
