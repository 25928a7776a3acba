// Island: the bodies, contacts and joints solved together, with their per-step arrays in the stack arena.
#pragma once

#include "External/Box2D/Box2D/Common/b2Math.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2TimeStep.h"

class b2Contact;
class b2Joint;
class b2StackAllocator;
class b2ContactListener;
struct b2ContactVelocityConstraint;
struct b2Profile;

// Reusable workspace: the world clears it, adds bodies, contacts and joints, then calls one of the
// solve methods. It points to these objects but does not own them.
class b2Island
{
public:
	b2Island(int32 bodyCapacity, int32 contactCapacity, int32 jointCapacity, b2StackAllocator* allocator,
		b2ContactListener* listener);
	~b2Island();
	// A copy would free the same arena arrays twice.
	b2Island(const b2Island&) = delete;
	b2Island& operator=(const b2Island&) = delete;

	// Resets the counts but keeps the arrays, so one allocation serves many islands.
	void Clear()
	{
		m_bodyCount = 0;
		m_contactCount = 0;
		m_jointCount = 0;
	}

	// Returns whether the position iterations ended early (every constraint within tolerance).
	bool Solve(b2Profile* profile, const b2TimeStep& step, const b2Vec2& gravity, bool allowSleep);
	void SolveTOI(const b2TimeStep& subStep, int32 toiIndexA, int32 toiIndexB);

	// Stores the body's slot in the body itself, which is how SolveTOI gets its indices. A static
	// body can join several islands, so the index is valid for the latest one.
	void Add(b2Body* body)
	{
		body->m_islandIndex = m_bodyCount;
		m_bodies[m_bodyCount] = body;
		++m_bodyCount;
	}
	// There is no capacity check; the caller must keep within the limits given to the constructor.
	void Add(b2Contact* contact) { m_contacts[m_contactCount++] = contact; }
	void Add(b2Joint* joint) { m_joints[m_jointCount++] = joint; }

	void Report(const b2ContactVelocityConstraint* constraints);

	b2StackAllocator* m_allocator;
	b2ContactListener* m_listener;

	b2Body** m_bodies;
	b2Contact** m_contacts;
	b2Joint** m_joints;

	b2Position* m_positions;
	b2Velocity* m_velocities;

	int32 m_bodyCount;
	int32 m_jointCount;
	int32 m_contactCount;

	int32 m_bodyCapacity;
	int32 m_contactCapacity;
	int32 m_jointCapacity;
};
