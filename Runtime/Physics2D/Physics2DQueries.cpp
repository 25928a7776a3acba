// 2D scene queries: the shared fixture filter, the ray collector, the point and circle collectors and the
// ray-plane intersection, over the world's own searches.
#include "Runtime/Physics2D/Physics2DQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Collision/b2Distance.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
// Stands in for an infinite distance, since an infinite end point can't be used in the ray
// arithmetic.
const float kInfiniteCast = 100000.0f;
// A squared length, compared with LengthSquared to avoid a square root; it corresponds to a length
// of about 1.19e-7.
const float kMinSegmentSquared = 1.4210855e-14f;
const float kOverlapDistance = 1.1920929e-6f;

// An inclusive range of z in which a collider's transform must lie.
struct DepthWindow
{
    float minimum;
    float maximum;

    DepthWindow(float low, float high)
    {
        // Infinite bounds become the largest finite floats. Bounds may come in either order: (5,
        // -2) becomes -2 to 5, which GetRayIntersectionAll relies on when its ray runs towards
        // lower z.
        minimum = low == -std::numeric_limits<float>::infinity() ? -3.4028235e38f : low;
        maximum = high == std::numeric_limits<float>::infinity() ? 3.4028235e38f : high;
        if (!(minimum < maximum))
            std::swap(minimum, maximum);
    }
    bool Contains(float z) const { return minimum <= z && z <= maximum; }
};

// Queries run on the main thread only and never re-enter one another's lists: each scratch list, one per
// `Slot`, keeps its storage between calls, so a caller querying every frame stops allocating once the
// lists have grown. Never destroyed: they may outlive the allocators at exit.
template<class T, int Slot>
dynamic_array<T>& Scratch()
{
    static dynamic_array<T>* const s_List = new dynamic_array<T>();
    // Asking for a slot empties it, so functions that call one another need different slots:
    // Raycast uses hit slot 1 because RaycastAll empties slot 0 while it works.
    s_List->resize_uninitialized(0);
    return *s_List;
}

float DepthOf(const Collider2D* collider)
{
    return collider->GetGameObject().GetTransform().GetPosition().z;
}

// The fixture filter every query shares; the collider when the fixture passes, else null.
Collider2D* Filter(const b2Fixture* fixture, int layerMask, const DepthWindow& window)
{
    // The trigger setting applies to overlap queries as well as ray casts, since both come through
    // here. Without settings, sensors pass.
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (fixture->IsSensor() && settings && !settings->GetRaycastsHitTriggers())
        return nullptr;
    Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData());
    if (collider == nullptr)
        return nullptr;
    Velto::GameObject* go = collider->GetGameObjectPtr();
    // The mask holds one bit per layer: a collider on layer 8 passes when bit 256 is set.
    if (go == nullptr || (layerMask & (1 << go->GetLayer())) == 0)
        return nullptr;
    return window.Contains(DepthOf(collider)) ? collider : nullptr;
}

void SortByDepth(dynamic_array<Collider2D*>& colliders)
{
    // Lowest z first, which decides what the single-result queries return. The sort isn't stable,
    // so colliders at equal z come in no fixed order.
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider2D* a, const Collider2D* b) { return DepthOf(a) < DepthOf(b); });
}

// Gathers at most one hit per collider, the nearest, into a list owned by the caller, which must
// outlive the query.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(int mask, const DepthWindow& window, dynamic_array<RaycastHit2D>& hits)
        : m_Mask(mask), m_Window(window), m_Hits(hits)
    {
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = Filter(fixture, m_Mask, m_Window);
        // To Box2D, -1 means ignore this fixture and continue with the ray unchanged.
        if (collider == nullptr)
            return -1.0f;
        RaycastHit2D hit;
        hit.centroid = hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        const b2Vec2 offset = point - m_Start;
        hit.distance = fraction > 0.0f ? offset.Length() : 0.0f;
        hit.fraction = fraction;
        hit.collider = collider;
        // A collider can be reported several times, once per fixture or chain edge struck, and in
        // no set order, so the smallest fraction is kept.
        for (RaycastHit2D& existing : m_Hits)
        {
            if (existing.collider != collider)
                continue;
            if (fraction < existing.fraction)
                existing = hit;
            // Returning 1 keeps the ray at full length. Returning the fraction would cut it at
            // this hit and lose colliders further on.
            return 1.0f;
        }
        m_Hits.push_back(hit);
        return 1.0f;
    }

    int RunQuery(const b2Vec2& start, const b2Vec2& end)
    {
        m_Start = start;
        const b2Vec2 delta = end - start;
        const float lengthSquared = delta.LengthSquared();
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        // Box2D's ray cast doesn't report a solid shape that contains the start point, so those
        // colliders are found by a point query first.
        if (!settings || settings->GetRaycastsStartInColliders())
        {
            dynamic_array<Collider2D*>& inside = Scratch<Collider2D*, 0>();
            Physics2DQueries::OverlapPointAll(Vector2f(start.x, start.y), m_Mask, m_Window.minimum,
                                              m_Window.maximum, &inside);
            // A start inside a collider has no surface normal, so the reversed ray direction is
            // used: a delta of (3, 4) gives (-0.6, -0.8). A cast of almost no length keeps (0, 0).
            Vector2f back(0.0f, 0.0f);
            if (lengthSquared > kMinSegmentSquared)
            {
                const float length = std::sqrt(lengthSquared);
                back = Vector2f(-delta.x / length, -delta.y / length);
            }
            for (Collider2D* collider : inside)
            {
                RaycastHit2D hit;
                hit.centroid = hit.point = Vector2f(start.x, start.y);
                hit.normal = back;
                hit.collider = collider;
                m_Hits.push_back(hit);
            }
        }
        // Box2D needs a ray with some length; a shorter one yields only the colliders around the
        // start.
        if (lengthSquared > kMinSegmentSquared)
        {
            GetPhysics2DWorld()->RayCast(this, start, end);
            // The world reports fixtures in the order of its tree, not by distance.
            std::sort(m_Hits.begin(), m_Hits.end(),
                      [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
        }
        // Counts the whole list, including entries the caller had in it before.
        return static_cast<int>(m_Hits.size());
    }

private:
    int m_Mask;
    DepthWindow m_Window;
    dynamic_array<RaycastHit2D>& m_Hits;
    b2Vec2 m_Start;
};

// Serves point and circle queries with one callback; m_Radius chooses the exact test, so RunPoint
// and RunCircle set it before searching.
class OverlapQuery2D : public b2QueryCallback
{
public:
    OverlapQuery2D(int mask, const DepthWindow& window, dynamic_array<Collider2D*>& colliders)
        : m_Mask(mask), m_Window(window), m_Colliders(colliders)
    {
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = Filter(fixture, m_Mask, m_Window);
        if (collider == nullptr)
            return true;
        // One touching fixture is enough, so further fixtures of a collider already listed skip
        // the costlier exact test.
        if (std::find(m_Colliders.begin(), m_Colliders.end(), collider) != m_Colliders.end())
            return true;
        // The world's search compares bounding boxes only, so a reported fixture is a candidate
        // and still needs the exact shape test.
        if (m_Radius <= 0.0f ? fixture->TestPoint(m_Point) : CircleTouches(fixture))
            m_Colliders.push_back(collider);
        return true;
    }

    int RunPoint(const b2Vec2& point)
    {
        m_Point = point;
        m_Radius = 0.0f;
        b2AABB box;
        // A box without extent still finds each fixture whose bounding box contains the point.
        box.lowerBound = box.upperBound = point;
        GetPhysics2DWorld()->QueryAABB(this, box);
        SortByDepth(m_Colliders);
        return static_cast<int>(m_Colliders.size());
    }

    int RunCircle(const b2Vec2& centre, float radius)
    {
        m_Point = centre;
        m_Radius = radius;
        // The centre is stored in world coordinates, which is why CircleTouches gives the circle
        // an identity transform.
        m_Circle.m_p = centre;
        m_Circle.m_radius = radius;
        b2AABB box;
        // A centre of (2, 3) with radius 1 searches the box from (1, 2) to (3, 4).
        box.lowerBound = centre - b2Vec2(radius, radius);
        box.upperBound = centre + b2Vec2(radius, radius);
        GetPhysics2DWorld()->QueryAABB(this, box);
        SortByDepth(m_Colliders);
        return static_cast<int>(m_Colliders.size());
    }

private:
    bool CircleTouches(const b2Fixture* fixture) const
    {
        const b2Shape* shape = fixture->GetShape();
        // A chain has one child per edge, and each must be tested; the other shapes have a single
        // child.
        const int children = shape->GetChildCount();
        for (int child = 0; child < children; ++child)
        {
            b2DistanceInput input;
            input.proxyA.Set(&m_Circle, 0);
            input.proxyB.Set(shape, child);
            input.transformA.SetIdentity();
            input.transformB = fixture->GetBody()->GetTransform();
            // The radii are taken off the distance, so touching and overlapping shapes both come
            // out at about 0.
            input.useRadii = true;
            b2SimplexCache cache;
            // A count of 0 tells b2Distance to start fresh; otherwise it would read the
            // uninitialised cache.
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            if (output.distance < kOverlapDistance)
                return true;
        }
        return false;
    }

    int m_Mask;
    DepthWindow m_Window;
    dynamic_array<Collider2D*>& m_Colliders;
    b2Vec2 m_Point;
    float m_Radius = 0.0f;
    b2CircleShape m_Circle;
};

// The cast's end point and whether the cast is infinite.
b2Vec2 CastEnd(const Vector2f& origin, const Vector2f& direction, float distance, bool* infinite)
{
    b2Vec2 d(direction.x, direction.y);
    const float length = d.Length();
    // A zero direction stays zero, so the end equals the start and the cast becomes a point query.
    if (length > 0.0f)
        d *= 1.0f / length;
    *infinite = distance == std::numeric_limits<float>::infinity();
    const float cast = *infinite ? kInfiniteCast : distance;
    const b2Vec2 start(origin.x, origin.y);
    b2Vec2 end = start + cast * d;
    const b2Vec2 span = end - start;
    if (!std::isfinite(span.Length()))
        end = start + kInfiniteCast * d;
    return end;
}
} // namespace

namespace Physics2DQueries
{
int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                dynamic_array<RaycastHit2D>* hits)
{
    // The caller's list isn't emptied, and its old entries are sorted and counted with the new
    // ones; pass an empty list to get this cast alone.
    Raycast2DQuery query(layerMask, DepthWindow(minDepth, maxDepth), *hits);
    return query.RunQuery(b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
}

int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
               float maxDepth, dynamic_array<RaycastHit2D>* hits)
{
    bool infinite = false;
    const b2Vec2 end = CastEnd(origin, direction, distance, &infinite);
    const size_t first = hits->size();
    // RunQuery merges and sorts over its whole list, so the hits are gathered apart and then
    // appended. The caller's earlier hits stay as they were, and only new ones are counted.
    dynamic_array<RaycastHit2D>& found = Scratch<RaycastHit2D, 0>();
    Raycast2DQuery query(layerMask, DepthWindow(minDepth, maxDepth), found);
    query.RunQuery(b2Vec2(origin.x, origin.y), end);
    for (RaycastHit2D hit : found)
    {
        // A fraction of an infinite cast means nothing, so it is turned into a distance: 0.00005
        // of 100000 becomes 5.
        if (infinite)
            hit.fraction *= kInfiniteCast;
        hits->push_back(hit);
    }
    return static_cast<int>(hits->size() - first);
}

int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
            float maxDepth, RaycastHit2D* hits, int maxHits)
{
    if (maxHits <= 0 || hits == nullptr)
        return 0;
    dynamic_array<RaycastHit2D>& found = Scratch<RaycastHit2D, 1>();
    const int count = RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, &found);
    // The hits are sorted nearest first, so a short output array loses the farthest ones.
    const int copied = std::min(count, maxHits);
    std::copy(found.begin(), found.begin() + copied, hits);
    return copied;
}

// Treats each collider as a flat shape at its transform's z and finds where the 3D ray crosses
// that plane. A line cast of the ray's xy projection supplies the candidates.
int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                          dynamic_array<RaycastHit2D>* hits)
{
    // Emptied, not released: a kept caller list keeps its storage.
    hits->resize_uninitialized(0);
    const float length = Magnitude(direction);
    const Vector3f d = length > 0.0f ? direction / length : direction;
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float cast = infinite ? kInfiniteCast : distance;
    // A distance of 0 makes this infinite, but farZ then equals origin.z and the function returns
    // before using it.
    const float scale = infinite ? 1.0f : 1.0f / distance;
    const float farZ = origin.z + d.z * cast;
    // A ray that hardly changes z crosses no collider plane. A zero direction also ends here, with
    // the list already emptied.
    if (std::fabs(origin.z - farZ) < 1e-6f)
        return 0;
    dynamic_array<RaycastHit2D>& found = Scratch<RaycastHit2D, 2>();
    // The ray's two z values serve as the depth window, which drops colliders in front of its
    // start or beyond its end. A ray straight along z projects to one point, so its candidates
    // come from the point query in RunQuery.
    LinecastAll(Vector2f(origin.x, origin.y), Vector2f(origin.x + d.x * cast, origin.y + d.y * cast), layerMask,
                origin.z, farZ, &found);
    const bool forward = origin.z < farZ;
    // The line cast sorts by where the projection enters each shape, which needn't match the order
    // in which the ray reaches their planes.
    std::sort(found.begin(), found.end(), [forward](const RaycastHit2D& a, const RaycastHit2D& b) {
        return forward ? DepthOf(a.collider) < DepthOf(b.collider) : DepthOf(a.collider) > DepthOf(b.collider);
    });
    const Ray ray(origin, d);
    for (RaycastHit2D hit : found)
    {
        const float z = DepthOf(hit.collider);
        // The normal follows the ray's z direction and the offset is chosen so that the plane lies
        // at the collider's z. For z = 3, that is (0, 0, 1) with -3 going forward, or (0, 0, -1)
        // with 3 going back.
        const Plane plane(Vector3f(0.0f, 0.0f, forward ? 1.0f : -1.0f), forward ? -z : z);
        float t = 0.0f;
        if (!IntersectRayPlane(ray, plane, &t))
            continue;
        const Vector2f p(origin.x + d.x * t, origin.y + d.y * t);
        // The projection may cross the shape at a different point from the one where the ray meets
        // its plane. A ray from (0, 0, -10) along (0.6, 0, 0.8) meets z = 0 at t = 12.5, so the
        // shape must contain (7.5, 0).
        if (!hit.collider->OverlapPoint(p))
            continue;
        hit.point = p;
        hit.distance = hit.fraction = t * scale;
        hits->push_back(hit);
    }
    return static_cast<int>(hits->size());
}

int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                       RaycastHit2D* hits, int maxHits)
{
    if (maxHits <= 0 || hits == nullptr)
        return 0;
    dynamic_array<RaycastHit2D>& found = Scratch<RaycastHit2D, 3>();
    const int count = GetRayIntersectionAll(origin, direction, distance, layerMask, &found);
    const int copied = std::min(count, maxHits);
    std::copy(found.begin(), found.begin() + copied, hits);
    return copied;
}

int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                    dynamic_array<Collider2D*>* colliders)
{
    // Emptied first, so the result counts this query alone, unlike LinecastAll.
    colliders->resize_uninitialized(0);
    OverlapQuery2D query(layerMask, DepthWindow(minDepth, maxDepth), *colliders);
    return query.RunPoint(b2Vec2(point.x, point.y));
}

Collider2D* OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*>& colliders = Scratch<Collider2D*, 1>();
    // The list is sorted by z, so the first entry is the collider with the lowest z.
    return OverlapPointAll(point, layerMask, minDepth, maxDepth, &colliders) > 0 ? colliders[0] : nullptr;
}

Collider2D* OverlapCircle(const Vector2f& centre, float radius, int layerMask, float minDepth, float maxDepth)
{
    // Tiny and negative radii become a point query, so RunCircle gets a positive radius and its
    // callback takes the circle test.
    if (radius < 1e-5f)
        return OverlapPoint(centre, layerMask, minDepth, maxDepth);
    dynamic_array<Collider2D*>& colliders = Scratch<Collider2D*, 2>();
    OverlapQuery2D query(layerMask, DepthWindow(minDepth, maxDepth), colliders);
    return query.RunCircle(b2Vec2(centre.x, centre.y), radius) > 0 ? colliders[0] : nullptr;
}
} // namespace Physics2DQueries
