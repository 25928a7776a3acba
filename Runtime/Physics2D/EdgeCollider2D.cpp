// EdgeCollider2D: stored points, the close-point drop, and the open chain built from what remains.
#include "Runtime/Physics2D/EdgeCollider2D.h"

#include <cmath>

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/Camera/LocalAABB.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Points closer than this (squared) to their predecessor would make a degenerate segment.
const float kEdgeWeldDistanceSquared = 0.00005025f;
} // namespace

// The point list starts empty, so a collider gets no shape until Reset, loading or SetPoints has
// given it at least two points.
EdgeCollider2D::EdgeCollider2D(ObjectMemLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

template<class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points");
}

IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

// Fits the edge to the game object's local bounds. Without a game object or without bounds the
// current points stay as they are.
void EdgeCollider2D::SmartReset()
{
    Velto::GameObject* go = GetGameObjectPtr();
    AABB bounds;
    if (!go || !CalculateLocalAABB(*go, &bounds))
        return;
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    if (e.x >= kEdgeWeldDistanceSquared)
    {
        // The middle line of the bounds, across their full width.
        const Vector2f points[2] = {Vector2f(c.x - e.x, c.y), Vector2f(c.x + e.x, c.y)};
        // A centre x of 1 with an extent of 2 gives a segment from x = -1 to x = 3 at the centre's
        // height.
        SetPoints(points, 2);
    }
    else
        m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    // The shape is built from m_Points, so the new points must be stored before the rebuild.
    RecreateCollider(true, nullptr);
    return true;
}

// Closeness is measured after the transform, so scale decides which points survive, and against
// the last point written rather than the last one read. With points at x = 0, 0.005 and 0.010, the
// second is dropped (0.000025 is under the limit) and the third is kept, because its squared
// distance from the first is 0.0001.
int EdgeCollider2D::TransformPoints(const Matrix4x4f& matrix, Vector2f* out) const
{
    int written = 0;
    for (const Vector2f& p : m_Points)
    {
        const Vector2f q = TransformPoint2D(matrix, p.x, p.y);
        if (written > 0)
        {
            const float dx = q.x - out[written - 1].x;
            const float dy = q.y - out[written - 1].y;
            if (dx * dx + dy * dy <= kEdgeWeldDistanceSquared)
                continue;
        }
        out[written++] = q;
    }
    return written;
}

void EdgeCollider2D::CreateInternal(Rigidbody2D* excluded)
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive() || m_Points.size() < 2)
        return;
    // A NaN distance compares false in TransformPoints and would be kept, so one bad point refuses
    // the whole edge before any body or chain is touched.
    for (const Vector2f& p : m_Points)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
        {
            ErrorStringObject(Format("Edge collider on '%s' has a point that is not a number; it gets no shape.",
                                     go->GetName()),
                              go);
            return;
        }
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, excluded);
    // TransformPoints does no bounds check on its output, so the buffer must hold every stored
    // point.
    std::vector<Vector2f> transformed(m_Points.size());
    const int count = TransformPoints(matrix, transformed.data());
    // Points that were apart in local space can collapse into one here, for example under a zero
    // scale, and a chain needs at least two vertices.
    if (count < 2)
        return;
    std::vector<b2Vec2> vertices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        vertices[static_cast<size_t>(i)].Set(transformed[static_cast<size_t>(i)].x, transformed[static_cast<size_t>(i)].y);
    b2ChainShape chain;
    chain.CreateChain(vertices.data(), count);
    chain.m_radius = b2_polygonRadius;
    b2FixtureDef def;
    def.friction = 0.2f;
    def.density = 0.0f;
    const std::vector<const b2Shape*> shapes = {&chain};
    FinalizeCreate(def, body, &shapes);
}

void RegisterClass_EdgeCollider2D()
{
    RegisterInitializeClassCallback(kEdgeCollider2DClassID, &RegisterClassWithSuper<EdgeCollider2D>, nullptr,
                                    nullptr, nullptr);
}
