// Interfaces a world calls out through: destruction, contact filter and listener, queries, and the owner
// hooks through which the engine decides masses and triggers.
#pragma once

#include "External/Box2D/Box2D/Common/b2Settings.h"

struct b2Vec2;
struct b2Transform;
class b2Fixture;
class b2Body;
class b2Joint;
class b2Contact;
struct b2ContactResult;
struct b2Manifold;

class b2DestructionListener
{
public:
	virtual ~b2DestructionListener() {}
	virtual void SayGoodbye(b2Joint* joint) = 0;
	virtual void SayGoodbye(b2Fixture* fixture) = 0;
};

class b2ContactFilter
{
public:
	virtual ~b2ContactFilter() {}
	// Same non-zero group: collide when positive; otherwise the category and mask bits decide.
	virtual bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB);
};

struct b2ContactImpulse
{
	float normalImpulses[b2_maxManifoldPoints];
	float tangentImpulses[b2_maxManifoldPoints];
	int32 count;
};

class b2ContactListener
{
public:
	virtual ~b2ContactListener() {}
	virtual void BeginContact(b2Contact* contact) { B2_NOT_USED(contact); }
	virtual void EndContact(b2Contact* contact) { B2_NOT_USED(contact); }
	virtual void PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
	{
		B2_NOT_USED(contact);
		B2_NOT_USED(oldManifold);
	}
	virtual void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
	{
		B2_NOT_USED(contact);
		B2_NOT_USED(impulse);
	}
};

class b2QueryCallback
{
public:
	virtual ~b2QueryCallback() {}
	// False ends the query.
	virtual bool ReportFixture(b2Fixture* fixture) = 0;
};

class b2RayCastCallback
{
public:
	virtual ~b2RayCastCallback() {}
	// -1 ignores this fixture, 0 stops, a fraction clips the ray, 1 goes on.
	virtual float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) = 0;
};

// What the world asks of the engine objects behind body and fixture user data. The engine's 2D module
// implements it; a world without one gives a dynamic body its density mass and counts no fixture as a
// trigger.
class b2OwnerHooks
{
public:
	virtual ~b2OwnerHooks() {}
	// Whether the fixture's collider is a trigger, adding no mass to its body.
	virtual bool IsTrigger(const b2Fixture* fixture) const = 0;
	// The mass a dynamic body weighs; false keeps the mass its fixtures' densities give.
	virtual bool GetBodyMass(const b2Body* body, float* mass) const = 0;
};
