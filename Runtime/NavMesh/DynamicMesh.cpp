// DynamicMesh: snapping and welding, clipping polygons by hulls (intersection, subtraction into
// triangles, merging back into convex pieces), vertex compaction and neighbour links.
#include "Runtime/NavMesh/DynamicMesh.h"

#include <cmath>

namespace
{
// Marks an edge code as a hull plane, with the plane's index in the low seven bits: 0x82 is plane
// 2. Without this bit, the code names an edge of the outer polygon by the vertex it ends at.
const uint8_t kPlaneCode = 0x80;

// Twice the signed area in the XZ plane; height is ignored. For p (0, 0), a (0, 1) and c (1, 0),
// given as (x, z), it is 1; swapping a and c gives -1. The merge tests take a positive value as a
// convex corner.
float Orient(const Vector3f& p, const Vector3f& a, const Vector3f& c)
{
    return (a.z - p.z) * (c.x - p.x) - (a.x - p.x) * (c.z - p.z);
}

bool IsDegenerate(const Vector3f& t0, const Vector3f& t1, const Vector3f& t2)
{
    return SqrMagnitude(Cross(t1 - t0, t2 - t0)) == 0.0f;
}

// The remainder keeps the sign of i, hence the added n: with four entries, index -1 gives -1 + 4 =
// 3, the last one. The vector must not be empty.
template<class T>
const T& Wrap(const std::vector<T>& v, int i)
{
    const int n = static_cast<int>(v.size());
    return v[((i % n) + n) % n];
}
} // namespace

DynamicMesh::DynamicMesh(float x)
    : m_HashHeads(kHashSize, kNone), m_HashChain(65536, kNone)
{
    // Truncating makes one unit a whole number of steps: an x of 0.3 gives 3 cells and a step of
    // 1/3.
    const float cells = std::trunc(1.0f / x);
    m_Quantization = cells != 0.0f ? 1.0f / cells : x;
}

void DynamicMesh::Reserve(int vertices, int polygons)
{
    m_Vertices.reserve(vertices);
    m_Polys.reserve(polygons);
    m_Data.reserve(polygons);
}

Vector3f DynamicMesh::Snap(const Vector3f& v) const
{
    const float q = m_Quantization;
    // Rounds to the nearest grid point: with a step of 0.25, 0.4 becomes floor(1.6 + 0.5) = 2
    // steps, or 0.5.
    return Vector3f(q * std::floor(v.x / q + 0.5f), q * std::floor(v.y / q + 0.5f), q * std::floor(v.z / q + 0.5f));
}

int DynamicMesh::HashBucket(const Vector3f& snapped) const
{
    const float q = m_Quantization;
    // Rounds again because the division may land just below a whole number. The signed step keeps
    // negative cells defined, and the unsigned products may wrap. The mask has to stay kHashSize -
    // 1.
    const uint32_t ix = static_cast<uint32_t>(static_cast<int32_t>(std::floor(snapped.x / q + 0.5f)));
    const uint32_t iy = static_cast<uint32_t>(static_cast<int32_t>(std::floor(snapped.y / q + 0.5f)));
    const uint32_t iz = static_cast<uint32_t>(static_cast<int32_t>(std::floor(snapped.z / q + 0.5f)));
    return static_cast<int>((ix * 0x8DA6B343u + iy * 0xD8163841u + iz * 0xCB1AB31Fu) & 0xFFFu);
}

uint16_t DynamicMesh::Append(const Vector3f& snapped)
{
    // ID 0xFFFF ends a hash chain, so it is never handed out.
    if (m_Vertices.size() >= kNone)
        return kNone;
    const uint16_t id = static_cast<uint16_t>(m_Vertices.size());
    m_Vertices.push_back(snapped);
    const int bucket = HashBucket(snapped);
    m_HashChain[id] = m_HashHeads[bucket];
    m_HashHeads[bucket] = id;
    return id;
}

// Adds without a search, so an equal position gets a second id. ConnectPolygons matches edges by
// id and would not link polygons across such a pair.
uint16_t DynamicMesh::AddVertex(const Vector3f& v)
{
    return Append(Snap(v));
}

uint16_t DynamicMesh::AddVertexChecked(const Vector3f& v)
{
    const Vector3f s = Snap(v);
    // A bucket can hold vertices of different cells, so positions are compared. Exact equality is
    // enough because stored vertices went through the same Snap.
    for (uint16_t id = m_HashHeads[HashBucket(s)]; id != kNone; id = m_HashChain[id])
    {
        const Vector3f& o = m_Vertices[id];
        if (o.x == s.x && o.y == s.y && o.z == s.z)
            return id;
    }
    return Append(s);
}

void DynamicMesh::AddPolygon(const uint16_t* vertexIDs, int data, int count)
{
    Poly poly = {};
    // Vertices beyond kMaxVertsPerPoly are cut off. m_Data grows together with m_Polys, so one
    // index serves both.
    poly.m_VertexCount = static_cast<uint8_t>(count < kMaxVertsPerPoly ? count : kMaxVertsPerPoly);
    for (int i = 0; i < poly.m_VertexCount; ++i)
        poly.m_VertexIDs[i] = vertexIDs[i];
    m_Polys.push_back(poly);
    m_Data.push_back(data);
}

void DynamicMesh::AddPolygon(const Polygon& positions, int data, uint8_t status)
{
    uint16_t ids[kMaxVertsPerPoly];
    const int count = static_cast<int>(positions.size() < kMaxVertsPerPoly ? positions.size() : kMaxVertsPerPoly);
    for (int i = 0; i < count; ++i)
        ids[i] = AddVertexChecked(positions[i]);
    AddPolygon(ids, data, count);
    m_Polys.back().m_Status = status;
}

int DynamicMesh::SplitPoly(Polygon& out, const Polygon& poly, const Plane& plane, std::vector<uint8_t>& codes,
                           int planeIndex) const
{
    const int n = static_cast<int>(poly.size());
    float dist[32];
    bool allInside = true, allOutside = true;
    for (int i = 0; i < n; ++i)
    {
        float d = plane.GetDistanceToPoint(poly[i]);
        // A vertex within one grid step counts as on the plane, so no crossing point is made right
        // beside it. One such vertex rules out both early results below.
        if (std::fabs(d) < m_Quantization)
            d = 0.0f;
        dist[i] = d;
        allInside = allInside && d < 0.0f;
        allOutside = allOutside && d > 0.0f;
    }
    if (allInside)
        return -1;
    if (allOutside)
        return 1;
    if (n == 1)
        return -1;

    const uint8_t onPlane = static_cast<uint8_t>(kPlaneCode | planeIndex);
    std::vector<uint8_t> newCodes;
    out.clear();
    for (int i = 0; i < n; ++i)
    {
        const int p = (i + n - 1) % n;
        const float dc = dist[i], dp = dist[p];
        const Vector3f& cur = poly[i];
        const Vector3f& prev = poly[p];
        if (dc < 0.0f && dp > 0.0f)
        {
            // Entering: the new point ends the edge along the plane, so it gets the plane's code.
            // t is the weight of the outside vertex: distances 3 and -1 give t = 1/4, and 3 * 1/4
            // - 1 * 3/4 = 0.
            const float t = -dc / (dp - dc);
            out.push_back(prev * t + cur * (1.0f - t));
            newCodes.push_back(onPlane);
        }
        else if (dc > 0.0f && dp < 0.0f)
        {
            // Leaving: the new point ends a shortened part of the edge from prev to cur, so it
            // takes that edge's code.
            const float t = -dp / (dc - dp);
            out.push_back(prev * (1.0f - t) + cur * t);
            newCodes.push_back(codes[i]);
        }
        if (dc <= 0.0f)
        {
            out.push_back(cur);
            // A vertex on the plane that follows an outside one ends the cut edge itself; no
            // crossing point was added for it.
            newCodes.push_back(dp > 0.0f && dc == 0.0f ? onPlane : codes[i]);
        }
    }
    codes = newCodes;
    return 0;
}

void DynamicMesh::Intersection(Polygon& poly, const Hull& hull, Polygon& scratch, std::vector<uint8_t>& codes) const
{
    // codes stays parallel to poly: a split returning 0 replaces both. An empty poly tells the
    // caller that the hull misses the polygon.
    codes.resize(poly.size());
    for (size_t i = 0; i < poly.size(); ++i)
        codes[i] = static_cast<uint8_t>(i);
    for (size_t k = 0; k < hull.size(); ++k)
    {
        const int result = SplitPoly(scratch, poly, hull[k], codes, static_cast<int>(k));
        if (result == 1)
        {
            poly.clear();
            codes.clear();
            return;
        }
        if (result == 0)
            poly.swap(scratch);
    }
}

void DynamicMesh::EmitTriangle(std::vector<Polygon>& pieces, Vector3f t0, Vector3f t1, Vector3f t2, bool snap0,
                               bool snap1, bool snap2, bool* degenerate) const
{
    // Testing before snapping rejects a flat triangle that rounding could open into a sliver;
    // testing afterwards catches one that rounding has collapsed.
    bool bad = IsDegenerate(t0, t1, t2);
    if (!bad)
    {
        if (snap0)
            t0 = Snap(t0);
        if (snap1)
            t1 = Snap(t1);
        if (snap2)
            t2 = Snap(t2);
        bad = IsDegenerate(t0, t1, t2);
    }
    if (degenerate != nullptr)
        *degenerate = bad;
    if (!bad)
        pieces.push_back(Polygon{t0, t1, t2});
}

// Fills the area between outer and inner with triangles: first on inner edges cut by a hull plane,
// with an outer vertex as apex, then as fans around inner vertices over the outer edges still
// left.
void DynamicMesh::Subtract(std::vector<Polygon>& pieces, const Polygon& outer, Polygon& inner,
                           const std::vector<uint8_t>& codes, const Hull& hull) const
{
    pieces.clear();
    const int m = static_cast<int>(outer.size());
    const int n = static_cast<int>(inner.size());
    std::vector<bool> covered(m, false);
    for (int i = 0; i < n; ++i)
        if (codes[i] < kPlaneCode && codes[i] < m)
            covered[codes[i]] = true;

    // A hull touching at one point leaves a single vertex to fan around. At a square's corner, the
    // two edges meeting there give degenerate triangles and two triangles remain.
    if (n == 1)
    {
        for (int e = 0; e < m; ++e)
            if (!covered[e])
                EmitTriangle(pieces, inner[0], outer[e], outer[(e + 1) % m], true, false, false, nullptr);
        return;
    }

    std::vector<int> first(n, -1), last(n, -1);
    for (int i = 0; i < n; ++i)
    {
        if (!(codes[i] & kPlaneCode))
            continue;
        const int h = (i + n - 1) % n;
        const Plane& plane = hull[codes[i] & ~kPlaneCode];
        // The apex is the outer vertex farthest outside the plane, the first on a tie. Taking the
        // inner edge backwards, from i to h, gives the triangle the outer polygon's winding.
        int best = -1;
        float bestDistance = 0.0f;
        for (int f = 0; f < m; ++f)
        {
            const float d = plane.GetDistanceToPoint(outer[f]);
            if (d > 0.0f && (best == -1 || d > bestDistance))
            {
                best = f;
                bestDistance = d;
            }
        }
        if (best == -1)
            continue;
        first[i] = best;
        last[h] = best;
        EmitTriangle(pieces, inner[i], inner[h], outer[best], true, true, false, nullptr);
    }

    for (int j = 0; j < n; ++j)
    {
        // Walks forward from the apex. If the square (0,0), (0,4), (4,4), (4,0) loses its half
        // below x = 2, the cut edge takes vertex 2 as apex, the walk at (2,0) adds the triangle
        // with vertices 2 and 3, then stops at the covered edge ending at 0.
        if (first[j] != -1 && first[j] != last[j])
        {
            int a = first[j];
            for (int guard = 0; guard < m; ++guard)
            {
                const int b = (a + 1) % m;
                if (covered[b])
                    break;
                bool degenerate = false;
                EmitTriangle(pieces, inner[j], outer[a], outer[b], true, false, false, &degenerate);
                if (degenerate)
                    break;
                covered[b] = true;
                a = b;
                if (b == last[j])
                    break;
            }
        }
        // Walks backward from the other apex. It ends at once if the forward walk got there, and
        // otherwise fills what that walk left.
        if (last[j] != -1 && last[j] != first[j])
        {
            int b = last[j];
            for (int guard = 0; guard < m; ++guard)
            {
                const int a = (b + m - 1) % m;
                if (covered[b])
                    break;
                bool degenerate = false;
                EmitTriangle(pieces, inner[j], outer[a], outer[b], true, false, false, &degenerate);
                if (degenerate)
                    break;
                covered[b] = true;
                b = a;
                if (a == first[j])
                    break;
            }
        }
    }
}

bool DynamicMesh::MergePolygon(Polygon& out, const Polygon& a, const Polygon& b)
{
    const int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
    // The two shared vertices are counted once: 4 + 4 - 2 = 6 fits, while 5 + 4 - 2 = 7 would be
    // cut by AddPolygon.
    if (na < 3 || nb < 3 || na + nb - 2 > kMaxVertsPerPoly)
        return false;
    int si = -1, sj = -1;
    for (int i = 0; i < na && si == -1; ++i)
        for (int j = 0; j < nb; ++j)
        {
            const Vector3f& ai = a[i];
            const Vector3f& ai1 = Wrap(a, i + 1);
            const Vector3f& bj = b[j];
            const Vector3f& bj1 = Wrap(b, j + 1);
            // With equal winding, the shared edge runs in opposite directions in the two pieces.
            if (ai.x == bj1.x && ai.y == bj1.y && ai.z == bj1.z && ai1.x == bj.x && ai1.y == bj.y && ai1.z == bj.z)
            {
                si = i;
                sj = j;
                break;
            }
        }
    if (si == -1)
        return false;
    // Checks the two corners where the outlines join before building anything.
    if (!(Orient(Wrap(a, si - 1), a[si], Wrap(b, sj + 2)) > 0.0f) ||
        !(Orient(Wrap(a, si + 1), Wrap(a, si + 2), Wrap(b, sj - 1)) > 0.0f))
        return false;
    Polygon merged;
    for (int k = 1; k < na; ++k)
        merged.push_back(Wrap(a, si + k));
    for (int k = 1; k < nb; ++k)
        merged.push_back(Wrap(b, sj + k));
    // Corners must exceed 0.01, so tiny or nearly straight ones block the merge: a right angle
    // with sides of 0.05 gives 0.0025. A refusal leaves out untouched.
    for (int k = 0; k < static_cast<int>(merged.size()); ++k)
        if (!(Orient(Wrap(merged, k - 1), merged[k], Wrap(merged, k + 1)) > 0.01f))
            return false;
    out.swap(merged);
    return true;
}

void DynamicMesh::MergePolygons(std::vector<Polygon>& pieces) const
{
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        Polygon copy = pieces[i];
        // Going from the back, an erase shifts only entries already tried, while copy keeps
        // growing for the partners still to come.
        for (size_t j = pieces.size() - 1; j > i; --j)
        {
            Polygon merged;
            if (MergePolygon(merged, copy, pieces[j]))
            {
                copy.swap(merged);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
            }
        }
        pieces[i] = copy;
    }
}

bool DynamicMesh::ClipPolys(const std::vector<Hull>& hulls)
{
    bool changed = false;
    Polygon poly, scratch, outer;
    std::vector<uint8_t> codes;
    std::vector<Polygon> pieces;
    poly.reserve(32);
    scratch.reserve(32);
    for (const Hull& hull : hulls)
    {
        // Fixed before the loop, so pieces appended for this hull are not tested against it again;
        // the next hull does see them.
        const int n = GetPolyCount();
        int dead = 0;
        for (int k = 0; k < n; ++k)
        {
            const Poly& source = m_Polys[k];
            outer.clear();
            for (int v = 0; v < source.m_VertexCount; ++v)
                outer.push_back(m_Vertices[source.m_VertexIDs[v]]);
            poly = outer;
            Intersection(poly, hull, scratch, codes);
            if (poly.empty())
                continue;
            Subtract(pieces, outer, poly, codes, hull);
            MergePolygons(pieces);
            const int data = m_Data[k];
            // Slots below dead are erased after the loop, so the untouched polygon at dead moves
            // to slot k. With A, B, C and a hull touching B, slot 1 takes A, slot 0 goes, and A, C
            // and the pieces remain.
            if (dead != k)
            {
                m_Polys[k] = m_Polys[dead];
                m_Data[k] = m_Data[dead];
            }
            ++dead;
            // Pieces inherit the polygon's data. A polygon wholly inside the hull yields none and
            // just disappears.
            for (const Polygon& piece : pieces)
                AddPolygon(piece, data, 1);
            changed = true;
        }
        m_Polys.erase(m_Polys.begin(), m_Polys.begin() + dead);
        m_Data.erase(m_Data.begin(), m_Data.begin() + dead);
    }
    return changed;
}

void DynamicMesh::FindNeighbors()
{
    RemoveUnusedVertices();
    ConnectPolygons();
}

// Renumbers vertices in order of first use. The hash chains keep the old ids, so welding has to be
// finished before this.
void DynamicMesh::RemoveUnusedVertices()
{
    std::vector<uint16_t> remap(m_Vertices.size(), kNone);
    std::vector<Vector3f> used;
    used.reserve(m_Vertices.size());
    for (Poly& poly : m_Polys)
        for (int v = 0; v < poly.m_VertexCount; ++v)
        {
            uint16_t& id = poly.m_VertexIDs[v];
            if (remap[id] == kNone)
            {
                remap[id] = static_cast<uint16_t>(used.size());
                used.push_back(m_Vertices[id]);
            }
            id = remap[id];
        }
    m_Vertices.swap(used);
}

void DynamicMesh::ConnectPolygons()
{
    // One record per edge walked from its lower to its higher id; poly[1] stays kNone until a
    // polygon walking it the other way is found.
    struct Edge
    {
        uint16_t vert[2];
        uint16_t poly[2];
        uint16_t polyEdge[2];
    };
    const size_t vertexCount = m_Vertices.size();
    std::vector<uint16_t> firstEdge(vertexCount, kNone);
    std::vector<uint16_t> nextEdge;
    std::vector<Edge> edges;
    edges.reserve(m_Polys.size() * kMaxVertsPerPoly);
    for (size_t p = 0; p < m_Polys.size(); ++p)
    {
        Poly& poly = m_Polys[p];
        for (int e = 0; e < poly.m_VertexCount; ++e)
        {
            poly.m_Neighbours[e] = 0;
            const uint16_t v0 = poly.m_VertexIDs[e];
            const uint16_t v1 = poly.m_VertexIDs[(e + 1) % poly.m_VertexCount];
            if (v0 < v1 && edges.size() < kNone)
            {
                Edge edge = {{v0, v1}, {static_cast<uint16_t>(p), kNone}, {static_cast<uint16_t>(e), kNone}};
                nextEdge.push_back(firstEdge[v0]);
                firstEdge[v0] = static_cast<uint16_t>(edges.size());
                edges.push_back(edge);
            }
        }
    }
    for (size_t p = 0; p < m_Polys.size(); ++p)
    {
        const Poly& poly = m_Polys[p];
        for (int e = 0; e < poly.m_VertexCount; ++e)
        {
            const uint16_t v0 = poly.m_VertexIDs[e];
            const uint16_t v1 = poly.m_VertexIDs[(e + 1) % poly.m_VertexCount];
            if (v0 <= v1)
                continue;
            // The edge is filed under its lower id, here v1. The search ends at the first match
            // from another polygon even if its second side is taken, so a third polygon stays
            // unlinked.
            for (uint16_t k = firstEdge[v1]; k != kNone; k = nextEdge[k])
            {
                Edge& edge = edges[k];
                if (edge.vert[1] == v0 && edge.poly[0] != p)
                {
                    if (edge.poly[1] == kNone)
                    {
                        edge.poly[1] = static_cast<uint16_t>(p);
                        edge.polyEdge[1] = static_cast<uint16_t>(e);
                    }
                    break;
                }
            }
        }
    }
    for (const Edge& edge : edges)
        if (edge.poly[1] != kNone)
        {
            // If polygons 0 and 3 share the edge, they store 4 and 1.
            m_Polys[edge.poly[0]].m_Neighbours[edge.polyEdge[0]] = static_cast<uint16_t>(edge.poly[1] + 1);
            m_Polys[edge.poly[1]].m_Neighbours[edge.polyEdge[1]] = static_cast<uint16_t>(edge.poly[0] + 1);
        }
}
