// Convex polygon shape of up to 8 counter-clockwise vertices with outward edge normals.
#pragma once

#include "External/Box2D/Box2D/Collision/Shapes/b2Shape.h"

class b2PolygonShape : public b2Shape
{
public:
	// Takes the skin radius in force now and keeps it.
	b2PolygonShape()
	{
		m_type = e_polygon;
		m_radius = b2_polygonRadius;
		m_count = 0;
		m_centroid.SetZero();
	}

	b2Shape* Clone(b2BlockAllocator* allocator) const override;
	int32 GetChildCount() const override { return 1; }

	// Builds the convex hull of the first 8 points. A set whose hull has fewer than three points or no
	// area gives the 2 × 2 box.
	void Set(const b2Vec2* points, int32 count);
	void SetAsBox(float hx, float hy);
	void SetAsBox(float hx, float hy, const b2Vec2& center, float angle);

	bool TestPoint(const b2Transform& transform, const b2Vec2& p) const override;
	bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
		int32 childIndex) const override;
	void ComputeAABB(b2AABB* aabb, const b2Transform& transform, int32 childIndex) const override;
	void ComputeMass(b2MassData* massData, float density) const override;

	int32 GetVertexCount() const { return m_count; }
	const b2Vec2& GetVertex(int32 index) const { return m_vertices[index]; }

	b2Vec2 m_centroid;
	b2Vec2 m_vertices[b2_maxPolygonVertices];
	b2Vec2 m_normals[b2_maxPolygonVertices];
	int32 m_count;
};
