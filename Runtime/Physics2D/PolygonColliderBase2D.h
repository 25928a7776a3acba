// PolygonColliderBase2D: the base of colliders shaped by closed outlines (concave, with holes). The
// outline is cut into convex polygons in the carrying body's frame, one fixture each. Also holds the
// shape check every polygon-building collider runs before it builds a shape.
#pragma once

#include <vector>

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Graphics/Polygon2D.h"

class b2PolygonShape;

class PolygonColliderBase2D : public Collider2D
{
public:
    typedef Collider2D Super;

    PolygonColliderBase2D(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kPolygonColliderBase2DClassID; }
    int GetClassIDVirtualInternal() const override { return kPolygonColliderBase2DClassID; }

    void CreateInternal(Rigidbody2D* excluded) override;
    virtual const Polygon2D& GetPoly() const = 0;

    // The convex pieces of the outline in the matrix's frame, each a valid polygon shape.
    std::vector<b2PolygonShape> ExtractConvexShapes(const Matrix4x4f& matrix) const;
    // The path in the matrix's frame with close points dropped; 0 when any point is not finite or lies
    // beyond 10^6 (the whole path is left out).
    static int TransformPoints(const Polygon2D::Path& path, const Matrix4x4f& matrix, Vector2f* out);

    // Whether the points make a proper convex polygon (3 to 8 distinct points, closed hull, positive area),
    // exactly as the core's polygon shape would build it.
    static bool ValidatePolygonShape(const Vector2f* points, int count);
};

void RegisterClass_PolygonColliderBase2D();
