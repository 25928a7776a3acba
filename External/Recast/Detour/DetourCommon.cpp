// The 2D and 3D geometry tests shared by the tile store, the queries and the crowd.
#include "External/Recast/Detour/DetourCommon.h"

// Answers geometric questions on float triples: nearest points, containment, segment clipping,
// polygon overlap and the side of a box a point lies on. The closest point on a triangle is fully
// 3D; the other tests work on x and z, and dtClosestHeightPointTriangle gives back a y. Polygon
// loops keep j one vertex behind i, so edge j runs from vertex j to vertex i and the closing edge
// comes first. dtPointInPolygon and dtIntersectSegmentPoly2D expect the winding for which
// dtVperp2D of an edge and an inside point is not negative.
void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    dtVsub(ab, b, a);
    dtVsub(ac, c, a);
    dtVsub(ap, p, a);
    const float d1 = dtVdot(ab, ap), d2 = dtVdot(ac, ap);
    // The dot products sort p into a region: corner a, corner b, edge ab, corner c, edge ac, edge
    // bc, and the face last. Later tests rely on the earlier ones having failed, so the order
    // matters.
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        dtVcopy(closest, a);
        return;
    }
    float bp[3];
    dtVsub(bp, p, b);
    const float d3 = dtVdot(ab, bp), d4 = dtVdot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        dtVcopy(closest, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        dtVmad(closest, a, ab, d1 / (d1 - d3));
        return;
    }
    float cp[3];
    dtVsub(cp, p, c);
    const float d5 = dtVdot(ab, cp), d6 = dtVdot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        dtVcopy(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        dtVmad(closest, a, ac, d2 / (d2 - d6));
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        dtVlerp(closest, b, c, w);
        return;
    }
    // Only the face is left. va, vb and vc are the unscaled weights of a, b and c; dividing by
    // their sum makes them add up to 1.
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom, w = vc * denom;
    closest[0] = a[0] + ab[0] * v + ac[0] * w;
    closest[1] = a[1] + ab[1] * v + ac[1] * w;
    closest[2] = a[2] + ab[2] * v + ac[2] * w;
}

bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h)
{
    float v0[3], v1[3], v2[3];
    dtVsub(v0, c, a);
    dtVsub(v1, b, a);
    dtVsub(v2, p, a);
    const float dot00 = dtVdot2D(v0, v0), dot01 = dtVdot2D(v0, v1), dot02 = dtVdot2D(v0, v2);
    const float dot11 = dtVdot2D(v1, v1), dot12 = dtVdot2D(v1, v2);
    const float denom = dot00 * dot11 - dot01 * dot01;
    // A degenerate triangle has no height to give.
    if (!(std::fabs(denom) > 1e-12f))
        return false;
    const float invDenom = 1.0f / denom;
    // Solves p = a + u(c - a) + v(b - a) on x/z, so u is the weight of c and v the weight of b.
    const float u = (dot11 * dot02 - dot01 * dot12) * invDenom;
    const float v = (dot00 * dot12 - dot01 * dot02) * invDenom;
    static const float EPS = 1e-4f;
    // The slack lets a point on a shared edge hit a triangle despite rounding. On false, h keeps
    // its old value.
    if (u >= -EPS && v >= -EPS && (u + v) <= 1 + EPS)
    {
        h = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}

// Holds for convex polygons only: one edge with pt strictly on its outer side settles the answer,
// and a point exactly on an edge counts as inside.
bool dtPointInPolygon(const float* pt, const float* verts, int nverts)
{
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if ((vi[2] - vj[2]) * (pt[0] - vj[0]) < (vi[0] - vj[0]) * (pt[2] - vj[2]))
            return false;
    }
    return true;
}

bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et)
{
    bool c = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // Counts crossings of a ray along x, so concave outlines work too. An edge level in z
        // fails the first test, which keeps the division below from a zero divisor.
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            c = !c;
        // ed and et are indexed by the edge's first vertex and need room for nverts values each.
        ed[j] = dtDistancePtSegSqr2D(pt, vj, vi, et[j]);
    }
    return c;
}

float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0], pqz = q[2] - p[2];
    float dx = pt[0] - p[0], dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    // A zero-length segment is treated as the point p. With p (0,0), q (4,0) and pt (1,2) on x/z,
    // t is 4/16 = 0.25 and the result is 4.
    if (d > 0)
        t /= d;
    else
        t = 0;
    t = dtClamp(t, 0.0f, 1.0f);
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts,
                              float& tmin, float& tmax, int& segMin, int& segMax)
{
    static const float EPS = 1e-8f;
    tmin = 0;
    tmax = 1;
    segMin = -1;
    segMax = -1;
    float dir[3];
    dtVsub(dir, p1, p0);
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        float edge[3], diff[3];
        dtVsub(edge, &verts[i * 3], &verts[j * 3]);
        dtVsub(diff, p0, &verts[j * 3]);
        const float n = dtVperp2D(edge, diff);
        const float d = dtVperp2D(dir, edge);
        if (std::fabs(d) < EPS)
        {
            // Parallel: outside this edge means no overlap at all.
            if (n < 0)
                return false;
            continue;
        }
        const float t = n / d;
        // A negative d means the segment enters across this edge, a positive one that it leaves.
        // Crossing a unit square from x = -1 to x = 3 gives tmin 0.25 and tmax 0.5. segMin stays
        // -1 when the segment starts inside, segMax when it ends inside.
        if (d < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                segMax = j;
                if (tmax < tmin)
                    return false;
            }
        }
    }
    return true;
}

// Treats both segments as endless lines, so s and t can fall outside 0..1 and the caller must
// check them to get a hit within the segments. On false, for nearly parallel lines, neither is
// written.
bool dtIntersectSegSeg2D(const float* ap, const float* aq, const float* bp, const float* bq, float& s, float& t)
{
    float u[3], v[3], w[3];
    dtVsub(u, aq, ap);
    dtVsub(v, bq, bp);
    dtVsub(w, ap, bp);
    const float d = dtVperp2D(u, v);
    if (std::fabs(d) < 1e-6f)
        return false;
    s = dtVperp2D(v, w) / d;
    t = dtVperp2D(u, w) / d;
    return true;
}

namespace
{
void ProjectPoly(const float* axis, const float* poly, int npoly, float& rmin, float& rmax)
{
    rmin = rmax = dtVdot2D(axis, &poly[0]);
    for (int i = 1; i < npoly; ++i)
    {
        const float d = dtVdot2D(axis, &poly[i * 3]);
        rmin = dtMin(rmin, d);
        rmax = dtMax(rmax, d);
    }
}

bool OverlapRange(float amin, float amax, float bmin, float bmax, float eps)
{
    return !((amin + eps) > bmax || (amax - eps) < bmin);
}

// Projects both polygons on the normal of each edge and looks for a gap. The ranges must overlap
// by at least the tolerance, so polygons that merely touch count as separated.
bool SeparatedOnEdges(const float* edgesOf, int nedges, const float* a, int na, const float* b, int nb)
{
    for (int i = 0, j = nedges - 1; i < nedges; j = i++)
    {
        const float* va = &edgesOf[j * 3];
        const float* vb = &edgesOf[i * 3];
        const float n[3] = {vb[2] - va[2], 0, -(vb[0] - va[0])};
        float amin, amax, bmin, bmax;
        ProjectPoly(n, a, na, amin, amax);
        ProjectPoly(n, b, nb, bmin, bmax);
        if (!OverlapRange(amin, amax, bmin, bmax, 1e-4f))
            return true;
    }
    return false;
}
} // namespace

bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb)
{
    if (SeparatedOnEdges(polya, npolya, polya, npolya, polyb, npolyb))
        return false;
    // The normals of polyb can reveal a gap that those of polya do not, so both sets are needed
    // before reporting an overlap.
    if (SeparatedOnEdges(polyb, npolyb, polya, npolya, polyb, npolyb))
        return false;
    return true;
}

// The upper bound counts as outside and the lower as inside, so a point on a border shared by two
// boxes belongs to one of them. Sides run from +x through +z: 0 is +x, 2 is +z, 4 is -x, 6 is -z,
// and odd numbers are the corners between.
unsigned char dtClassifyPoint(const float* p, const float* bmin, const float* bmax)
{
    const int xo = p[0] >= bmax[0] ? 1 : (p[0] < bmin[0] ? -1 : 0);
    const int zo = p[2] >= bmax[2] ? 1 : (p[2] < bmin[2] ? -1 : 0);
    if (xo == 1)
        return zo == 1 ? 1 : (zo == -1 ? 7 : 0);
    if (xo == -1)
        return zo == 1 ? 3 : (zo == -1 ? 5 : 4);
    if (zo == 1)
        return 2;
    if (zo == -1)
        return 6;
    return 0xff;
}
