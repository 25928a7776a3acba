// Contact: the persistent record of one pair of fixture children whose fat boxes overlap.
#pragma once

#include "External/Box2D/Box2D/Collision/Shapes/b2Shape.h"
#include "External/Box2D/Box2D/Collision/b2Collision.h"
#include "External/Box2D/Box2D/Common/b2Math.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"

// Declares the base of the contact classes, the table entry through which they are created and
// destroyed, and the rules that mix two fixtures' surface values. A derived class supplies
// Evaluate; the base stores the manifold, flags and list links and calls Evaluate from Update.
// Creation, destruction and updating are protected and reached through the friend classes, while
// outside code reads the state and adjusts friction, restitution, tangent speed or the enabled
// flag.
class b2Body;
class b2Contact;
class b2World;
class b2BlockAllocator;
class b2ContactListener;

// Friction mixing: the geometric mean.
inline float b2MixFriction(float friction1, float friction2)
{
	// Values 0.25 and 1.0 give 0.5, and a frictionless side makes the result 0.
	return b2Sqrt(friction1 * friction2);
}

// Restitution mixing: the larger.
inline float b2MixRestitution(float restitution1, float restitution2)
{
	// Values 0.2 and 0.8 give 0.8, so one bouncy side is enough.
	return restitution1 > restitution2 ? restitution1 : restitution2;
}

typedef b2Contact* b2ContactCreateFcn(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
	b2BlockAllocator* allocator);
typedef void b2ContactDestroyFcn(b2Contact* contact, b2BlockAllocator* allocator);

struct b2ContactRegister
{
	b2ContactCreateFcn* createFcn;
	b2ContactDestroyFcn* destroyFcn;
	// True when the cell's row and column match the fixture order that createFcn expects; false
	// makes b2Contact::Create swap the fixtures.
	bool primary;
};

// Links a body into the contact graph: one per body per contact.
struct b2ContactEdge
{
	b2Body* other;
	b2Contact* contact;
	b2ContactEdge* prev;
	b2ContactEdge* next;
};

class b2Contact
{
public:
	b2Manifold* GetManifold() { return &m_manifold; }
	const b2Manifold* GetManifold() const { return &m_manifold; }
	void GetWorldManifold(b2WorldManifold* worldManifold) const;
	bool IsTouching() const { return (m_flags & e_touchingFlag) != 0; }
	// The listener may disable a contact for the current step in PreSolve.
	void SetEnabled(bool flag)
	{
		if (flag)
			m_flags |= e_enabledFlag;
		else
			m_flags &= ~e_enabledFlag;
	}
	bool IsEnabled() const { return (m_flags & e_enabledFlag) != 0; }
	b2Contact* GetNext() { return m_next; }
	const b2Contact* GetNext() const { return m_next; }
	b2Fixture* GetFixtureA() { return m_fixtureA; }
	const b2Fixture* GetFixtureA() const { return m_fixtureA; }
	int32 GetChildIndexA() const { return m_indexA; }
	b2Fixture* GetFixtureB() { return m_fixtureB; }
	const b2Fixture* GetFixtureB() const { return m_fixtureB; }
	int32 GetChildIndexB() const { return m_indexB; }
	// An override lasts until ResetFriction or another set, because Update leaves the mixed values
	// alone.
	void SetFriction(float friction) { m_friction = friction; }
	float GetFriction() const { return m_friction; }
	void ResetFriction() { m_friction = b2MixFriction(m_fixtureA->m_friction, m_fixtureB->m_friction); }
	void SetRestitution(float restitution) { m_restitution = restitution; }
	float GetRestitution() const { return m_restitution; }
	void ResetRestitution()
	{
		m_restitution = b2MixRestitution(m_fixtureA->m_restitution, m_fixtureB->m_restitution);
	}
	void SetTangentSpeed(float speed) { m_tangentSpeed = speed; }
	float GetTangentSpeed() const { return m_tangentSpeed; }
	int32 GetToiCount() const { return m_toiCount; }

	// Fills the manifold from the two body transforms. Update takes a pointCount above 0 as
	// touching, so an implementation must set it to 0 when nothing collides, or the old count
	// would remain.
	virtual void Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB) = 0;

	// The contact must be re-filtered at the next update.
	void FlagForFiltering() { m_flags |= e_filterFlag; }

protected:
	friend class b2ContactManager;
	friend class b2World;
	friend class b2ContactSolver;
	friend class b2Body;
	friend class b2Fixture;

	enum
	{
		e_islandFlag = 0x0001,
		e_touchingFlag = 0x0002,
		// Set by the constructor and again in each Update, so SetEnabled(false) holds only until
		// the next one.
		e_enabledFlag = 0x0004,
		e_filterFlag = 0x0008,
		e_bulletHitFlag = 0x0010,
		e_toiFlag = 0x0020
	};

	static void AddType(b2ContactCreateFcn* createFcn, b2ContactDestroyFcn* destroyFcn, b2Shape::Type typeA,
		b2Shape::Type typeB);
	static void InitializeRegisters();
	static b2Contact* Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
		b2BlockAllocator* allocator);
	static void Destroy(b2Contact* contact, b2BlockAllocator* allocator);

	b2Contact() : m_fixtureA(nullptr), m_fixtureB(nullptr) {}
	b2Contact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB);
	virtual ~b2Contact() {}

	void Update(b2ContactListener* listener);

	static b2ContactRegister s_registers[b2Shape::e_typeCount][b2Shape::e_typeCount];
	static bool s_initialized;

	uint32 m_flags;
	b2Contact* m_prev;
	b2Contact* m_next;
	b2ContactEdge m_nodeA;
	b2ContactEdge m_nodeB;
	b2Fixture* m_fixtureA;
	b2Fixture* m_fixtureB;
	int32 m_indexA;
	int32 m_indexB;
	// Persists between updates: its impulses are the solver's starting guess in the next step.
	b2Manifold m_manifold;
	int32 m_toiCount;
	float m_toi;
	float m_friction;
	float m_restitution;
	// Target relative speed along the contact tangent; friction drives towards it, so a non-zero
	// value acts like a conveyor belt.
	float m_tangentSpeed;
};
