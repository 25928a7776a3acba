// CircleCollider2D: stored form, clamps, and the circle built in the body's frame.
#include "Runtime/Physics2D/CircleCollider2D.h"

#include <cmath>

#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// Builds one circle fixture from a stored radius and centre. ClampRadius bounds the radius to
// 0.0001 through 1000000 and turns NaN into the default 0.5; it runs on loaded values, on values
// from SetRadius and again in CreateInternal once the scale is applied. The setters change a field
// and rebuild through the base class, which calls CreateInternal for an active, enabled collider.
float ClampRadius(float radius)
{
    if (std::isnan(radius))
        return 0.5f;
    return radius < 0.0001f ? 0.0001f : (radius > 1000000.0f ? 1000000.0f : radius);
}
} // namespace

CircleCollider2D::CircleCollider2D(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Radius(0.5f), m_Center(0.0f, 0.0f)
{
}

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::SmartReset()
{
    // No renderer reports local bounds to this module, so the default circle stands.
    m_Radius = 0.5f;
    m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampRadius(m_Radius);
    if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y))
        m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = ClampRadius(radius);
    // Without fixtures there is nothing to replace; the next CreateInternal reads the new radius
    // from the field.
    if (!GetFixtures().empty())
        RecreateCollider(true, nullptr);
}

void CircleCollider2D::SetCenter(const Vector2f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    RecreateCollider(true, nullptr);
}

void CircleCollider2D::CreateInternal(Rigidbody2D* excluded)
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, excluded);
    const Vector2f centre = TransformPoint2D(matrix, m_Center.x, m_Center.y);
    const Vector3f scale = go->GetTransform().GetWorldScaleLossy();
    // A circle cannot become an ellipse, so the larger absolute axis wins: radius 0.5 under scale
    // (2, -3) gives 1.5, and mirroring has no effect.
    float radius = m_Radius * std::fmax(std::fabs(scale.x), std::fabs(scale.y));
    // Scaling can leave the range the field was clamped to, so the product is clamped again. A
    // zero scale gives 0.0001, and so does a NaN product, because fmax drops the NaN before
    // ClampRadius sees it.
    radius = ClampRadius(std::fmax(radius, 0.0001f));
    // No fixture is created at a centre that is not finite.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
        return;
    b2CircleShape shape;
    shape.m_p.Set(centre.x, centre.y);
    shape.m_radius = radius;
    b2FixtureDef def;
    def.shape = &shape;
    FinalizeCreate(def, body);
}

void RegisterClass_CircleCollider2D()
{
    RegisterInitializeClassCallback(kCircleCollider2DClassID, &RegisterClassWithSuper<CircleCollider2D>, nullptr,
                                    nullptr, nullptr);
}
