// Abstract shape: geometry of a fixture, with child count, point test, ray cast, box and mass.
#pragma once

#include "External/Box2D/Box2D/Collision/b2Collision.h"
#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"
#include "External/Box2D/Box2D/Common/b2Math.h"

struct b2MassData
{
	float mass;
	b2Vec2 center;  // centre of mass, shape coordinates
	float I;        // rotational inertia about the shape origin
};

class b2Shape
{
public:
	enum Type
	{
		e_circle = 0,
		e_edge = 1,
		e_polygon = 2,
		e_chain = 3,
		e_typeCount = 4
	};

	virtual ~b2Shape() {}

	// Allocates a copy of this shape's own type, with this shape's radius.
	virtual b2Shape* Clone(b2BlockAllocator* allocator) const = 0;
	Type GetType() const { return m_type; }
	virtual int32 GetChildCount() const = 0;
	virtual bool TestPoint(const b2Transform& xf, const b2Vec2& p) const = 0;
	virtual bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
		int32 childIndex) const = 0;
	virtual void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex) const = 0;
	virtual void ComputeMass(b2MassData* massData, float density) const = 0;

	Type m_type;
	float m_radius;
};
