// PolygonColliderBase2D: the outline's convex pieces as fixtures, and the polygon check, mirroring how the
// core's polygon shape welds and wraps points.
#include "Runtime/Physics2D/PolygonColliderBase2D.h"

#include <cmath>

#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Platform/Tess/Tessellator.h"

namespace
{
// Cuts the outline from GetPoly into convex pieces and hands them on as one batch of shapes.
// CreateInternal gets the carrying body and a matrix, ExtractConvexShapes moves the paths through
// that matrix with TransformPoints and tessellates them, and a piece becomes a shape only once
// ValidatePolygonShape accepts it. Two weld distances are in play: 0.005 between neighbours along
// a path or piece, and the coarser 0.05 between any two points of a shape.
const int kPolygonMaxVertices = 8;
const float kPathWeldDistanceSquared = 0.000025f;
const float kPolygonWeldDistanceSquared = 0.0025f;
const float kPolygonEpsilon = 1.1920929e-7f;

float PolyCross2D(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

Vector2f PolySub2D(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}

float PolyLengthSquared2D(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

bool PolygonColliderBase2D::ValidatePolygonShape(const Vector2f* points, int count)
{
    if (points == nullptr || count < 3 || count > kPolygonMaxVertices)
        return false;

    Vector2f kept[kPolygonMaxVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
        bool unique = true;
        // The test runs against the kept points and not just the previous one, so a repeat
        // anywhere in the list is dropped. Points 0.04 apart merge, since 0.0016 is below 0.0025.
        for (int j = 0; j < n && unique; ++j)
            unique = PolyLengthSquared2D(PolySub2D(points[i], kept[j])) >= kPolygonWeldDistanceSquared;
        if (unique)
            kept[n++] = points[i];
    }
    if (n < 3)
        return false;

    // Gift wrap from the rightmost point, the lowest among equal x.
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (kept[i].x > kept[i0].x || (kept[i].x == kept[i0].x && kept[i].y < kept[i0].y))
            i0 = i;
    int hull[kPolygonMaxVertices];
    int m = 0;
    int ih = i0;
    for (;;)
    {
        if (m == kPolygonMaxVertices)
            return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j)
        {
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            const Vector2f r = PolySub2D(kept[ie], kept[hull[m]]);
            const Vector2f v = PolySub2D(kept[j], kept[hull[m]]);
            const float c = PolyCross2D(r, v);
            // A negative cross product puts j to the right of the current candidate, so the wrap
            // runs counter-clockwise. On a tie the farther point wins, which leaves points in the
            // middle of a straight edge out of the hull.
            if (c < 0.0f || (c == 0.0f && PolyLengthSquared2D(v) > PolyLengthSquared2D(r)))
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }
    if (m < 3)
        return false;

    float area = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % m]];
        if (PolyLengthSquared2D(PolySub2D(b, a)) <= kPolygonEpsilon * kPolygonEpsilon)
            return false;
        // Shoelace sum over the hull: the unit square (1,0), (1,1), (0,1), (0,0) gives 0.5 + 0.5 +
        // 0 + 0 = 1.
        area += 0.5f * PolyCross2D(a, b);
    }
    return std::isfinite(area) && area > kPolygonEpsilon;
}

PolygonColliderBase2D::PolygonColliderBase2D(ObjectMemLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

// The caller provides room in out for path.size() points.
int PolygonColliderBase2D::TransformPoints(const Polygon2D::Path& path, const Matrix4x4f& m, Vector2f* out)
{
    int written = 0;
    for (const Vector2f& p : path)
    {
        const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
        const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
        const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 3);
        // z counts towards the distance limit although it isn't written out. A single bad point
        // ends the path with 0, even if earlier points are already in out.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || x * x + y * y + z * z > 1e12f)
            return 0;
        if (written > 0)
        {
            // Measured from the last point written, not the last one read, so small steps add up:
            // with x at 0, 0.004 and 0.008 the middle point goes and the third stays.
            const float dx = x - out[written - 1].x;
            const float dy = y - out[written - 1].y;
            if (dx * dx + dy * dy <= kPathWeldDistanceSquared)
                continue;
        }
        out[written++] = Vector2f(x, y);
    }
    return written;
}

std::vector<b2PolygonShape> PolygonColliderBase2D::ExtractConvexShapes(const Matrix4x4f& matrix) const
{
    const Polygon2D& poly = GetPoly();
    tess::Tessellator tessellator;
    std::vector<Vector2f> transformed;
    for (const Polygon2D::Path& path : poly.m_Paths)
    {
        if (path.size() < 3)
            continue;
        transformed.resize(path.size());
        const int count = TransformPoints(path, matrix, transformed.data());
        if (count >= 3)
            tessellator.AddContour(transformed.data(), sizeof(Vector2f), count);
    }
    std::vector<b2PolygonShape> shapes;
    tess::PolygonResult pieces;
    // The odd rule fills areas enclosed an odd number of times, so a path inside another cuts a
    // hole whichever way either is wound.
    if (tessellator.ContourCount() == 0 ||
        !tessellator.TessellatePolygons(pieces, tess::WindingRule::Odd, kPolygonMaxVertices))
        return shapes;
    shapes.reserve(size_t(pieces.Count()));
    for (int e = 0; e < pieces.Count(); ++e)
    {
        const int* element = &pieces.elements[size_t(e) * size_t(pieces.maxVertices)];
        Vector2f gathered[kPolygonMaxVertices];
        int n = 0;
        // A negative index ends a piece that has fewer corners than maxVertices.
        for (int i = 0; i < pieces.maxVertices && element[i] >= 0 && n < kPolygonMaxVertices; ++i)
        {
            const Vector2f p(pieces.vertices[size_t(element[i]) * 2], pieces.vertices[size_t(element[i]) * 2 + 1]);
            if (n > 0 && PolyLengthSquared2D(PolySub2D(p, gathered[n - 1])) <= kPathWeldDistanceSquared)
                continue;
            gathered[n++] = p;
        }
        // Box2D's Set needs 3 to 8 usable points, so a sliver is left out here and the remaining
        // pieces still go in.
        if (n <= 2 || !ValidatePolygonShape(gathered, n))
            continue;
        b2Vec2 vertices[kPolygonMaxVertices];
        for (int i = 0; i < n; ++i)
            vertices[i].Set(gathered[i].x, gathered[i].y);
        shapes.emplace_back();
        shapes.back().m_radius = b2_polygonRadius;
        shapes.back().Set(vertices, n);
    }
    return shapes;
}

void PolygonColliderBase2D::CreateInternal(Rigidbody2D* excluded)
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    const Polygon2D& poly = GetPoly();
    if (poly.m_Paths.empty() || poly.m_Paths[0].size() < 3)
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, excluded);
    const std::vector<b2PolygonShape> shapes = ExtractConvexShapes(matrix);
    if (shapes.empty())
        return;
    // The list points into shapes, so shapes must keep its size and live until FinalizeCreate
    // returns.
    std::vector<const b2Shape*> list;
    list.reserve(shapes.size());
    for (const b2PolygonShape& shape : shapes)
        list.push_back(&shape);
    b2FixtureDef def;
    def.friction = 0.2f;
    def.density = 0.0f;
    FinalizeCreate(def, body, &list);
}

void RegisterClass_PolygonColliderBase2D()
{
    RegisterInitializeClassCallback(kPolygonColliderBase2DClassID, &RegisterClassWithSuper<PolygonColliderBase2D>,
                                    nullptr, nullptr, nullptr);
}
