// Contact between a circle (A) and a circle (B).
#include "External/Box2D/Box2D/Dynamics/Contacts/b2CircleContact.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"

#include <new>

// Collides two circles: Create places the contact in block-allocator memory, Evaluate passes both
// shapes with their transforms to the circle routine, and Destroy runs the destructor before
// giving the memory back.
b2Contact* b2CircleContact::Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
	b2BlockAllocator* allocator)
{
	void* mem = allocator->Allocate(sizeof(b2CircleContact));
	return new (mem) b2CircleContact(fixtureA, indexA, fixtureB, indexB);
}

void b2CircleContact::Destroy(b2Contact* contact, b2BlockAllocator* allocator)
{
	static_cast<b2CircleContact*>(contact)->~b2CircleContact();
	allocator->Free(contact, sizeof(b2CircleContact));
}

// Both child indices become 0, as a circle has a single child.
b2CircleContact::b2CircleContact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB)
	: b2Contact(fixtureA, 0, fixtureB, 0)
{
	B2_NOT_USED(indexA);
	B2_NOT_USED(indexB);
}

void b2CircleContact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB)
{
	// The casts are unchecked and hold because the register table sends only circle-circle pairs
	// here.
	b2CollideCircles(manifold, static_cast<const b2CircleShape*>(m_fixtureA->GetShape()), xfA,
		static_cast<const b2CircleShape*>(m_fixtureB->GetShape()), xfB);
}
