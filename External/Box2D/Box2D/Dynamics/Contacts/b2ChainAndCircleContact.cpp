// Contact between a chain (A) and a circle (B).
#include "External/Box2D/Box2D/Dynamics/Contacts/b2ChainAndCircleContact.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"

#include <new>

// Collides a circle with one edge of a chain: Create and Destroy build and tear down the contact
// in block-allocator memory, and Evaluate turns the stored child index into a temporary edge and
// hands it to the edge-circle routine.
b2Contact* b2ChainAndCircleContact::Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
	b2BlockAllocator* allocator)
{
	void* mem = allocator->Allocate(sizeof(b2ChainAndCircleContact));
	return new (mem) b2ChainAndCircleContact(fixtureA, indexA, fixtureB, indexB);
}

void b2ChainAndCircleContact::Destroy(b2Contact* contact, b2BlockAllocator* allocator)
{
	// Placement new needs this explicit destructor call; the block then goes back with the same
	// size that Create asked for.
	static_cast<b2ChainAndCircleContact*>(contact)->~b2ChainAndCircleContact();
	allocator->Free(contact, sizeof(b2ChainAndCircleContact));
}

// Child index B is stored as 0 whatever is passed in, while indexA is kept to pick the chain edge.
b2ChainAndCircleContact::b2ChainAndCircleContact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB)
	: b2Contact(fixtureA, indexA, fixtureB, 0)
{
	B2_NOT_USED(indexA);
	B2_NOT_USED(indexB);
}

void b2ChainAndCircleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
	const b2ChainShape* chain = static_cast<const b2ChainShape*>(m_fixtureA->GetShape());
	b2EdgeShape edge;
	chain->GetChildEdge(&edge, m_indexA);
	b2CollideEdgeAndCircle(manifold, &edge, xfA, static_cast<const b2CircleShape*>(m_fixtureB->GetShape()), xfB);
}
