// PolygonColliderBase2D: the polygon check, mirroring how the core's polygon shape welds and wraps points.
#include "Runtime/Physics2D/PolygonColliderBase2D.h"

#include <cmath>

namespace
{
const int kMaxVertices = 8;
const float kWeldDistanceSquared = 0.0025f;
const float kEpsilon = 1.1920929e-7f;

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

Vector2f Sub(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}

float LengthSquared(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

bool PolygonColliderBase2D::ValidatePolygonShape(const Vector2f* points, int count)
{
    if (points == nullptr || count < 3 || count > kMaxVertices)
        return false;

    Vector2f kept[kMaxVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
        bool unique = true;
        for (int j = 0; j < n && unique; ++j)
            unique = LengthSquared(Sub(points[i], kept[j])) >= kWeldDistanceSquared;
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
    int hull[kMaxVertices];
    int m = 0;
    int ih = i0;
    for (;;)
    {
        if (m == kMaxVertices)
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
            const Vector2f r = Sub(kept[ie], kept[hull[m]]);
            const Vector2f v = Sub(kept[j], kept[hull[m]]);
            const float c = Cross(r, v);
            if (c < 0.0f || (c == 0.0f && LengthSquared(v) > LengthSquared(r)))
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
        if (LengthSquared(Sub(b, a)) <= kEpsilon * kEpsilon)
            return false;
        area += 0.5f * Cross(a, b);
    }
    return std::isfinite(area) && area > kEpsilon;
}
