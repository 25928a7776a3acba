// Fixture creation, proxies and filtering.
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Collision/b2BroadPhase.h"
#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"

// Leaves the fixture empty, with no shape and no proxies. Create must run before any method that
// goes through m_shape.
b2Fixture::b2Fixture()
{
	m_userData = nullptr;
	m_body = nullptr;
	m_next = nullptr;
	m_proxies = nullptr;
	m_proxyCount = 0;
	m_shape = nullptr;
	m_density = 0.0f;
	m_friction = 0.0f;
	m_restitution = 0.0f;
	m_isSensor = false;
}

// Copies the definition and clones its shape, so the fixture owns a shape of its own and the
// caller keeps def->shape. No proxies are registered here; CreateProxies does that later.
void b2Fixture::Create(b2BlockAllocator* allocator, b2Body* body, const b2FixtureDef* def)
{
	m_userData = def->userData;
	m_friction = def->friction;
	m_restitution = def->restitution;
	m_body = body;
	m_next = nullptr;
	m_filter = def->filter;
	m_isSensor = def->isSensor;
	m_shape = def->shape->Clone(allocator);

	int32 childCount = m_shape->GetChildCount();
	m_proxies = static_cast<b2FixtureProxy*>(allocator->Allocate(childCount * int32(sizeof(b2FixtureProxy))));
	// The slots come from raw allocator memory, so each gets a null fixture and a null proxy id
	// until CreateProxies fills it.
	for (int32 i = 0; i < childCount; ++i)
	{
		m_proxies[i].fixture = nullptr;
		m_proxies[i].proxyId = b2BroadPhase::e_nullProxy;
	}
	// Counts registered proxies, not allocated slots. At 0, Synchronize, DestroyProxies and the
	// touch loop in Refilter do nothing.
	m_proxyCount = 0;
	m_density = def->density;
}

// Frees the proxy array and the shape, but does not tell the broad-phase. DestroyProxies must come
// first while the broad-phase is still in use, or it would keep user data pointing into freed
// memory.
void b2Fixture::Destroy(b2BlockAllocator* allocator)
{
	// Read while the shape is alive: Free needs the same byte size that Create passed to Allocate.
	int32 childCount = m_shape->GetChildCount();
	allocator->Free(m_proxies, childCount * int32(sizeof(b2FixtureProxy)));
	m_proxies = nullptr;

	// The block allocator runs no destructors and needs the exact size, so each case casts to the
	// concrete type, destroys it and frees that type's size.
	switch (m_shape->m_type)
	{
	case b2Shape::e_circle:
	{
		b2CircleShape* s = static_cast<b2CircleShape*>(m_shape);
		s->~b2CircleShape();
		allocator->Free(s, sizeof(b2CircleShape));
		break;
	}
	case b2Shape::e_edge:
	{
		b2EdgeShape* s = static_cast<b2EdgeShape*>(m_shape);
		s->~b2EdgeShape();
		allocator->Free(s, sizeof(b2EdgeShape));
		break;
	}
	case b2Shape::e_polygon:
	{
		b2PolygonShape* s = static_cast<b2PolygonShape*>(m_shape);
		s->~b2PolygonShape();
		allocator->Free(s, sizeof(b2PolygonShape));
		break;
	}
	case b2Shape::e_chain:
	{
		b2ChainShape* s = static_cast<b2ChainShape*>(m_shape);
		s->~b2ChainShape();
		allocator->Free(s, sizeof(b2ChainShape));
		break;
	}
	default:
		break;
	}
	m_shape = nullptr;
}

// Registers one proxy per shape child, so a chain with 5 children gets 5 proxies. The slots must
// already exist from Create.
void b2Fixture::CreateProxies(b2BroadPhase* broadPhase, const b2Transform& xf)
{
	m_proxyCount = m_shape->GetChildCount();
	for (int32 i = 0; i < m_proxyCount; ++i)
	{
		b2FixtureProxy* proxy = m_proxies + i;
		m_shape->ComputeAABB(&proxy->aabb, xf, i);
		// The slot's address becomes the broad-phase user data, which world queries cast back to
		// b2FixtureProxy. The array must therefore not move while proxies exist.
		proxy->proxyId = broadPhase->CreateProxy(proxy->aabb, proxy);
		proxy->fixture = this;
		proxy->childIndex = i;
	}
}

// Unregisters the proxies but keeps the array, so CreateProxies can fill it again.
void b2Fixture::DestroyProxies(b2BroadPhase* broadPhase)
{
	for (int32 i = 0; i < m_proxyCount; ++i)
	{
		b2FixtureProxy* proxy = m_proxies + i;
		broadPhase->DestroyProxy(proxy->proxyId);
		proxy->proxyId = b2BroadPhase::e_nullProxy;
	}
	m_proxyCount = 0;
}

// Gives each proxy a box covering the child at both transforms, so a fast move leaves no gap. A
// child spanning x 0 to 1 that moves to 3 to 4 gets a box from 0 to 4.
void b2Fixture::Synchronize(b2BroadPhase* broadPhase, const b2Transform& transform1, const b2Transform& transform2)
{
	if (m_proxyCount == 0)
		return;
	for (int32 i = 0; i < m_proxyCount; ++i)
	{
		b2FixtureProxy* proxy = m_proxies + i;
		b2AABB aabb1, aabb2;
		m_shape->ComputeAABB(&aabb1, transform1, proxy->childIndex);
		m_shape->ComputeAABB(&aabb2, transform2, proxy->childIndex);
		proxy->aabb.Combine(aabb1, aabb2);
		b2Vec2 displacement = transform2.p - transform1.p;
		broadPhase->MoveProxy(proxy->proxyId, proxy->aabb, displacement);
	}
}

void b2Fixture::SetFilterData(const b2Filter& filter)
{
	m_filter = filter;
	Refilter();
}

// Existing contacts are flagged, while pairs rejected earlier have no contact to flag, so the
// proxies are touched as well to have them reported again.
void b2Fixture::Refilter()
{
	if (m_body == nullptr)
		return;

	b2ContactEdge* edge = m_body->GetContactList();
	while (edge)
	{
		b2Contact* contact = edge->contact;
		b2Fixture* fixtureA = contact->GetFixtureA();
		b2Fixture* fixtureB = contact->GetFixtureB();
		// The body's list also holds contacts of its other fixtures; those stay unflagged.
		if (fixtureA == this || fixtureB == this)
			contact->FlagForFiltering();
		edge = edge->next;
	}

	b2World* world = m_body->GetWorld();
	if (world == nullptr)
		return;
	b2BroadPhase* broadPhase = &world->m_contactManager.m_broadPhase;
	for (int32 i = 0; i < m_proxyCount; ++i)
		broadPhase->TouchProxy(m_proxies[i].proxyId);
}

// Wakes the body on a real change, so setting the same value again does not disturb a sleeping
// body.
void b2Fixture::SetSensor(bool sensor)
{
	if (sensor != m_isSensor)
	{
		m_body->SetAwake(true);
		m_isSensor = sensor;
	}
}

// Takes a world point; the body's current transform places the shape.
bool b2Fixture::TestPoint(const b2Vec2& p) const
{
	return m_shape->TestPoint(m_body->GetTransform(), p);
}

// Tests a single child, so a shape with several children needs one call per child, as the world
// ray cast makes through its proxies.
bool b2Fixture::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, int32 childIndex) const
{
	return m_shape->RayCast(output, input, m_body->GetTransform(), childIndex);
}
