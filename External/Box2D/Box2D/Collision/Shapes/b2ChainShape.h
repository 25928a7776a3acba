// Chain shape: an owned vertex list whose segments are child edges, each with its own proxy.
#pragma once

#include "External/Box2D/Box2D/Collision/Shapes/b2Shape.h"

class b2EdgeShape;

class b2ChainShape : public b2Shape
{
public:
	// Takes the skin radius in force now and keeps it.
	b2ChainShape();
	~b2ChainShape() override;
	b2ChainShape(const b2ChainShape&) = delete;
	b2ChainShape& operator=(const b2ChainShape&) = delete;

	// Copies the vertices and clears both neighbour flags.
	void CreateChain(const b2Vec2* vertices, int32 count);
	void SetPrevVertex(const b2Vec2& prevVertex);
	void SetNextVertex(const b2Vec2& nextVertex);

	b2Shape* Clone(b2BlockAllocator* allocator) const override;
	int32 GetChildCount() const override { return m_count > 1 ? m_count - 1 : 0; }
	void GetChildEdge(b2EdgeShape* edge, int32 index) const;
	bool TestPoint(const b2Transform&, const b2Vec2&) const override { return false; }
	bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
		int32 childIndex) const override;
	// The child's box leaves out the skin radius.
	void ComputeAABB(b2AABB* aabb, const b2Transform& transform, int32 childIndex) const override;
	void ComputeMass(b2MassData* massData, float density) const override;

	b2Vec2* m_vertices;
	int32 m_count;
	b2Vec2 m_prevVertex, m_nextVertex;
	bool m_hasPrevVertex, m_hasNextVertex;
};
