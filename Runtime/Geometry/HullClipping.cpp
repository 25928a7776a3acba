// Polygon clipping (Sutherland-Hodgman, one polygon at a time) and the hull bounds built on it.
#include "Runtime/Geometry/HullClipping.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Polygons stored one after another with their vertex counts.
struct PolygonList
{
    // No start offsets are stored. A polygon begins at the sum of the counts before it, so both
    // vectors must be walked together from the front.
    std::vector<Vector3f> vertices;
    std::vector<uint8_t> counts;

    void Clear()
    {
        vertices.clear();
        counts.clear();
    }
    void Add(const Vector3f* points, int count)
    {
        // The points must not lie in this list's own vertices, since the insert may reallocate
        // them. The count must fit in a byte: 256 would be stored as 0 and shift the start of the
        // polygons after it.
        vertices.insert(vertices.end(), points, points + count);
        counts.push_back(static_cast<uint8_t>(count));
    }
};

const int kMaxPolygonVertices = 255;

// Clips every polygon of `in` by the plane into `out`, collecting the cut points.
void ClipPolygonList(const PolygonList& in, const Plane& plane, PolygonList& out, std::vector<Vector3f>& cutPoints)
{
    // The output is emptied before the input is read, so in and out must be different lists.
    out.Clear();
    std::vector<Vector3f> clipped;
    size_t start = 0;
    for (const uint8_t count : in.counts)
    {
        // Each edge writes at most two vertices (its crossing and its end). A convex polygon gains one at most,
        // but the cut polygons are their points in no order and may cross the plane on many edges.
        clipped.resize(2u * count);
        // Room is made for one crossing per edge behind the points already collected, then trimmed
        // to the number found. Cuts from earlier polygons are kept.
        const size_t cutStart = cutPoints.size();
        cutPoints.resize(cutStart + count);
        int cutCount = 0;
        uint8_t outCount = 0;
        // A polygon wholly behind the plane yields no vertices and is left out of the result.
        if (ClipPolysByPlane(count, &in.vertices[start], plane, outCount, clipped.data(), cutCount,
                             cutPoints.data() + cutStart))
            out.Add(clipped.data(), outCount);
        cutPoints.resize(cutStart + static_cast<size_t>(cutCount));
        start += count;
    }
}

} // namespace

bool ClipRayToBox(const Vector3f& p, const Vector3f& r, const MinMaxAABB& box, float& tExit)
{
    // Starting at 0 restricts the test to the forward part of the ray. A start point inside the
    // box keeps tMin at 0.
    float tMin = 0.0f;
    float tMax = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        if (std::fabs(r[axis]) <= 1e-10f)
        {
            if (p[axis] < box.m_Min[axis] || p[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float t1 = (box.m_Min[axis] - p[axis]) / r[axis];
        float t2 = (box.m_Max[axis] - p[axis]) / r[axis];
        // A negative direction component meets the maximum face first, so the pair is put in entry
        // and exit order.
        if (t1 > t2)
            std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax)
            return false;
    }
    // From the origin along +x, a box spanning -1 to 3 on x and containing 0 on y and z gives t1 =
    // -1 and t2 = 3, so tExit is 3.
    tExit = tMax;
    return true;
}

bool ClipPolysByPlane(int count, const Vector3f* vertices, const Plane& plane, uint8_t& outCount,
                      Vector3f* outVertices, int& cutCount, Vector3f* cutPoints)
{
    // Cleared first, so outCount is 0 on every false return. In contrast cutCount is only raised,
    // so the caller must initialise it.
    outCount = 0;
    if (count <= 2)
        return false;
    if (count > kMaxPolygonVertices)
    {
        ErrorString(Format("Polygon with %d vertices cannot be clipped (at most %d)", count, kMaxPolygonVertices));
        return false;
    }

    int produced = 0;
    for (int k = 0; k < count; ++k)
    {
        // An edge writes its end, not its start: staying inside writes the end, entering writes
        // crossing and end, leaving writes the crossing alone. The square (0,0), (2,0), (2,2),
        // (0,2) cut to x >= 1 becomes (1,0), (2,0), (2,2), (1,2), with two cut points.
        const Vector3f& from = vertices[k];
        const Vector3f& to = vertices[(k + 1) % count];
        const bool fromInside = plane.GetDistanceToPoint(from) >= 0.0f;
        const bool toInside = plane.GetDistanceToPoint(to) >= 0.0f;

        if (fromInside && toInside)
        {
            outVertices[produced++] = to;
        }
        else if (fromInside != toInside)
        {
            Vector3f crossing;
            // The crossing is refused when the edge is nearly parallel to the plane. The polygon
            // then simply goes on without that point.
            if (IntersectSegmentPlane(from, to, plane, &crossing))
            {
                outVertices[produced++] = crossing;
                cutPoints[cutCount++] = crossing;
            }
            if (toInside)
                outVertices[produced++] = to;
        }
    }

    // One crossing can add a vertex, so a polygon of 255 may grow past what a count byte holds.
    if (produced > kMaxPolygonVertices)
    {
        ErrorString(Format("Clipped polygon has %d vertices (at most %d)", produced, kMaxPolygonVertices));
        return false;
    }
    outCount = static_cast<uint8_t>(produced);
    return outCount > 0;
}

void CalcHullBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount, const Plane& plane,
                    const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    PolygonList hull;
    size_t total = 0;
    for (int i = 0; i < polygonCount; ++i)
    {
        hull.Add(vertices + total, counts[i]);
        total += counts[i];
    }

    PolygonList clipped;
    std::vector<Vector3f> cutPoints;
    // Clipping comes before projection, so vertices on the rejected side never reach the
    // perspective division. The cut points are not used here.
    ClipPolygonList(hull, plane, clipped, cutPoints);

    for (const Vector3f& v : clipped.vertices)
    {
        Vector3f projected;
        matrix.PerspectiveMultiplyPoint3(v, projected);
        bounds.Encapsulate(projected);
    }

    // Normalised device coordinates: the screen rectangle lies within [-1, 1].
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    // If bounds came in empty and nothing survived the clip, it stays empty: max(+infinity, -1)
    // and min(-infinity, 1) change nothing. Depth is not limited.
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

void CalculateFocusedLightHull(const Vector3f frustumPoints[8], const Vector3f& lightDirection,
                               const MinMaxAABB& sceneBounds, std::vector<Vector3f>& outPoints)
{
    const Vector3f& mn = sceneBounds.m_Min;
    const Vector3f& mx = sceneBounds.m_Max;
    // The normals point into the box. With a minimum y of 2 and a maximum of 10, a point at y = 5
    // has distances 5 - 2 = 3 and -5 + 10 = 5, both on the kept side.
    const Plane planes[6] = {
        Plane(Vector3f(0, 1, 0), -mn.y), Plane(Vector3f(0, -1, 0), mx.y), Plane(Vector3f(1, 0, 0), -mn.x),
        Plane(Vector3f(-1, 0, 0), mx.x), Plane(Vector3f(0, 0, 1), -mn.z), Plane(Vector3f(0, 0, -1), mx.z),
    };
    // Indices follow the GetFrustumPoints order: near, far, -x, +x, -y and +y faces.
    static const int kFaces[6][4] = {
        {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2},
    };

    PolygonList current, next;
    for (const auto& face : kFaces)
    {
        const Vector3f quad[4] = {frustumPoints[face[0]], frustumPoints[face[1]], frustumPoints[face[2]],
                                  frustumPoints[face[3]]};
        current.Add(quad, 4);
    }

    std::vector<Vector3f> cutPoints;
    for (int p = 0; p < 6; ++p)
    {
        // Cut points belong to one plane only; leftovers would be mixed into the next closing
        // polygon.
        cutPoints.clear();
        ClipPolygonList(current, planes[p], next, cutPoints);
        // The cut closes the hull where the plane sliced it; the last plane's cut is not needed.
        if (!cutPoints.empty() && p != 5)
        {
            if (cutPoints.size() > static_cast<size_t>(kMaxPolygonVertices))
                ErrorString(Format("Light hull cut of %d points dropped", static_cast<int>(cutPoints.size())));
            else
                next.Add(cutPoints.data(), static_cast<int>(cutPoints.size()));
        }
        // The clipped list becomes the next plane's input, and after the last plane current holds
        // the final hull.
        std::swap(current, next);
    }

    // Nothing of the frustum lies in the scene box, so outPoints keeps what the caller had in it.
    if (current.counts.empty())
        return;

    const Vector3f towardsLight = -lightDirection;
    outPoints.reserve(outPoints.size() + 2 * current.vertices.size());
    for (const Vector3f& p : current.vertices)
    {
        outPoints.push_back(p);
        float tExit;
        // The exit distance is in multiples of the direction's length, so lightDirection need not
        // be normalised. On a miss only the hull point is added, so the output is not strictly in
        // pairs. Vertices shared by several faces are repeated.
        if (ClipRayToBox(p, towardsLight, sceneBounds, tExit))
            outPoints.push_back(p + towardsLight * tExit);
    }
}
