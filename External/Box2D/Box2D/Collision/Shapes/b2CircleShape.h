// Circle shape: a centre and the circle's own radius.
#pragma once

#include "External/Box2D/Box2D/Collision/Shapes/b2Shape.h"

// Describes a circle by a local centre and m_radius, and also presents it as a one-vertex shape,
// so code that asks for support points gets the centre and must add the radius itself.
class b2CircleShape : public b2Shape
{
public:
	b2CircleShape()
	{
		m_type = e_circle;
		// The radius is zero until the caller sets it; no skin radius is taken here.
		m_radius = 0.0f;
		m_p.SetZero();
	}

	b2Shape* Clone(b2BlockAllocator* allocator) const override;
	int32 GetChildCount() const override { return 1; }
	bool TestPoint(const b2Transform& transform, const b2Vec2& p) const override;
	bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
		int32 childIndex) const override;
	void ComputeAABB(b2AABB* aabb, const b2Transform& transform, int32 childIndex) const override;
	void ComputeMass(b2MassData* massData, float density) const override;

	// With a single vertex, the direction or index passed in makes no difference.
	int32 GetSupport(const b2Vec2&) const { return 0; }
	const b2Vec2& GetSupportVertex(const b2Vec2&) const { return m_p; }
	int32 GetVertexCount() const { return 1; }
	const b2Vec2& GetVertex(int32) const { return m_p; }

	b2Vec2 m_p;
};
