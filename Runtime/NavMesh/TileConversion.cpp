// Tile conversions for carving: loading ground polygons, and writing polygons, border codes, detail
// meshes (copied or fanned), off-mesh connections and the header of the carved tile.
#include "Runtime/NavMesh/TileConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/NavMesh/DynamicMesh.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Turns a tile into an editable polygon mesh for carving and writes the result back as one tile
// block. TileToDynamicMesh loads vertices relative to a centre and tags each ground polygon with
// its source index; DynamicMeshToTile must get the same centre and source tile, because it uses
// those tags to look up area and detail mesh. Writing takes two passes: one counts and sizes every
// part, the other fills them, and both must choose between copied and fanned detail by the same
// test.
const float kBorderTolerance = 0.01f;

// Both ends must lie strictly within the tolerance, so an edge that merely touches the border with
// one end does not count.
bool Within(float a, float b, float at)
{
    return std::max(std::fabs(a - at), std::fabs(b - at)) < kBorderTolerance;
}

// Names the tile side an edge lies on, or 0 for none. The direction test accepts only edges that
// run round the tile in its winding order. With bmax x at 10, the edge from (10, 0, 4) to (10, 0,
// 2) gives 0x8000; the reverse edge does not.
unsigned short BorderCode(const Vector3f& a, const Vector3f& b, const float* bmin, const float* bmax)
{
    if (b.z - a.z < 0.0f && Within(a.x, b.x, bmax[0]))
        return 0x8000;
    if (b.x - a.x > 0.0f && Within(a.z, b.z, bmax[2]))
        return 0x8002;
    if (b.z - a.z > 0.0f && Within(a.x, b.x, bmin[0]))
        return 0x8004;
    if (b.x - a.x < 0.0f && Within(a.z, b.z, bmin[2]))
        return 0x8006;
    return 0;
}

// The fourth word of fan triangle t of n: which of its edges lie on the polygon's boundary.
unsigned short FanEdgeWord(int t, int n)
{
    // Each edge has two bits. The middle edge is always on the boundary, the first only in the
    // first triangle and the last only in the final one. Three triangles get 5, 4 and 20; a lone
    // triangle gets 21.
    unsigned short w = 4;
    if (t == 0)
        w += 1;
    if (t == n - 1)
        w += 16;
    return w;
}
} // namespace

bool TileToDynamicMesh(const dtMeshTile* tile, DynamicMesh& mesh, const Vector3f& centre)
{
    if (tile == nullptr || tile->header == nullptr)
        return false;
    const dtMeshHeader& h = *tile->header;
    mesh.Reserve(h.vertCount, h.polyCount);
    // All vertices are added in tile order, even those only connections use, because the polygons
    // below pass their vertex indices on unchanged.
    for (int i = 0; i < h.vertCount; ++i)
    {
        const float* v = &tile->verts[i * 3];
        mesh.AddVertex(Vector3f(v[0], v[1], v[2]) - centre);
    }
    for (int i = 0; i < h.polyCount; ++i)
    {
        const dtPoly& poly = tile->polys[i];
        // Connections are left out here; DynamicMeshToTile copies them from the source. The index
        // i becomes the polygon's data, its way back to the source.
        if (poly.getType() == DT_POLYTYPE_GROUND)
            mesh.AddPolygon(poly.verts, i, poly.vertCount);
    }
    return true;
}

// Returns a block from dtAlloc that the caller owns, or null on failure. Test the pointer, not the
// size, which the two limit checks leave untouched.
unsigned char* DynamicMeshToTile(int& size, const DynamicMesh& mesh, const dtMeshTile* source, const Vector3f& centre)
{
    const dtMeshHeader& sh = *source->header;
    const int P = mesh.GetPolyCount();
    const int V = mesh.GetVertexCount();
    const int C = sh.offMeshConCount;
    if (P > kMaxCarvedTilePolygons)
    {
        ErrorString(Format("NavMesh carving failed. Too many polygons created (%i where maximum is %i)", P,
                           kMaxCarvedTilePolygons));
        return nullptr;
    }
    // 16-bit vertex indices, including the connections' end points.
    if (V + 2 * C > 0xFFFF)
    {
        ErrorString(Format("NavMesh carving failed. Too many vertices created (%i where maximum is %i)", V + 2 * C,
                           0xFFFF - 2 * C));
        return nullptr;
    }
    const bool heightMesh = (sh.flags & DT_MESH_HEADER_HEIGHT_MESH) != 0;
    int E = 0, DV = 0, DT = 0;
    for (int i = 0; i < P; ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        const dtPolyDetail& detail = source->detailMeshes[mesh.GetData(i)];
        E += poly.m_VertexCount;
        // Height meshes always keep the source detail. Otherwise only polygons with status 0 do,
        // and the rest are fanned from their first corner: n corners give n - 2 triangles and no
        // extra vertices.
        if (heightMesh || poly.m_Status == 0)
        {
            DV += detail.vertCount;
            DT += detail.triCount;
        }
        else
            DT += poly.m_VertexCount - 2;
    }

    const size_t headerSize = sizeof(dtMeshHeader);
    // Every connection adds two end points of three floats each: 100 vertices and 2 connections
    // take 104 * 12 = 1248 bytes.
    const size_t vertsSize = 12 * static_cast<size_t>(V + 2 * C);
    const size_t polysSize = sizeof(dtPoly) * static_cast<size_t>(P + C);
    // Room for one link per polygon edge and four per connection; maxLinkCount below must state
    // the same number.
    const size_t linksSize = sizeof(dtLink) * static_cast<size_t>(E + 4 * C);
    const size_t detailMeshesSize = sizeof(dtPolyDetail) * static_cast<size_t>(P);
    const size_t detailVertsSize = 12 * static_cast<size_t>(DV);
    const size_t detailTrisSize = 8 * static_cast<size_t>(DT);
    const size_t offMeshSize = sizeof(dtOffMeshConnection) * static_cast<size_t>(C);
    const size_t total = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize +
                         detailTrisSize + offMeshSize;
    unsigned char* data = static_cast<unsigned char*>(dtAlloc(total));
    if (data == nullptr)
    {
        size = 0;
        return nullptr;
    }
    // The link area is never written below, so it relies on this, as do the unused vertex and
    // neighbour slots of each polygon.
    std::memset(data, 0, total);

    unsigned char* at = data;
    dtMeshHeader* header = reinterpret_cast<dtMeshHeader*>(at);
    at += headerSize;
    float* verts = reinterpret_cast<float*>(at);
    at += vertsSize;
    dtPoly* polys = reinterpret_cast<dtPoly*>(at);
    // Steps over the links along with the polygons. The pointers must advance in the order and by
    // the sizes used for the total.
    at += polysSize + linksSize;
    dtPolyDetail* detailMeshes = reinterpret_cast<dtPolyDetail*>(at);
    at += detailMeshesSize;
    float* detailVerts = reinterpret_cast<float*>(at);
    at += detailVertsSize;
    unsigned short* detailTris = reinterpret_cast<unsigned short*>(at);
    at += detailTrisSize;
    dtOffMeshConnection* offMeshCons = reinterpret_cast<dtOffMeshConnection*>(at);

    for (int v = 0; v < V; ++v)
    {
        // Undoes the shift made on loading, so the border test below compares with the tile's
        // bounds in the same space.
        const Vector3f p = mesh.GetVertex(v) + centre;
        verts[v * 3 + 0] = p.x;
        verts[v * 3 + 1] = p.y;
        verts[v * 3 + 2] = p.z;
    }

    for (int i = 0; i < P; ++i)
    {
        const DynamicMesh::Poly& in = mesh.GetPoly(i);
        const dtPoly& src = source->polys[mesh.GetData(i)];
        dtPoly& out = polys[i];
        out.vertCount = in.m_VertexCount;
        const unsigned char area = src.areaAndtype & 0x3F;
        // Only the low six bits are kept, so the type bits are zero, which is Detour's ground
        // type. The flags are derived from the area, not copied: area 3 gives 8.
        out.areaAndtype = area;
        out.flags = 1u << area;
        for (int k = 0; k < in.m_VertexCount; ++k)
        {
            out.verts[k] = in.m_VertexIDs[k];
            out.neis[k] = in.m_Neighbours[k];
        }
        // A second loop, because the edge test reads the next corner, which must already be
        // written.
        for (int k = 0; k < in.m_VertexCount; ++k)
        {
            // A neighbour inside the tile is kept. Open edges get a border code if they lie on the
            // tile's side and stay 0 otherwise, as around a carved hole.
            if (out.neis[k] != 0)
                continue;
            const float* a = &verts[out.verts[k] * 3];
            const float* b = &verts[out.verts[(k + 1) % in.m_VertexCount] * 3];
            out.neis[k] =
                BorderCode(Vector3f(a[0], a[1], a[2]), Vector3f(b[0], b[1], b[2]), sh.bmin, sh.bmax);
        }
    }

    unsigned int nextVert = 0, nextTri = 0;
    for (int i = 0; i < P; ++i)
    {
        const DynamicMesh::Poly& in = mesh.GetPoly(i);
        const int sourceIndex = mesh.GetData(i);
        const dtPolyDetail& sd = source->detailMeshes[sourceIndex];
        dtPolyDetail& dd = detailMeshes[i];
        if (heightMesh || in.m_Status == 0)
        {
            // Detail indices past the polygon's own vertices move with its vertex count.
            const int shift = heightMesh ? in.m_VertexCount - source->polys[sourceIndex].vertCount : 0;
            // Pieces of one source polygon each get their own copy of its detail, so the bases
            // count what has been written, not the source's positions.
            dd.vertBase = nextVert;
            dd.triBase = nextTri;
            dd.vertCount = sd.vertCount;
            dd.triCount = sd.triCount;
            std::memcpy(&detailVerts[nextVert * 3], &source->detailVerts[sd.vertBase * 3], 12 * sd.vertCount);
            for (int t = 0; t < sd.triCount; ++t)
            {
                const unsigned short* st = &source->detailTris[(sd.triBase + t) * 4];
                unsigned short* dt = &detailTris[(nextTri + t) * 4];
                if (heightMesh)
                {
                    // If a four-cornered source becomes a six-cornered piece, the shift is 2 and
                    // index 4, the first detail vertex, becomes 6.
                    for (int k = 0; k < 3; ++k)
                        dt[k] = static_cast<unsigned short>(st[k] + shift);
                    dt[3] = 0;
                }
                else
                    std::memcpy(dt, st, 8);
            }
            nextVert += sd.vertCount;
            nextTri += sd.triCount;
            continue;
        }
        const int n = in.m_VertexCount - 2;
        dd.vertBase = 0;
        dd.vertCount = 0;
        dd.triBase = nextTri;
        dd.triCount = static_cast<unsigned short>(n);
        for (int t = 0; t < n; ++t)
        {
            unsigned short* dt = &detailTris[(nextTri + t) * 4];
            // Fan indices refer to the polygon's own corners, so no detail vertices are needed:
            // five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
            dt[0] = 0;
            dt[1] = static_cast<unsigned short>(t + 1);
            dt[2] = static_cast<unsigned short>(t + 2);
            dt[3] = FanEdgeWord(t, n);
        }
        nextTri += n;
    }

    if (C > 0)
    {
        std::memcpy(&polys[P], &source->polys[sh.offMeshBase], sizeof(dtPoly) * C);
        std::memcpy(offMeshCons, source->offMeshCons, sizeof(dtOffMeshConnection) * C);
        // The end points are the last 2 * C vertices of the source and go behind the carved ones,
        // in the same order.
        std::memcpy(&verts[V * 3], &source->verts[(sh.vertCount - 2 * C) * 3], 12 * 2 * C);
        for (int c = 0; c < C; ++c)
        {
            // Polygon and connection indices have shifted with the new counts. With V = 100,
            // connection 1 uses vertices 102 and 103.
            polys[P + c].verts[0] = static_cast<unsigned short>(V + 2 * c);
            polys[P + c].verts[1] = static_cast<unsigned short>(V + 2 * c + 1);
            // The source's links were not copied, so its link index would point at the wrong
            // entry.
            polys[P + c].firstLink = 0;
            offMeshCons[c].poly = static_cast<unsigned short>(P + c);
        }
    }

    *header = sh;
    // The copied header keeps the tile's bounds and flags; the counts must match the block just
    // written.
    header->polyCount = P + C;
    header->vertCount = V + 2 * C;
    header->maxLinkCount = E + 4 * C;
    header->detailMeshCount = P;
    header->detailVertCount = DV;
    header->detailTriCount = DT;
    // The block has no room for a bounding volume tree, and the source's would refer to the old
    // polygons.
    header->bvNodeCount = 0;
    header->offMeshConCount = C;
    header->offMeshBase = P;
    size = static_cast<int>(total);
    return data;
}
