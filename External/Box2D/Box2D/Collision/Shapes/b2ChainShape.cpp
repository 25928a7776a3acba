// Chain shape: child edges, queries and cloning of the owned vertex array.
#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"

#include <cstring>
#include <new>

// Keeps a private copy of a vertex list and serves it one segment at a time, child i running from
// vertex i to vertex i + 1. GetChildEdge fills a caller's b2EdgeShape with a segment and its
// neighbours, while RayCast lends the bare segment to a temporary edge. CreateChain has to run
// before SetPrevVertex and SetNextVertex, because it clears what they set.
b2ChainShape::b2ChainShape()
{
	m_type = e_chain;
	m_radius = b2_polygonRadius;
	m_vertices = nullptr;
	m_count = 0;
	m_prevVertex.SetZero();
	m_nextVertex.SetZero();
	m_hasPrevVertex = false;
	m_hasNextVertex = false;
}

b2ChainShape::~b2ChainShape()
{
	b2Free(m_vertices);
	m_vertices = nullptr;
	m_count = 0;
}

void b2ChainShape::CreateChain(const b2Vec2* vertices, int32 count)
{
	// The old array is freed before the input is read, so vertices must not point into this
	// chain's own array.
	b2Free(m_vertices);
	m_vertices = nullptr;
	m_count = 0;
	if (vertices == nullptr || count < 2)
		return;
	m_count = count;
	m_vertices = static_cast<b2Vec2*>(b2Alloc(count * int32(sizeof(b2Vec2))));
	std::memcpy(m_vertices, vertices, size_t(count) * sizeof(b2Vec2));
	m_hasPrevVertex = false;
	m_hasNextVertex = false;
	m_prevVertex.SetZero();
	m_nextVertex.SetZero();
}

void b2ChainShape::SetPrevVertex(const b2Vec2& prevVertex)
{
	m_prevVertex = prevVertex;
	m_hasPrevVertex = true;
}

void b2ChainShape::SetNextVertex(const b2Vec2& nextVertex)
{
	m_nextVertex = nextVertex;
	m_hasNextVertex = true;
}

b2Shape* b2ChainShape::Clone(b2BlockAllocator* allocator) const
{
	void* mem = allocator->Allocate(sizeof(b2ChainShape));
	b2ChainShape* clone = new (mem) b2ChainShape;
	// This gives the clone its own array but resets the neighbour data, so the neighbour vertices
	// and flags are copied afterwards.
	clone->CreateChain(m_vertices, m_count);
	clone->m_radius = m_radius;
	clone->m_prevVertex = m_prevVertex;
	clone->m_nextVertex = m_nextVertex;
	clone->m_hasPrevVertex = m_hasPrevVertex;
	clone->m_hasNextVertex = m_hasNextVertex;
	return clone;
}

// The index must lie between 0 and m_count - 2, since vertex index + 1 is read unchecked.
void b2ChainShape::GetChildEdge(b2EdgeShape* edge, int32 index) const
{
	edge->m_type = b2Shape::e_edge;
	edge->m_radius = m_radius;
	edge->m_vertex1 = m_vertices[index + 0];
	edge->m_vertex2 = m_vertices[index + 1];

	if (index > 0)
	{
		edge->m_vertex0 = m_vertices[index - 1];
		edge->m_hasVertex0 = true;
	}
	else
	{
		edge->m_vertex0 = m_prevVertex;
		edge->m_hasVertex0 = m_hasPrevVertex;
	}

	// With 4 vertices, child 1 takes vertex 3 as its far neighbour; child 2 is the last and falls
	// back to m_nextVertex.
	if (index < m_count - 2)
	{
		edge->m_vertex3 = m_vertices[index + 2];
		edge->m_hasVertex3 = true;
	}
	else
	{
		edge->m_vertex3 = m_nextVertex;
		edge->m_hasVertex3 = m_hasNextVertex;
	}
}

bool b2ChainShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf,
	int32 childIndex) const
{
	b2EdgeShape edgeShape;
	int32 i1 = childIndex;
	int32 i2 = childIndex + 1;
	if (i2 == m_count)
		i2 = 0;
	edgeShape.m_vertex1 = m_vertices[i1];
	edgeShape.m_vertex2 = m_vertices[i2];
	return edgeShape.RayCast(output, input, xf, 0);
}

void b2ChainShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex) const
{
	int32 i1 = childIndex;
	int32 i2 = childIndex + 1;
	if (i2 == m_count)
		i2 = 0;
	b2Vec2 v1 = b2Mul(xf, m_vertices[i1]);
	b2Vec2 v2 = b2Mul(xf, m_vertices[i2]);
	aabb->lowerBound = b2Min(v1, v2);
	aabb->upperBound = b2Max(v1, v2);
}

void b2ChainShape::ComputeMass(b2MassData* massData, float density) const
{
	B2_NOT_USED(density);
	// Density is ignored: a chain is a line without area, so it adds no mass.
	massData->mass = 0.0f;
	massData->center.SetZero();
	massData->I = 0.0f;
}
