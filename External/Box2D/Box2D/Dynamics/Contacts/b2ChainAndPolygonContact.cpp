// Contact between a chain (A) and a polygon (B).
#include "External/Box2D/Box2D/Dynamics/Contacts/b2ChainAndPolygonContact.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"

#include <new>

// Collides a polygon with a single chain segment: the object lives in block-allocator memory
// between Create and Destroy, and each Evaluate call rebuilds the segment on the stack and passes
// it to the edge-polygon routine.
b2Contact* b2ChainAndPolygonContact::Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
	b2BlockAllocator* allocator)
{
	void* mem = allocator->Allocate(sizeof(b2ChainAndPolygonContact));
	return new (mem) b2ChainAndPolygonContact(fixtureA, indexA, fixtureB, indexB);
}

void b2ChainAndPolygonContact::Destroy(b2Contact* contact, b2BlockAllocator* allocator)
{
	static_cast<b2ChainAndPolygonContact*>(contact)->~b2ChainAndPolygonContact();
	// Free is told the size by its caller, so it has to stay equal to the one in Create.
	allocator->Free(contact, sizeof(b2ChainAndPolygonContact));
}

b2ChainAndPolygonContact::b2ChainAndPolygonContact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB)
	: b2Contact(fixtureA, indexA, fixtureB, 0)
{
	B2_NOT_USED(indexA);
	B2_NOT_USED(indexB);
}

void b2ChainAndPolygonContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
	const b2ChainShape* chain = static_cast<const b2ChainShape*>(m_fixtureA->GetShape());
	b2EdgeShape edge;
	// m_indexA selects the segment, so one fixture pair can have several contacts, each with its
	// own manifold.
	chain->GetChildEdge(&edge, m_indexA);
	b2CollideEdgeAndPolygon(manifold, &edge, xfA, static_cast<const b2PolygonShape*>(m_fixtureB->GetShape()), xfB);
}
