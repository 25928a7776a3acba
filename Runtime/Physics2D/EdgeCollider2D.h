// EdgeCollider2D: an open polyline in the collider's local space, built as one chain in the carrying
// body's frame. It has no area and adds no mass.
#pragma once

#include <vector>

#include "Runtime/Physics2D/Collider2D.h"

class EdgeCollider2D : public Collider2D
{
public:
    typedef Collider2D Super;
    DECLARE_OBJECT_SERIALIZE()

    EdgeCollider2D(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kEdgeCollider2DClassID; }
    int GetClassIDVirtualInternal() const override { return kEdgeCollider2DClassID; }

    void Reset() override;
    void SmartReset() override;
    void CreateInternal(Rigidbody2D* excluded) override;

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // False, with nothing changed, for fewer than 2 points.
    bool SetPoints(const Vector2f* points, int count);
    // The points in the matrix's frame, each dropped when it lies too close to the last one written;
    // returns how many were written to `out` (sized for every point).
    int TransformPoints(const Matrix4x4f& matrix, Vector2f* out) const;

private:
    std::vector<Vector2f> m_Points;
};

void RegisterClass_EdgeCollider2D();
