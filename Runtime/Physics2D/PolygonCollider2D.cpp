// PolygonCollider2D: stored paths, the default pentagon, and the reset from the object's sprite or bounds.
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/LocalAABB.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

// Keeps the collider's outline in m_Poly and offers several ways to fill it: loading, a fixed
// pentagon, a shape fitted to the object, or paths handed in by a caller. CreateNgon makes the
// regular shapes for both resets. Only SetPoly asks for a rebuild itself; the resets just change
// the stored paths.
PolygonCollider2D::PolygonCollider2D(ObjectMemLabel label, ObjectCreationMode mode)
    : PolygonColliderBase2D(label, mode)
{
}

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Poly, "m_Poly");
}

IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

void PolygonCollider2D::CreateNgon(int n, const Vector2f& scale, const Vector2f& offset, Polygon2D& poly)
{
    // Earlier paths are dropped first, so n of 0 or less leaves one empty path, not zero paths.
    poly.m_Paths.assign(1, Polygon2D::Path());
    if (n <= 0)
        return;
    Polygon2D::Path& path = poly.m_Paths[0];
    path.reserve(static_cast<size_t>(n));
    const float step = 6.2831855f / static_cast<float>(n);
    float angle = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // Sine drives x and cosine drives y, so the points start at the top and run clockwise for
        // positive scales. With n = 5 and unit scale they begin (0, 1), (0.95, 0.31), (0.59,
        // -0.81).
        path.emplace_back(std::sin(angle) * scale.x + offset.x, std::cos(angle) * scale.y + offset.y);
        angle += step;
    }
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    CreateNgon(5, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), m_Poly);
}

void PolygonCollider2D::SmartReset()
{
    // A sprite on the object gives its traced outline; otherwise, or when nothing was traced, the bounds
    // size a pentagon.
    Velto::GameObject* go = GetGameObjectPtr();
    if (go)
        if (auto* renderer = static_cast<SpriteRenderer*>(go->QueryComponentImplementation(kSpriteRendererClassID)))
            if (Sprite* sprite = renderer->GetSprite().Resolve())
            {
                m_Poly.GenerateFrom(*sprite, Vector2f(0.0f, 0.0f), 0.25f, 200, true);
                if (m_Poly.GetPathCount() > 0)
                    return;
            }
    AABB bounds;
    if (go && CalculateLocalAABB(*go, &bounds))
    {
        // The larger half-size becomes the radius: extents 2 and 0.5 around centre (1, 0) give r =
        // 2 and a first point at (1, 2).
        float r = std::max(bounds.GetExtent().x, bounds.GetExtent().y);
        // Written as a negation so that a NaN radius also falls back to 1, along with the zero of
        // empty bounds.
        if (!(r > 0.0f))
            r = 1.0f;
        CreateNgon(5, Vector2f(r, r), Vector2f(bounds.GetCenter().x, bounds.GetCenter().y), m_Poly);
        return;
    }
    // With no object or no bounds, the result is the same unit pentagon that Reset makes.
    CreateNgon(5, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), m_Poly);
}

void PolygonCollider2D::SetPoly(const Polygon2D& poly)
{
    // The paths are stored before the rebuild so that anything it reads from m_Poly is already the
    // new outline.
    m_Poly = poly;
    RecreateCollider(true, nullptr);
}

void RegisterClass_PolygonCollider2D()
{
    RegisterInitializeClassCallback(kPolygonCollider2DClassID, &RegisterClassWithSuper<PolygonCollider2D>, nullptr,
                                    nullptr, nullptr);
}
