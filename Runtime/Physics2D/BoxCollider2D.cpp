// BoxCollider2D: stored form, clamps, and the polygon built from the four corners in the body's frame.
#include "Runtime/Physics2D/BoxCollider2D.h"

#include <cmath>

#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/Physics2D/PolygonColliderBase2D.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

// Turns a stored size and centre into one four-cornered polygon fixture. Loading, resetting and
// the setters change the two fields; CreateInternal later reads them, maps the corners through the
// matrix that the base class works out and hands the polygon to FinalizeCreate. Both setters go
// through RecreateCollider, which removes the old fixture before CreateInternal runs again. The
// size is zero from construction until a reset, a load or SetSize replaces it.
BoxCollider2D::BoxCollider2D(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Size(0.0f, 0.0f), m_Center(0.0f, 0.0f)
{
}

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::SmartReset()
{
    // No renderer reports local bounds to this module, so the default box stands.
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One non-finite component discards the whole size, while finite ones are clamped separately:
    // (-2, 3) becomes (0.0001, 3), so the box keeps a positive area.
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(std::fmax(m_Size.x, 0.0001f), std::fmax(m_Size.y, 0.0001f));
    if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y))
        m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (size == m_Size)
        return;
    // fmax also turns a NaN component into the minimum.
    m_Size = Vector2f(std::fmax(size.x, 0.0001f), std::fmax(size.y, 0.0001f));
    // Passing true lets touching pairs carry on as a stay instead of an exit followed by a new
    // enter.
    RecreateCollider(true, nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    RecreateCollider(true, nullptr);
}

void BoxCollider2D::CreateInternal(Rigidbody2D* excluded)
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, excluded);
    // Half extents about the centre: size (2, 1) with centre (1, 0) gives local corners from (0,
    // -0.5) to (2, 0.5). Each corner is transformed on its own, so rotation, scale and skew all
    // end up in the polygon.
    const float hx = m_Size.x * 0.5f;
    const float hy = m_Size.y * 0.5f;
    const float cx = m_Center.x;
    const float cy = m_Center.y;
    const Vector2f corners[4] = {
        TransformPoint2D(matrix, cx - hx, cy - hy), TransformPoint2D(matrix, cx + hx, cy - hy),
        TransformPoint2D(matrix, cx + hx, cy + hy), TransformPoint2D(matrix, cx - hx, cy + hy)};
    // Corners that fail the check leave the collider without a fixture.
    if (!PolygonColliderBase2D::ValidatePolygonShape(corners, 4))
        return;
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i)
        points[i].Set(corners[i].x, corners[i].y);
    b2PolygonShape shape;
    shape.Set(points, 4);
    b2FixtureDef def;
    def.shape = &shape;
    FinalizeCreate(def, body);
}

void RegisterClass_BoxCollider2D()
{
    RegisterInitializeClassCallback(kBoxCollider2DClassID, &RegisterClassWithSuper<BoxCollider2D>, nullptr, nullptr,
                                    nullptr);
}
