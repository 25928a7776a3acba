// Contact factory table, creation and destruction, and the per-step manifold update with its reports.
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"

#include "External/Box2D/Box2D/Collision/b2Collision.h"
#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2ChainAndCircleContact.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2ChainAndPolygonContact.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2CircleContact.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2EdgeAndCircleContact.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2EdgeAndPolygonContact.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2PolygonAndCircleContact.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2PolygonContact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"

#include <mutex>

// Keeps a table indexed by two shape types that tells which contact class handles a pair, and runs
// each contact through its life. Create looks up the pair and may swap the fixtures so that the
// class gets them in its expected order; Destroy uses the same table to find the matching release
// function. In between, Update recomputes the manifold, carries impulses over from the old one,
// sets the touching flag and then calls the listener.
b2ContactRegister b2Contact::s_registers[b2Shape::e_typeCount][b2Shape::e_typeCount];
bool b2Contact::s_initialized = false;

// Edges and chains are registered against circles and polygons only, so the edge-edge, edge-chain
// and chain-chain cells stay null and Create returns null for them.
void b2Contact::InitializeRegisters()
{
	AddType(b2CircleContact::Create, b2CircleContact::Destroy, b2Shape::e_circle, b2Shape::e_circle);
	AddType(b2PolygonAndCircleContact::Create, b2PolygonAndCircleContact::Destroy, b2Shape::e_polygon,
		b2Shape::e_circle);
	AddType(b2PolygonContact::Create, b2PolygonContact::Destroy, b2Shape::e_polygon, b2Shape::e_polygon);
	AddType(b2EdgeAndCircleContact::Create, b2EdgeAndCircleContact::Destroy, b2Shape::e_edge, b2Shape::e_circle);
	AddType(b2EdgeAndPolygonContact::Create, b2EdgeAndPolygonContact::Destroy, b2Shape::e_edge,
		b2Shape::e_polygon);
	AddType(b2ChainAndCircleContact::Create, b2ChainAndCircleContact::Destroy, b2Shape::e_chain,
		b2Shape::e_circle);
	AddType(b2ChainAndPolygonContact::Create, b2ChainAndPolygonContact::Destroy, b2Shape::e_chain,
		b2Shape::e_polygon);
}

// A mixed pair fills two cells with the same functions: for polygon and circle, [polygon][circle]
// is primary and [circle][polygon] is not, which tells Create to swap.
void b2Contact::AddType(b2ContactCreateFcn* createFcn, b2ContactDestroyFcn* destoryFcn, b2Shape::Type type1,
	b2Shape::Type type2)
{
	s_registers[type1][type2].createFcn = createFcn;
	s_registers[type1][type2].destroyFcn = destoryFcn;
	s_registers[type1][type2].primary = true;
	if (type1 != type2)
	{
		s_registers[type2][type1].createFcn = createFcn;
		s_registers[type2][type1].destroyFcn = destoryFcn;
		s_registers[type2][type1].primary = false;
	}
}

b2Contact* b2Contact::Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
	b2BlockAllocator* allocator)
{
	static std::once_flag once;
	// call_once fills the table before the first lookup, even when several threads create their
	// first contact at once.
	std::call_once(once, [] {
		InitializeRegisters();
		s_initialized = true;
	});

	b2Shape::Type type1 = fixtureA->GetType();
	b2Shape::Type type2 = fixtureB->GetType();
	b2ContactCreateFcn* createFcn = s_registers[type1][type2].createFcn;
	if (createFcn == nullptr)
		return nullptr;
	if (s_registers[type1][type2].primary)
		return createFcn(fixtureA, indexA, fixtureB, indexB, allocator);
	// A circle as A and a polygon as B arrive here and are swapped together with their indices, so
	// the contact's fixture A is the polygon.
	return createFcn(fixtureB, indexB, fixtureA, indexA, allocator);
}

void b2Contact::Destroy(b2Contact* contact, b2BlockAllocator* allocator)
{
	b2Fixture* fixtureA = contact->m_fixtureA;
	b2Fixture* fixtureB = contact->m_fixtureB;

	// Bodies resting on each other may be asleep; losing a solid contact has to wake them so that
	// they can react. Sensors and contacts without points leave sleep alone.
	if (contact->m_manifold.pointCount > 0 && !fixtureA->IsSensor() && !fixtureB->IsSensor())
	{
		fixtureA->GetBody()->SetAwake(true);
		fixtureB->GetBody()->SetAwake(true);
	}

	b2Shape::Type typeA = fixtureA->GetType();
	b2Shape::Type typeB = fixtureB->GetType();
	s_registers[typeA][typeB].destroyFcn(contact, allocator);
}

b2Contact::b2Contact(b2Fixture* fA, int32 indexA, b2Fixture* fB, int32 indexB)
{
	m_flags = e_enabledFlag;

	m_fixtureA = fA;
	m_fixtureB = fB;
	m_indexA = indexA;
	m_indexB = indexB;
	m_manifold.pointCount = 0;

	m_prev = nullptr;
	m_next = nullptr;

	m_nodeA.contact = nullptr;
	m_nodeA.prev = nullptr;
	m_nodeA.next = nullptr;
	m_nodeA.other = nullptr;

	m_nodeB.contact = nullptr;
	m_nodeB.prev = nullptr;
	m_nodeB.next = nullptr;
	m_nodeB.other = nullptr;

	m_toiCount = 0;
	m_toi = 1.0f;

	m_friction = b2MixFriction(m_fixtureA->m_friction, m_fixtureB->m_friction);
	m_restitution = b2MixRestitution(m_fixtureA->m_restitution, m_fixtureB->m_restitution);
	m_tangentSpeed = 0.0f;
}

void b2Contact::GetWorldManifold(b2WorldManifold* worldManifold) const
{
	const b2Body* bodyA = m_fixtureA->GetBody();
	const b2Body* bodyB = m_fixtureB->GetBody();
	const b2Shape* shapeA = m_fixtureA->GetShape();
	const b2Shape* shapeB = m_fixtureB->GetShape();
	worldManifold->Initialize(&m_manifold, bodyA->GetTransform(), shapeA->m_radius, bodyB->GetTransform(),
		shapeB->m_radius);
}

void b2Contact::Update(b2ContactListener* listener)
{
	// Copied before Evaluate overwrites it: the old points feed the impulse matching and PreSolve.
	b2Manifold oldManifold = m_manifold;

	// Re-enable: the listener may disable it again in PreSolve.
	m_flags |= e_enabledFlag;

	bool touching = false;
	// Read before the flag is rewritten below, since the begin and end reports compare the old
	// state with the new.
	bool wasTouching = (m_flags & e_touchingFlag) == e_touchingFlag;

	bool sensorA = m_fixtureA->IsSensor();
	bool sensorB = m_fixtureB->IsSensor();
	bool sensor = sensorA || sensorB;

	b2Body* bodyA = m_fixtureA->GetBody();
	b2Body* bodyB = m_fixtureB->GetBody();
	const b2Transform& xfA = bodyA->GetTransform();
	const b2Transform& xfB = bodyB->GetTransform();

	if (sensor)
	{
		const b2Shape* shapeA = m_fixtureA->GetShape();
		const b2Shape* shapeB = m_fixtureB->GetShape();
		touching = b2TestOverlap(shapeA, m_indexA, shapeB, m_indexB, xfA, xfB);
		// Sensors never build manifolds.
		m_manifold.pointCount = 0;
	}
	else
	{
		Evaluate(&m_manifold, xfA, xfB);
		touching = m_manifold.pointCount > 0;

		// Carry impulses over by feature key for warm starting.
		for (int32 i = 0; i < m_manifold.pointCount; ++i)
		{
			b2ManifoldPoint* mp2 = m_manifold.points + i;
			// A point with no match in the old manifold starts from zero; one whose key matches
			// inherits both impulses.
			mp2->normalImpulse = 0.0f;
			mp2->tangentImpulse = 0.0f;
			b2ContactID id2 = mp2->id;
			for (int32 j = 0; j < oldManifold.pointCount; ++j)
			{
				b2ManifoldPoint* mp1 = oldManifold.points + j;
				if (mp1->id.key == id2.key)
				{
					mp2->normalImpulse = mp1->normalImpulse;
					mp2->tangentImpulse = mp1->tangentImpulse;
					break;
				}
			}
		}

		// Only a change wakes the bodies, so a steady resting contact does not keep them awake.
		if (touching != wasTouching)
		{
			bodyA->SetAwake(true);
			bodyB->SetAwake(true);
		}
	}

	if (touching)
		m_flags |= e_touchingFlag;
	else
		m_flags &= ~e_touchingFlag;

	// The flag is already updated, so IsTouching is right inside the callbacks. A first touch of
	// solid fixtures gives BeginContact and then PreSolve in the same call; a sensor gets no
	// PreSolve.
	if (!wasTouching && touching && listener)
		listener->BeginContact(this);
	if (wasTouching && !touching && listener)
		listener->EndContact(this);
	if (!sensor && touching && listener)
		listener->PreSolve(this, &oldManifold);
}
