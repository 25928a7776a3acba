// PolygonCollider2D: the polygon collider that stores its outline's paths.
#pragma once

#include "Runtime/Physics2D/PolygonColliderBase2D.h"

class PolygonCollider2D : public PolygonColliderBase2D
{
public:
    typedef PolygonColliderBase2D Super;
    DECLARE_OBJECT_SERIALIZE()

    PolygonCollider2D(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kPolygonCollider2DClassID; }
    int GetClassIDVirtualInternal() const override { return kPolygonCollider2DClassID; }

    void Reset() override;
    void SmartReset() override;
    const Polygon2D& GetPoly() const override { return m_Poly; }

    // Replaces the paths and rebuilds the fixtures.
    void SetPoly(const Polygon2D& poly);

    // One path of n points from the top, clockwise; n <= 0 gives one empty path.
    static void CreateNgon(int n, const Vector2f& scale, const Vector2f& offset, Polygon2D& poly);

private:
    Polygon2D m_Poly;
};

void RegisterClass_PolygonCollider2D();
