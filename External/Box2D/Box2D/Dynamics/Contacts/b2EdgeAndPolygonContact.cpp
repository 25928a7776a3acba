// Contact between a edge (A) and a polygon (B).
#include "External/Box2D/Box2D/Dynamics/Contacts/b2EdgeAndPolygonContact.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"

#include <new>

// Joins an edge fixture and a polygon fixture to the edge-polygon collision routine. The contact
// lives in block allocator memory from Create until Destroy, and Evaluate fills the manifold in
// between. The edge must be fixture A and the polygon fixture B, since Evaluate casts both shapes
// unchecked.
b2Contact* b2EdgeAndPolygonContact::Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
	b2BlockAllocator* allocator)
{
	void* mem = allocator->Allocate(sizeof(b2EdgeAndPolygonContact));
	return new (mem) b2EdgeAndPolygonContact(fixtureA, indexA, fixtureB, indexB);
}

void b2EdgeAndPolygonContact::Destroy(b2Contact* contact, b2BlockAllocator* allocator)
{
	// The memory came from placement new, so the destructor is run by hand before the block is
	// returned.
	static_cast<b2EdgeAndPolygonContact*>(contact)->~b2EdgeAndPolygonContact();
	allocator->Free(contact, sizeof(b2EdgeAndPolygonContact));
}

b2EdgeAndPolygonContact::b2EdgeAndPolygonContact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB)
	: b2Contact(fixtureA, 0, fixtureB, 0)
{
	B2_NOT_USED(indexA);
	B2_NOT_USED(indexB);
}

void b2EdgeAndPolygonContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
	b2CollideEdgeAndPolygon(manifold, static_cast<const b2EdgeShape*>(m_fixtureA->GetShape()), xfA,
		static_cast<const b2PolygonShape*>(m_fixtureB->GetShape()), xfB);
}
