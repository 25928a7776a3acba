// Body: fixtures, mass from the owner and the fixtures, type changes, forces and the sleep state.
#include "External/Box2D/Box2D/Dynamics/b2Body.h"

#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"

#include <new>

// Builds a body from its definition and keeps its mass, fixtures, sleep state and broad-phase
// proxies consistent as it changes. Adding a fixture with density, removing one, or changing the
// type or fixed rotation leads to ResetMassData, which derives mass, centre and inertia anew.
// Changes to fixtures, type, transform or activation are refused while the world is locked. Forces
// are collected for the step, while impulses change the velocity at once, and both act only on
// awake dynamic bodies.
b2Body::b2Body(const b2BodyDef* bd, b2World* world)
{
	m_flags = 0;
	if (bd->bullet)
		m_flags |= e_bulletFlag;
	if (bd->fixedRotation)
		m_flags |= e_fixedRotationFlag;
	if (bd->allowSleep)
		m_flags |= e_autoSleepFlag;
	if (bd->awake)
		m_flags |= e_awakeFlag;
	if (bd->active)
		m_flags |= e_activeFlag;

	m_world = world;
	m_xf.p = bd->position;
	m_xf.q.Set(bd->angle);

	m_sweep.localCenter.SetZero();
	// Start and end of the sweep coincide, so the new body has no motion to sweep over. The centre
	// equals the origin until fixtures move it.
	m_sweep.c0 = m_xf.p;
	m_sweep.c = m_xf.p;
	m_sweep.a0 = bd->angle;
	m_sweep.a = bd->angle;
	m_sweep.alpha0 = 0.0f;

	m_jointList = nullptr;
	m_contactList = nullptr;
	m_prev = nullptr;
	m_next = nullptr;

	m_linearVelocity = bd->linearVelocity;
	m_angularVelocity = bd->angularVelocity;
	m_linearDamping = bd->linearDamping;
	m_angularDamping = bd->angularDamping;
	m_gravityScale = bd->gravityScale;

	m_force.SetZero();
	m_torque = 0.0f;
	m_sleepTime = 0.0f;
	m_islandIndex = 0;

	m_type = bd->type;
	if (m_type == b2_dynamicBody)
	{
		// A dynamic body has mass 1 even before it gets a fixture, so forces and impulses can move
		// it; inertia stays zero until ResetMassData runs.
		m_mass = 1.0f;
		m_invMass = 1.0f;
	}
	else
	{
		m_mass = 0.0f;
		m_invMass = 0.0f;
	}
	m_I = 0.0f;
	m_invI = 0.0f;

	m_userData = bd->userData;
	m_fixtureList = nullptr;
	m_fixtureCount = 0;
}

void b2Body::SetType(b2BodyType type)
{
	if (m_world->IsLocked() || m_type == type)
		return;

	m_type = type;
	// Has to follow the type assignment, since the result depends on the new type.
	ResetMassData();

	if (m_type == b2_staticBody)
	{
		m_linearVelocity.SetZero();
		m_angularVelocity = 0.0f;
		// Ends the sweep at its current pose, so that the proxies are refitted without the path of
		// earlier motion.
		m_sweep.a0 = m_sweep.a;
		m_sweep.c0 = m_sweep.c;
		SynchronizeFixtures();
	}

	SetAwake(true);
	m_force.SetZero();
	m_torque = 0.0f;

	// Contacts are rebuilt for the new type.
	b2ContactEdge* ce = m_contactList;
	while (ce)
	{
		b2ContactEdge* ce0 = ce;
		// The edge lives inside the contact, so the next pointer must be read before the contact
		// is destroyed.
		ce = ce->next;
		m_world->m_contactManager.Destroy(ce0->contact);
	}
	m_contactList = nullptr;

	b2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
	for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
	{
		// The proxies haven't moved, so without a touch the broad-phase wouldn't report their
		// pairs again and the destroyed contacts wouldn't come back.
		for (int32 i = 0; i < f->m_proxyCount; ++i)
			broadPhase->TouchProxy(f->m_proxies[i].proxyId);
	}
}

// Returns null when locked or when the definition or its shape is null. The fixture belongs to the
// body and must be released through DestroyFixture.
b2Fixture* b2Body::CreateFixture(const b2FixtureDef* def)
{
	if (m_world->IsLocked() || def == nullptr || def->shape == nullptr)
		return nullptr;

	b2BlockAllocator* allocator = &m_world->m_blockAllocator;
	// The memory comes from the world's block allocator, so the destructor is called by hand later
	// and the block is freed with the same size.
	void* memory = allocator->Allocate(sizeof(b2Fixture));
	b2Fixture* fixture = new (memory) b2Fixture;
	fixture->Create(allocator, this, def);

	// An inactive body has no proxies; SetActive(true) creates them later.
	if (m_flags & e_activeFlag)
		fixture->CreateProxies(&m_world->m_contactManager.m_broadPhase, m_xf);

	fixture->m_next = m_fixtureList;
	m_fixtureList = fixture;
	++m_fixtureCount;
	fixture->m_body = this;

	// A fixture without density can't change the mass, so the recomputation is skipped.
	if (fixture->m_density > 0.0f)
		ResetMassData();

	// New contacts are looked for at the start of the next step.
	m_world->m_flags |= b2World::e_newFixture;
	return fixture;
}

b2Fixture* b2Body::CreateFixture(const b2Shape* shape, float density)
{
	b2FixtureDef def;
	def.shape = shape;
	def.density = density;
	return CreateFixture(&def);
}

void b2Body::DestroyFixture(b2Fixture* fixture)
{
	if (m_world->IsLocked() || fixture == nullptr || fixture->m_body != this)
		return;

	// Walks the links themselves rather than the fixtures, so removing the head needs no special
	// case.
	b2Fixture** node = &m_fixtureList;
	bool found = false;
	while (*node != nullptr)
	{
		if (*node == fixture)
		{
			*node = fixture->m_next;
			found = true;
			break;
		}
		node = &(*node)->m_next;
	}
	if (!found)
		return;

	// Contacts point to the fixture, so they have to go before it is destroyed. The edge is
	// advanced first because Destroy frees it.
	b2ContactEdge* edge = m_contactList;
	while (edge)
	{
		b2Contact* c = edge->contact;
		edge = edge->next;
		if (fixture == c->GetFixtureA() || fixture == c->GetFixtureB())
			m_world->m_contactManager.Destroy(c);
	}

	b2BlockAllocator* allocator = &m_world->m_blockAllocator;
	if (m_flags & e_activeFlag)
		fixture->DestroyProxies(&m_world->m_contactManager.m_broadPhase);

	fixture->Destroy(allocator);
	fixture->m_body = nullptr;
	fixture->m_next = nullptr;
	fixture->~b2Fixture();
	allocator->Free(fixture, sizeof(b2Fixture));

	--m_fixtureCount;
	ResetMassData();
}

// Starts from zero on each call, so it can be repeated without adding up. Static and kinematic
// bodies end with zero mass and their centre at the origin, which makes them immovable to the
// solver.
void b2Body::ResetMassData()
{
	m_mass = 0.0f;
	m_invMass = 0.0f;
	m_I = 0.0f;
	m_invI = 0.0f;
	m_sweep.localCenter.SetZero();

	if (m_type == b2_staticBody || m_type == b2_kinematicBody)
	{
		m_sweep.c0 = m_xf.p;
		m_sweep.c = m_xf.p;
		m_sweep.a0 = m_sweep.a;
		return;
	}

	const b2OwnerHooks* hooks = m_world->GetOwnerHooks();

	// Density mass of the solid fixtures; triggers add none.
	float M = 0.0f;
	float inertiaSum = 0.0f;
	b2Vec2 localCenter = b2Vec2_zero;
	for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
	{
		if (f->m_density == 0.0f)
			continue;
		if (hooks != nullptr && hooks->IsTrigger(f))
			continue;
		b2MassData massData;
		f->GetMassData(&massData);
		M += massData.mass;
		// Centres are weighted by mass and divided by the total below: mass 1 at x = 0 and mass 3
		// at x = 2 sum to 6, and 6 / 4 gives 1.5.
		localCenter += massData.mass * massData.center;
		inertiaSum += massData.I;
	}

	if (M > 0.0f)
		localCenter *= 1.0f / M;
	else
		M = 1.0f;

	// The owner's mass, spread as the solid fixtures' densities put it.
	float mass = M;
	float ownerMass = 0.0f;
	// The owner's value replaces the density total only if it is positive and finite; otherwise
	// the density total, or 1 without any, stands.
	if (hooks != nullptr && hooks->GetBodyMass(this, &ownerMass) && ownerMass > 0.0f && b2IsValid(ownerMass))
		mass = ownerMass;

	m_mass = mass;
	m_invMass = 1.0f / mass;
	if (m_flags & e_fixedRotationFlag)
	{
		m_I = 0.0f;
		m_invI = 0.0f;
	}
	else
	{
		float I = 0.0f;
		// The sum is taken about the body origin, so the parallel axis term moves it to the centre
		// of mass, and the mass ratio then scales it. With M = 4, a sum of 20, the centre at
		// distance 1 and an owner's mass of 8, this is (20 - 4) * 2 = 32.
		if (inertiaSum > 0.0f)
			I = (inertiaSum - M * b2Dot(localCenter, localCenter)) * (mass / M);
		if (I > 0.0f)
		{
			m_I = I;
			m_invI = 1.0f / I;
		}
		else
		{
			// No rotational inertia from the fixtures: turn with inertia 1.
			m_I = 1.0f;
			m_invI = 1.0f;
		}
	}

	// Move the centre of mass, keeping the velocity of the old centre.
	b2Vec2 oldCenter = m_sweep.c;
	m_sweep.localCenter = localCenter;
	m_sweep.c0 = m_sweep.c = b2Mul(m_xf, m_sweep.localCenter);
	// A point offset from the old centre moves differently on a spinning body. At angular velocity
	// 2, a shift of (0.5, 0) adds (0, 1), so the body's motion itself doesn't change.
	m_linearVelocity += b2Cross(m_angularVelocity, m_sweep.c - oldCenter);
}

// One joint that forbids contact is enough, even if another joint between the same bodies allows
// it. A static and a kinematic body pass the type test.
bool b2Body::ShouldCollide(const b2Body* other) const
{
	if (m_type == b2_staticBody && other->m_type == b2_staticBody)
		return false;
	for (b2JointEdge* jn = m_jointList; jn; jn = jn->next)
	{
		if (jn->other == other && !jn->joint->m_collideConnected)
			return false;
	}
	return true;
}

// A teleport: start and end of the sweep are set to the same pose, so no motion between the old
// and new places is swept.
void b2Body::SetTransform(const b2Vec2& position, float angle)
{
	if (m_world->IsLocked())
		return;

	m_xf.q.Set(angle);
	m_xf.p = position;

	m_sweep.c = b2Mul(m_xf, m_sweep.localCenter);
	m_sweep.a = angle;
	m_sweep.c0 = m_sweep.c;
	m_sweep.a0 = angle;

	b2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
	for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
		f->Synchronize(broadPhase, m_xf, m_xf);
}

void b2Body::SynchronizeFixtures()
{
	b2Transform xf1;
	xf1.q.Set(m_sweep.a0);
	// The stored transform refers to the origin and the sweep to the centre of mass, so the
	// rotated local centre is subtracted. The proxies then cover the path from the start pose to
	// the current one.
	xf1.p = m_sweep.c0 - b2Mul(xf1.q, m_sweep.localCenter);

	b2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
	for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
		f->Synchronize(broadPhase, xf1, m_xf);
}

void b2Body::SetLinearVelocity(const b2Vec2& v)
{
	if (m_type == b2_staticBody)
		return;
	// A zero velocity is stored without waking the body; the squared length makes the test
	// independent of direction.
	if (b2Dot(v, v) > 0.0f)
		SetAwake(true);
	m_linearVelocity = v;
}

void b2Body::SetAngularVelocity(float w)
{
	if (m_type == b2_staticBody)
		return;
	if (w * w > 0.0f)
		SetAwake(true);
	m_angularVelocity = w;
}

// A force off the centre of mass also adds torque: (0, 10) applied 2 to the right of the centre
// adds 20. On a sleeping body with wake false, the force is dropped, not saved.
void b2Body::ApplyForce(const b2Vec2& force, const b2Vec2& point, bool wake)
{
	if (m_type != b2_dynamicBody)
		return;
	if (wake && (m_flags & e_awakeFlag) == 0)
		SetAwake(true);
	if (m_flags & e_awakeFlag)
	{
		m_force += force;
		m_torque += b2Cross(point - m_sweep.c, force);
	}
}

void b2Body::ApplyForceToCenter(const b2Vec2& force, bool wake)
{
	if (m_type != b2_dynamicBody)
		return;
	if (wake && (m_flags & e_awakeFlag) == 0)
		SetAwake(true);
	if (m_flags & e_awakeFlag)
		m_force += force;
}

void b2Body::ApplyTorque(float torque, bool wake)
{
	if (m_type != b2_dynamicBody)
		return;
	if (wake && (m_flags & e_awakeFlag) == 0)
		SetAwake(true);
	if (m_flags & e_awakeFlag)
		m_torque += torque;
}

void b2Body::ApplyLinearImpulse(const b2Vec2& impulse, const b2Vec2& point, bool wake)
{
	if (m_type != b2_dynamicBody)
		return;
	if (wake && (m_flags & e_awakeFlag) == 0)
		SetAwake(true);
	if (m_flags & e_awakeFlag)
	{
		// Uses inverse mass and inertia, so with fixed rotation the zero inverse inertia leaves
		// the spin unchanged.
		m_linearVelocity += m_invMass * impulse;
		m_angularVelocity += m_invI * b2Cross(point - m_sweep.c, impulse);
	}
}

void b2Body::ApplyAngularImpulse(float impulse, bool wake)
{
	if (m_type != b2_dynamicBody)
		return;
	if (wake && (m_flags & e_awakeFlag) == 0)
		SetAwake(true);
	if (m_flags & e_awakeFlag)
		m_angularVelocity += m_invI * impulse;
}

void b2Body::SetBullet(bool flag)
{
	if (flag)
		m_flags |= e_bulletFlag;
	else
		m_flags &= ~e_bulletFlag;
}

void b2Body::SetSleepingAllowed(bool flag)
{
	if (flag)
	{
		m_flags |= e_autoSleepFlag;
	}
	else
	{
		m_flags &= ~e_autoSleepFlag;
		// A body that is already asleep has to be woken here, or it would stay asleep although
		// sleeping is now forbidden.
		SetAwake(true);
	}
}

void b2Body::SetAwake(bool flag)
{
	if (flag)
	{
		// The timer restarts only on the change from asleep to awake; calling this on an awake
		// body doesn't postpone its sleep.
		if ((m_flags & e_awakeFlag) == 0)
		{
			m_flags |= e_awakeFlag;
			m_sleepTime = 0.0f;
		}
	}
	else
	{
		Sleep();
	}
}

// Clears velocities and pending forces as well, so a body that is woken again starts from rest.
void b2Body::Sleep()
{
	m_flags &= ~e_awakeFlag;
	m_sleepTime = 0.0f;
	m_linearVelocity.SetZero();
	m_angularVelocity = 0.0f;
	m_force.SetZero();
	m_torque = 0.0f;
}

// Deactivation removes proxies and contacts but keeps the fixtures and joints, so activation can
// rebuild the proxies from the same fixture list.
void b2Body::SetActive(bool flag)
{
	if (m_world->IsLocked() || flag == IsActive())
		return;

	if (flag)
	{
		m_flags |= e_activeFlag;
		b2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
		for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
			f->CreateProxies(broadPhase, m_xf);
		// Asks for new contacts in the next step, as for a newly created fixture.
		m_world->m_flags |= b2World::e_newFixture;
	}
	else
	{
		m_flags &= ~e_activeFlag;
		b2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
		for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
			f->DestroyProxies(broadPhase);
		b2ContactEdge* ce = m_contactList;
		while (ce)
		{
			b2ContactEdge* ce0 = ce;
			ce = ce->next;
			m_world->m_contactManager.Destroy(ce0->contact);
		}
		m_contactList = nullptr;
	}
}

void b2Body::SetFixedRotation(bool flag)
{
	bool status = (m_flags & e_fixedRotationFlag) != 0;
	if (status == flag)
		return;
	if (flag)
		m_flags |= e_fixedRotationFlag;
	else
		m_flags &= ~e_fixedRotationFlag;
	// Stops the spin before the mass update, so the velocity correction for a moved centre adds
	// nothing.
	m_angularVelocity = 0.0f;
	ResetMassData();
}
