// The tessellator: contours sorted into outlines and holes by nesting depth, holes bridged into their
// outline, the result ear-clipped, and neighbouring triangles merged while they stay convex.
#include "Runtime/Physics2D/PolygonTessellator2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// Turns closed contours into convex counter-clockwise pieces under the even-odd rule. The entry
// point cleans the contours, counts how deeply they nest, and turns an even-depth ring
// counter-clockwise and its direct holes clockwise. TessBridgeHole then joins the holes to the
// outline one after another, TessEarClip cuts the resulting ring into triangles, and
// TessMergeConvex glues these into larger pieces. The later steps rely on that winding, and they
// match vertices by exact coordinates, so positions are copied and not recomputed.
typedef std::vector<Vector2f> Ring2D;

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a. (0,0), (1,0), (0,1) gives 1.
float TessCross(const Vector2f& o, const Vector2f& a, const Vector2f& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float TessSignedArea(const Ring2D& ring)
{
    float area = 0.0f;
    for (size_t i = 0, n = ring.size(); i < n; ++i)
    {
        const Vector2f& a = ring[i];
        const Vector2f& b = ring[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

bool TessInside(const Vector2f& p, const Ring2D& ring)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    {
        const Vector2f& a = ring[i];
        const Vector2f& b = ring[j];
        // An edge counts when its ends lie on different sides of p.y, with an end exactly at p.y
        // taken as below. A ray through a shared vertex is thus counted consistently, and a
        // horizontal edge is passed over before the division by b.y - a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool TessInTriangle(const Vector2f& p, const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return TessCross(a, b, p) >= 0.0f && TessCross(b, c, p) >= 0.0f && TessCross(c, a, p) >= 0.0f;
}

// Splices the clockwise hole into the counter-clockwise outline through a bridge from the hole's
// rightmost vertex to an outline vertex it can see.
void TessBridgeHole(Ring2D& outline, const Ring2D& hole)
{
    size_t mi = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (hole[i].x > hole[mi].x)
            mi = i;
    const Vector2f m = hole[mi];
    // Nearest outline edge crossing the ray to +x.
    float bestX = INFINITY;
    size_t bestVertex = outline.size();
    for (size_t i = 0, n = outline.size(); i < n; ++i)
    {
        const Vector2f& a = outline[i];
        const Vector2f& b = outline[(i + 1) % n];
        // An edge starting exactly at the ray's height stays in, even when its other end is below.
        if ((a.y > m.y) == (b.y > m.y) && a.y != m.y)
            continue;
        if (a.y == b.y)
            continue;
        const float x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= m.x && x < bestX)
        {
            bestX = x;
            bestVertex = a.x > b.x ? i : (i + 1) % n;
        }
    }
    if (bestVertex == outline.size())
        return;
    // A vertex inside the triangle (m, hit, candidate) would block the bridge: take the one nearest the ray.
    const Vector2f hit(bestX, m.y);
    Vector2f p = outline[bestVertex];
    float bestAngle = INFINITY;
    for (size_t i = 0; i < outline.size(); ++i)
    {
        const Vector2f& v = outline[i];
        if (i == bestVertex || v.x < m.x)
            continue;
        // hit may lie above or below p, so the triangle's winding isn't known and both orders are
        // tried.
        const bool inTri = TessInTriangle(v, m, hit, p) || TessInTriangle(v, m, p, hit);
        if (!inTri)
            continue;
        const float angle = std::atan2(std::fabs(v.y - m.y), v.x - m.x);
        if (angle < bestAngle)
        {
            bestAngle = angle;
            bestVertex = i;
        }
    }
    p = outline[bestVertex];
    Ring2D merged;
    merged.reserve(outline.size() + hole.size() + 2);
    merged.insert(merged.end(), outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(bestVertex) + 1);
    // The loop runs one past the hole's size to repeat its first vertex, and the outline resumes
    // at bestVertex again, so the bridge is walked out and back. With bestVertex 1, mi 2 and four
    // corners in both rings: o0 o1 h2 h3 h0 h1 h2 o1 o2 o3.
    for (size_t k = 0; k <= hole.size(); ++k)
        merged.push_back(hole[(mi + k) % hole.size()]);
    merged.insert(merged.end(), outline.begin() + static_cast<std::ptrdiff_t>(bestVertex), outline.end());
    outline.swap(merged);
}

void TessEarClip(Ring2D ring, std::vector<Ring2D>& triangles)
{
    // A pass removes one vertex, clipped or flat, so the guard is just a backstop: 10 vertices
    // need 7 passes against a limit of 108.
    size_t guard = ring.size() * ring.size() + 8;
    while (ring.size() > 3 && guard-- > 0)
    {
        const size_t n = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i)
        {
            const Vector2f& a = ring[(i + n - 1) % n];
            const Vector2f& b = ring[i];
            const Vector2f& c = ring[(i + 1) % n];
            if (TessCross(a, b, c) <= 0.0f)
                continue;
            bool blocked = false;
            for (size_t j = 0; j < n && !blocked; ++j)
            {
                const Vector2f& v = ring[j];
                // Compared by position, not index: a bridge leaves two vertices at the same place,
                // and the twin of a corner would otherwise block the ear.
                if (v == a || v == b || v == c)
                    continue;
                blocked = TessInTriangle(v, a, b, c);
            }
            if (blocked)
                continue;
            triangles.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped)
        {
            // Degenerate remains (collinear runs): drop a flat vertex and go on.
            size_t flat = 0;
            float smallest = INFINITY;
            for (size_t i = 0; i < n; ++i)
            {
                // The smallest cross product marks the vertex whose removal changes the area
                // least; it gives no triangle.
                const float c = std::fabs(TessCross(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n]));
                if (c < smallest)
                {
                    smallest = c;
                    flat = i;
                }
            }
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(flat));
        }
    }
    if (ring.size() == 3 && TessCross(ring[0], ring[1], ring[2]) > 0.0f)
        triangles.push_back(ring);
}

bool TessConvex(const Ring2D& ring)
{
    // Slight inward turns down to -1e-7 pass, so rounding doesn't stop a merge; collinear corners
    // pass too.
    for (size_t i = 0, n = ring.size(); i < n; ++i)
        if (TessCross(ring[i], ring[(i + 1) % n], ring[(i + 2) % n]) < -1e-7f)
            return false;
    return true;
}

// Merges pieces that share an edge while the union stays convex and small enough.
void TessMergeConvex(std::vector<Ring2D>& pieces, size_t maxVertices)
{
    bool merged = true;
    while (merged)
    {
        merged = false;
        for (size_t p = 0; p < pieces.size() && !merged; ++p)
        {
            for (size_t q = p + 1; q < pieces.size() && !merged; ++q)
            {
                const Ring2D& a = pieces[p];
                const Ring2D& b = pieces[q];
                // The two ends of the shared edge are counted once: two triangles make 3 + 3 - 2 =
                // 4 vertices.
                if (a.size() + b.size() - 2 > maxVertices)
                    continue;
                for (size_t i = 0; i < a.size() && !merged; ++i)
                {
                    const Vector2f& u = a[i];
                    const Vector2f& v = a[(i + 1) % a.size()];
                    for (size_t j = 0; j < b.size(); ++j)
                    {
                        // Both pieces run counter-clockwise, so the shared edge appears in them in
                        // opposite directions.
                        if (!(b[j] == v && b[(j + 1) % b.size()] == u))
                            continue;
                        Ring2D joined;
                        for (size_t k = 0; k < a.size(); ++k)
                            joined.push_back(a[(i + 1 + k) % a.size()]);  // v ... u
                        for (size_t k = 2; k < b.size(); ++k)
                            joined.push_back(b[(j + k) % b.size()]);      // after u, before v
                        if (TessConvex(joined))
                        {
                            pieces[p].swap(joined);
                            // p stays below q, so the erase doesn't move the merged piece. The
                            // search then starts over, because the larger piece may have new
                            // partners.
                            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(q));
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
}
} // namespace

std::vector<std::vector<Vector2f>> TessellateOddConvex2D(const std::vector<std::vector<Vector2f>>& contours,
                                                         int maxVertices)
{
    std::vector<Ring2D> rings;
    for (const Ring2D& contour : contours)
    {
        Ring2D ring;
        for (const Vector2f& p : contour)
            if (ring.empty() || !(ring.back() == p))
                ring.push_back(p);
        while (ring.size() > 1 && ring.front() == ring.back())
            ring.pop_back();
        if (ring.size() >= 3 && std::fabs(TessSignedArea(ring)) > 0.0f)
            rings.push_back(ring);
    }
    // Nesting depth decides: even depth is filled, odd depth a hole of the ring one level up.
    std::vector<int> depth(rings.size(), 0);
    // One vertex stands for the whole ring, which holds because the contours don't cross. An
    // outline has depth 0, its hole 1 and an island in the hole 2, so the island becomes an
    // outline of its own.
    for (size_t i = 0; i < rings.size(); ++i)
        for (size_t j = 0; j < rings.size(); ++j)
            if (i != j && TessInside(rings[i][0], rings[j]))
                ++depth[i];
    std::vector<Ring2D> pieces;
    for (size_t i = 0; i < rings.size(); ++i)
    {
        if (depth[i] % 2 != 0)
            continue;
        Ring2D outline = rings[i];
        if (TessSignedArea(outline) < 0.0f)
            std::reverse(outline.begin(), outline.end());
        std::vector<Ring2D> holes;
        for (size_t j = 0; j < rings.size(); ++j)
            if (depth[j] == depth[i] + 1 && TessInside(rings[j][0], rings[i]))
            {
                Ring2D hole = rings[j];
                if (TessSignedArea(hole) > 0.0f)
                    std::reverse(hole.begin(), hole.end());
                holes.push_back(hole);
            }
        // Rightmost holes first, so later bridges never cross earlier ones.
        auto maxX = [](const Ring2D& r) {
            float m = -INFINITY;
            for (const Vector2f& p : r)
                m = std::max(m, p.x);
            return m;
        };
        std::sort(holes.begin(), holes.end(), [&](const Ring2D& a, const Ring2D& b) { return maxX(a) > maxX(b); });
        for (const Ring2D& hole : holes)
            TessBridgeHole(outline, hole);
        std::vector<Ring2D> triangles;
        TessEarClip(outline, triangles);
        // A limit below 3 is raised to 3, where no merge fits and the triangles come out as they
        // are.
        TessMergeConvex(triangles, static_cast<size_t>(std::max(3, maxVertices)));
        pieces.insert(pieces.end(), triangles.begin(), triangles.end());
    }
    return pieces;
}
