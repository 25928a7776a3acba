// Contact between a polygon (A) and a polygon (B).
#pragma once

#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"

// Declares the contact for two polygon fixtures: static Create and Destroy take the block
// allocator that holds it, and Evaluate overrides the base contact's step that fills the manifold.
class b2BlockAllocator;

class b2PolygonContact : public b2Contact
{
public:
	static b2Contact* Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
		b2BlockAllocator* allocator);
	static void Destroy(b2Contact* contact, b2BlockAllocator* allocator);

	b2PolygonContact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB);
	~b2PolygonContact() override {}

	void Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB) override;
};
