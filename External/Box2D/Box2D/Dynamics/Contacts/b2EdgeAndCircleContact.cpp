// Contact between a edge (A) and a circle (B).
#include "External/Box2D/Box2D/Dynamics/Contacts/b2EdgeAndCircleContact.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"

#include <new>

// Joins an edge fixture and a circle fixture to the edge-circle collision routine. Create builds
// the contact in block allocator memory, Evaluate fills the manifold from the two shapes, and
// Destroy undoes Create. Fixture order matters: Evaluate casts A's shape to an edge and B's to a
// circle without checking.
b2Contact* b2EdgeAndCircleContact::Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
	b2BlockAllocator* allocator)
{
	void* mem = allocator->Allocate(sizeof(b2EdgeAndCircleContact));
	return new (mem) b2EdgeAndCircleContact(fixtureA, indexA, fixtureB, indexB);
}

void b2EdgeAndCircleContact::Destroy(b2Contact* contact, b2BlockAllocator* allocator)
{
	static_cast<b2EdgeAndCircleContact*>(contact)->~b2EdgeAndCircleContact();
	// The size must equal the one Create asked for, because the allocator files blocks by size.
	allocator->Free(contact, sizeof(b2EdgeAndCircleContact));
}

b2EdgeAndCircleContact::b2EdgeAndCircleContact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB)
	: b2Contact(fixtureA, 0, fixtureB, 0)
{
	B2_NOT_USED(indexA);
	B2_NOT_USED(indexB);
}

void b2EdgeAndCircleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
	b2CollideEdgeAndCircle(manifold, static_cast<const b2EdgeShape*>(m_fixtureA->GetShape()), xfA,
		static_cast<const b2CircleShape*>(m_fixtureB->GetShape()), xfB);
}
