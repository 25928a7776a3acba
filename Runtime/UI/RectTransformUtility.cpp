// Hit tests and pixel snapping of rect transforms.
#include "Runtime/UI/RectTransformUtility.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"

namespace UI
{
namespace
{
// Answers whether a screen point hits a rect transform's rectangle, and moves points and
// rectangles onto a canvas's pixel grid. A hit test turns the rectangle into four world corners,
// then counts edge crossings or, with a camera, intersects a ray with two triangles. Snapping
// first gathers the matrices between the element and its canvas, adds the rounding offsets of the
// ancestors, rounds in canvas space and maps back. Nothing is kept between calls.
const float kMinPerspectiveDivide = 1e-7f;

// The corners run bottom left, top left, top right, bottom right in local space. The edge loop and
// the two triangles of the hit test need neighbours in the array to be neighbours on the
// rectangle.
void WorldCorners(RectTransform& rect, Vector3f corners[4])
{
    const Rectf r = rect.GetRect();
    const Vector3f local[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0),
                               Vector3f(r.x + r.width, r.y + r.height, 0), Vector3f(r.x + r.width, r.y, 0)};
    for (int i = 0; i < 4; ++i)
        corners[i] = rect.TransformPoint(local[i]);
}

// M applied to (p, 1) and divided by w; the zero point when w is too small to divide by.
Vector3f SnapDivide(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) <= kMinPerspectiveDivide)
        return Vector3f(0, 0, 0);
    return Vector3f(x / w, y / w, z / w);
}

// What snapping needs of the canvas; false when snapping is off.
struct SnapSpace
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    float originX, originY, scale;
    RectTransform* canvasRect;
};

// Fills the space only as far as the checks let it, so its fields may be read only after a true
// result.
bool MakeSnapSpace(Transform* transform, Canvas* canvas, SnapSpace& space)
{
    if (transform == nullptr || canvas == nullptr || canvas->GetRenderMode() == kRenderModeWorldSpace)
        return false;
    space.scale = canvas->GetScaleFactor();
    space.canvasRect = canvas->GetRectTransform();
    if (space.scale == 0.0f || space.canvasRect == nullptr)
        return false;
    // Reads right to left: the element's space to world, then world to the canvas's local space.
    space.toCanvas = space.canvasRect->GetWorldToLocalMatrix() * transform->GetLocalToWorldMatrix();
    space.fromCanvas = space.toCanvas;
    space.fromCanvas.Invert_Full();
    const Rectf r = space.canvasRect->GetRect();
    space.originX = r.x;
    space.originY = r.y;
    return true;
}

// Rounds in scaled canvas units counted from the origin, then undoes the scale. With scale 2,
// origin -400 and q.x 10.3, floor(20.6 + 400 + 0.5) is 421, and (-400 + 421) / 2 gives 10.5.
Vector3f SnapPoint(const SnapSpace& space, const Vector3f& p)
{
    Vector3f q = SnapDivide(space.toCanvas, p);
    const float s = space.scale;
    q.x = (space.originX + std::floor(s * q.x - space.originX + 0.5f)) / s;
    q.y = (space.originY + std::floor(s * q.y - space.originY + 0.5f)) / s;
    return SnapDivide(space.fromCanvas, q);
}
} // namespace

float DistancePointToLineSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b)
{
    const Vector3f ab = b - a;
    const float lengthSqr = Dot(ab, ab);
    if (lengthSqr == 0.0f)
        return Magnitude(point - a);
    // t is the place of the projection along the segment, 0 at a and 1 at b. For a (0, 0, 0), b
    // (10, 0, 0) and point (13, 4, 0) it is 1.3, so the distance is taken to b and is 5.
    const float t = Dot(point - a, ab) / lengthSqr;
    if (t < 0.0f)
        return Magnitude(point - a);
    if (t > 1.0f)
        return Magnitude(point - b);
    return Magnitude(point - (a + ab * t));
}

float DistanceToRectangle(const Vector3f corners[4], const Vector2f& point)
{
    // Crossings of a ray towards +x with the edges, on x and y only.
    static const int kEdges[4][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}};
    int crossings = 0;
    for (const auto& edge : kEdges)
    {
        const Vector3f& a = corners[edge[0]];
        const Vector3f& b = corners[edge[1]];
        // An edge counts when just one of its ends lies strictly above the point. This drops
        // horizontal edges, so the division below has no zero divisor.
        if ((a.y > point.y) == (b.y > point.y))
            continue;
        const float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (point.x < x)
            ++crossings;
    }
    if (crossings % 2 == 1)
        return 0.0f;
    const Vector3f p(point.x, point.y, 0.0f);
    float best = DistancePointToLineSegment(p, corners[0], corners[1]);
    for (int j = 1; j < 4; ++j)
        best = std::min(best, DistancePointToLineSegment(p, corners[j], corners[(j + 1) % 4]));
    return best;
}

bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rect, Camera* camera)
{
    if (rect == nullptr)
        return true;
    Vector3f corners[4];
    WorldCorners(*rect, corners);
    if (camera == nullptr)
        return DistanceToRectangle(corners, screenPoint) == 0.0f;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
    // rectangle.
    return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
           IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
}

Vector3f GetInheritedPixelAdjustment(Transform* transform, Transform* stop, float scale)
{
    Vector3f sum(0, 0, 0);
    if (transform == nullptr || scale == 0.0f)
        return sum;
    for (Transform* p = transform->GetParent(); p != nullptr && p != stop; p = p->GetParent())
    {
        const Vector3f& local = p->GetLocalPosition();
        // The 0.4999 sends an exact half down: 2.5 at scale 1 becomes floor(2.9999) = 2, an offset
        // of -0.5.
        sum.x += std::floor(local.x * scale + 0.4999f) - local.x * scale;
        sum.y += std::floor(local.y * scale + 0.4999f) - local.y * scale;
    }
    return Vector3f(sum.x / scale, sum.y / scale, 0.0f);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas)
{
    SnapSpace space;
    if (!MakeSnapSpace(transform, canvas, space))
        return point;
    const Vector3f d = GetInheritedPixelAdjustment(transform, space.canvasRect, space.scale);
    const Vector3f snapped = SnapPoint(space, Vector3f(point.x + d.x, point.y + d.y, d.z));
    return Vector2f(snapped.x, snapped.y);
}

Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf(0, 0, 0, 0);
    const Rectf r = rect->GetRect();
    SnapSpace space;
    if (!MakeSnapSpace(rect, canvas, space))
        return r;
    const Vector3f d = GetInheritedPixelAdjustment(rect, space.canvasRect, space.scale);
    // Edges are rounded, not the size. At scale 1, with no offsets or rotation and origin 0, x 0.4
    // and width 10.3 give a left edge of 0 and a right edge of 11, hence width 11.
    const Vector3f left = SnapPoint(space, Vector3f(r.x + d.x, r.y + r.height * 0.5f + d.y, d.z));
    const Vector3f bottom = SnapPoint(space, Vector3f(r.x + r.width * 0.5f + d.x, r.y + d.y, d.z));
    const Vector3f right = SnapPoint(space, Vector3f(r.x + r.width + d.x, r.y + r.height * 0.5f + d.y, d.z));
    const Vector3f top = SnapPoint(space, Vector3f(r.x + r.width * 0.5f + d.x, r.y + r.height + d.y, d.z));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace UI
