// Fixture: a shape attached to a body, with material, filter, sensor flag and one broad-phase proxy per child.
#pragma once

#include "External/Box2D/Box2D/Collision/Shapes/b2Shape.h"
#include "External/Box2D/Box2D/Collision/b2Collision.h"

class b2BlockAllocator;
class b2Body;
class b2BroadPhase;
class b2Fixture;

// By default a fixture sits in the lowest category bit, accepts all 16 category bits and has group
// 0.
struct b2Filter
{
	b2Filter() : categoryBits(0x0001), maskBits(0xFFFF), groupIndex(0) {}

	uint16 categoryBits;
	uint16 maskBits;
	int16 groupIndex;
};

// Holds the settings that b2Fixture::Create copies. The shape starts null and must be set, since
// Create clones through it.
struct b2FixtureDef
{
	b2FixtureDef() : shape(nullptr), userData(nullptr), friction(0.2f), restitution(0.0f), density(0.0f), isSensor(false)
	{
	}

	const b2Shape* shape;
	void* userData;
	float friction;
	float restitution;
	float density;
	bool isSensor;
	b2Filter filter;
};

// Links a fixture child to its broad-phase proxy.
struct b2FixtureProxy
{
	// The box last handed to the broad-phase. After Synchronize it spans two transforms, so it can
	// be larger than the child itself.
	b2AABB aabb;
	b2Fixture* fixture;
	// Index of the shape child; the same as this slot's index in m_proxies.
	int32 childIndex;
	int32 proxyId;
};

// Fixtures of one body form a singly linked list through m_next. Creation, destruction and proxy
// handling are protected, because the body and world must run them in the right order.
class b2Fixture
{
public:
	b2Shape::Type GetType() const { return m_shape->GetType(); }
	b2Shape* GetShape() { return m_shape; }
	const b2Shape* GetShape() const { return m_shape; }
	void SetSensor(bool sensor);
	bool IsSensor() const { return m_isSensor; }
	void SetFilterData(const b2Filter& filter);
	const b2Filter& GetFilterData() const { return m_filter; }
	// Flags the fixture's contacts for filtering and looks for its pairs again.
	void Refilter();
	b2Body* GetBody() { return m_body; }
	const b2Body* GetBody() const { return m_body; }
	b2Fixture* GetNext() { return m_next; }
	const b2Fixture* GetNext() const { return m_next; }
	void* GetUserData() const { return m_userData; }
	void SetUserData(void* data) { m_userData = data; }
	bool TestPoint(const b2Vec2& p) const;
	bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, int32 childIndex) const;
	// Computed from the shape on every call with the current density; nothing is cached here.
	void GetMassData(b2MassData* massData) const { m_shape->ComputeMass(massData, m_density); }
	// Stores the value without touching the body, so mass the body has already computed does not
	// change through this call.
	void SetDensity(float density) { m_density = density; }
	float GetDensity() const { return m_density; }
	float GetFriction() const { return m_friction; }
	// Changes the fixture alone; this setter updates no existing contact.
	void SetFriction(float friction) { m_friction = friction; }
	float GetRestitution() const { return m_restitution; }
	void SetRestitution(float restitution) { m_restitution = restitution; }
	// Needs live proxies and an index from 0 to GetProxyCount() - 1; there is no range check.
	const b2AABB& GetAABB(int32 childIndex) const { return m_proxies[childIndex].aabb; }
	int32 GetProxyCount() const { return m_proxyCount; }
	const b2FixtureProxy* GetProxy(int32 childIndex) const { return m_proxies + childIndex; }

protected:
	friend class b2Body;
	friend class b2World;
	friend class b2Contact;
	friend class b2ContactManager;

	b2Fixture();

	void Create(b2BlockAllocator* allocator, b2Body* body, const b2FixtureDef* def);
	void Destroy(b2BlockAllocator* allocator);
	void CreateProxies(b2BroadPhase* broadPhase, const b2Transform& xf);
	void DestroyProxies(b2BroadPhase* broadPhase);
	void Synchronize(b2BroadPhase* broadPhase, const b2Transform& xf1, const b2Transform& xf2);

	float m_density;
	b2Fixture* m_next;
	b2Body* m_body;
	// Owned clone, released by Destroy.
	b2Shape* m_shape;
	float m_friction;
	float m_restitution;
	// Array with one slot per shape child, allocated in Create and freed in Destroy. m_proxyCount
	// says how many slots are registered.
	b2FixtureProxy* m_proxies;
	int32 m_proxyCount;
	b2Filter m_filter;
	bool m_isSensor;
	void* m_userData;
};
