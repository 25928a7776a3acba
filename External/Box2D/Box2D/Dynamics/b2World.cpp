// World: creation and destruction of bodies and joints, the step (collide, islands, sensor update,
// continuous collision), and the box and ray queries.
//
// Sections: construction · bodies and joints · step · island solve · time of impact · queries
#include "External/Box2D/Box2D/Dynamics/b2World.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Collision/b2BroadPhase.h"
#include "External/Box2D/Box2D/Collision/b2TimeOfImpact.h"
#include "External/Box2D/Box2D/Common/b2Timer.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2ContactSolver.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2Island.h"

#include <cstring>
#include <new>

// ---- construction ----------------------------------------------------------------------------------

b2World::b2World(const b2Vec2& gravity)
{
	m_destructionListener = nullptr;
	m_ownerHooks = nullptr;

	m_bodyList = nullptr;
	m_jointList = nullptr;
	m_bodyCount = 0;
	m_jointCount = 0;

	m_warmStarting = true;
	m_continuousPhysics = true;
	m_subStepping = false;
	// Starts true so that the first Step runs the island solve. It turns false while sub-stepping
	// is partway through a step.
	m_stepComplete = true;

	m_allowSleep = true;
	m_gravity = gravity;

	m_flags = e_clearForces;
	// No previous step yet, so the first step gets a dtRatio of 0 and its warm start is scaled to
	// nothing.
	m_inv_dt0 = 0.0f;

	// Contacts share the world's block allocator with bodies, joints and fixtures.
	m_contactManager.m_allocator = &m_blockAllocator;

	std::memset(&m_profile, 0, sizeof(b2Profile));
}

b2World::~b2World()
{
	// Shapes own heap memory (chain vertices); the allocators release the rest at once.
	b2Body* b = m_bodyList;
	while (b)
	{
		// Both next pointers are read before Destroy, the same pattern the other teardown loops
		// use.
		b2Body* bNext = b->m_next;
		b2Fixture* f = b->m_fixtureList;
		while (f)
		{
			b2Fixture* fNext = f->m_next;
			// The broad-phase goes away with the world, so the proxies are dropped without being
			// unregistered one by one.
			f->m_proxyCount = 0;
			f->Destroy(&m_blockAllocator);
			f = fNext;
		}
		b = bNext;
	}
}

void b2World::SetAllowSleeping(bool flag)
{
	if (flag == m_allowSleep)
		return;
	m_allowSleep = flag;
	// Sleeping bodies must be woken here, since Solve starts no island from a sleeping body and
	// they would otherwise stay at rest.
	if (!m_allowSleep)
	{
		for (b2Body* b = m_bodyList; b; b = b->m_next)
			b->SetAwake(true);
	}
}

// ---- bodies and joints -------------------------------------------------------------------------------

b2Body* b2World::CreateBody(const b2BodyDef* def)
{
	// Refused during a step, when the body list is being walked. Callers must handle a null
	// result.
	if (IsLocked() || def == nullptr)
		return nullptr;

	void* mem = m_blockAllocator.Allocate(sizeof(b2Body));
	b2Body* b = new (mem) b2Body(def, this);

	// New bodies go to the front of the list, so iteration runs from newest to oldest.
	b->m_prev = nullptr;
	b->m_next = m_bodyList;
	if (m_bodyList)
		m_bodyList->m_prev = b;
	m_bodyList = b;
	++m_bodyCount;
	return b;
}

// Takes down joints, then contacts, then fixtures, because the first two refer to the body and its
// fixtures. Does nothing while the world is locked, so a callback during a step cannot destroy a
// body.
void b2World::DestroyBody(b2Body* b)
{
	if (IsLocked() || b == nullptr || m_bodyCount <= 0)
		return;

	b2JointEdge* je = b->m_jointList;
	while (je)
	{
		// Step to the next edge first, since the current one belongs to the joint about to be
		// freed.
		b2JointEdge* je0 = je;
		je = je->next;
		// The listener is told before destruction, while the joint can still be read. Joints
		// destroyed directly through DestroyJoint send no such notice.
		if (m_destructionListener)
			m_destructionListener->SayGoodbye(je0->joint);
		DestroyJoint(je0->joint);
		b->m_jointList = je;
	}
	b->m_jointList = nullptr;

	b2ContactEdge* ce = b->m_contactList;
	while (ce)
	{
		// The contact's edge must not be read after Destroy, so the walk has already moved on.
		b2ContactEdge* ce0 = ce;
		ce = ce->next;
		m_contactManager.Destroy(ce0->contact);
	}
	b->m_contactList = nullptr;

	b2Fixture* f = b->m_fixtureList;
	while (f)
	{
		b2Fixture* f0 = f;
		f = f->m_next;
		if (m_destructionListener)
			m_destructionListener->SayGoodbye(f0);
		// Unregister from the broad-phase first; Destroy then frees the array that holds the proxy
		// ids.
		f0->DestroyProxies(&m_contactManager.m_broadPhase);
		f0->Destroy(&m_blockAllocator);
		f0->~b2Fixture();
		m_blockAllocator.Free(f0, sizeof(b2Fixture));
		// Kept up to date on each pass, so a listener called for the next fixture finds no freed
		// fixture in the list.
		b->m_fixtureList = f;
		b->m_fixtureCount -= 1;
	}
	b->m_fixtureList = nullptr;
	b->m_fixtureCount = 0;

	// Unlinks from both neighbours; the head moves on when the body was first.
	if (b->m_prev)
		b->m_prev->m_next = b->m_next;
	if (b->m_next)
		b->m_next->m_prev = b->m_prev;
	if (b == m_bodyList)
		m_bodyList = b->m_next;
	--m_bodyCount;
	b->~b2Body();
	m_blockAllocator.Free(b, sizeof(b2Body));
}

// Returns null when the world is locked, a body is missing or the joint cannot be made. On success
// the joint is linked into the world list and into one edge list per body.
b2Joint* b2World::CreateJoint(const b2JointDef* def)
{
	if (IsLocked() || def == nullptr || def->bodyA == nullptr || def->bodyB == nullptr)
		return nullptr;

	b2Joint* j = b2Joint::Create(def, &m_blockAllocator);
	if (j == nullptr)
		return nullptr;

	j->m_prev = nullptr;
	j->m_next = m_jointList;
	if (m_jointList)
		m_jointList->m_prev = j;
	m_jointList = j;
	++m_jointCount;

	// Each edge sits in one body's list and names the body at the other end: edge A is in body A's
	// list and points to body B. The island search follows these links.
	j->m_edgeA.joint = j;
	j->m_edgeA.other = j->m_bodyB;
	j->m_edgeA.prev = nullptr;
	j->m_edgeA.next = j->m_bodyA->m_jointList;
	if (j->m_bodyA->m_jointList)
		j->m_bodyA->m_jointList->prev = &j->m_edgeA;
	j->m_bodyA->m_jointList = &j->m_edgeA;

	j->m_edgeB.joint = j;
	j->m_edgeB.other = j->m_bodyA;
	j->m_edgeB.prev = nullptr;
	j->m_edgeB.next = j->m_bodyB->m_jointList;
	if (j->m_bodyB->m_jointList)
		j->m_bodyB->m_jointList->prev = &j->m_edgeB;
	j->m_bodyB->m_jointList = &j->m_edgeB;

	b2Body* bodyA = def->bodyA;
	b2Body* bodyB = def->bodyB;

	// The joint's bodies stop colliding from the next contact update on.
	if (!def->collideConnected)
	{
		// Walking one body's list is enough, because a contact between the two has an edge in both
		// lists.
		for (b2ContactEdge* edge = bodyB->GetContactList(); edge; edge = edge->next)
		{
			if (edge->other == bodyA)
				edge->contact->FlagForFiltering();
		}
	}
	return j;
}

// Unlinks the joint from the world and both bodies, wakes them and frees it. The collide flag and
// body pointers are copied out first because they are needed after the joint is gone.
void b2World::DestroyJoint(b2Joint* j)
{
	if (IsLocked() || j == nullptr)
		return;

	bool collideConnected = j->m_collideConnected;

	if (j->m_prev)
		j->m_prev->m_next = j->m_next;
	if (j->m_next)
		j->m_next->m_prev = j->m_prev;
	if (j == m_jointList)
		m_jointList = j->m_next;

	b2Body* bodyA = j->m_bodyA;
	b2Body* bodyB = j->m_bodyB;
	// With the constraint gone, either body may start to move, and a sleeping one would not.
	bodyA->SetAwake(true);
	bodyB->SetAwake(true);

	if (j->m_edgeA.prev)
		j->m_edgeA.prev->next = j->m_edgeA.next;
	if (j->m_edgeA.next)
		j->m_edgeA.next->prev = j->m_edgeA.prev;
	if (&j->m_edgeA == bodyA->m_jointList)
		bodyA->m_jointList = j->m_edgeA.next;
	j->m_edgeA.prev = nullptr;
	j->m_edgeA.next = nullptr;

	if (j->m_edgeB.prev)
		j->m_edgeB.prev->next = j->m_edgeB.next;
	if (j->m_edgeB.next)
		j->m_edgeB.next->prev = j->m_edgeB.prev;
	if (&j->m_edgeB == bodyB->m_jointList)
		bodyB->m_jointList = j->m_edgeB.next;
	j->m_edgeB.prev = nullptr;
	j->m_edgeB.next = nullptr;

	// Comes after the unlinking, since the two edges are part of the joint.
	b2Joint::Destroy(j, &m_blockAllocator);
	--m_jointCount;

	if (!collideConnected)
	{
		// The joint may have kept this pair from colliding, so its contacts go through filtering
		// again.
		for (b2ContactEdge* edge = bodyB->GetContactList(); edge; edge = edge->next)
		{
			if (edge->other == bodyA)
				edge->contact->FlagForFiltering();
		}
	}
}

// ---- step ---------------------------------------------------------------------------------------------

void b2World::Step(float dt, int32 velocityIterations, int32 positionIterations)
{
	b2Timer stepTimer;

	// New fixtures since the last step: find their contacts now.
	if (m_flags & e_newFixture)
	{
		m_contactManager.FindNewContacts();
		m_flags &= ~e_newFixture;
	}

	// From here to the end of the step, creating or destroying bodies and joints is refused, which
	// keeps the lists stable during callbacks.
	m_flags |= e_locked;

	b2TimeStep step;
	step.dt = dt;
	step.velocityIterations = velocityIterations;
	step.positionIterations = positionIterations;
	step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
	// Rescales stored impulses when the step length changes. After a step of 1/60, a step of 1/30
	// gives 60 / 30 = 2.
	step.dtRatio = m_inv_dt0 * dt;
	step.warmStarting = m_warmStarting;

	m_profile.solveInit = 0.0f;
	m_profile.solveVelocity = 0.0f;
	m_profile.solvePosition = 0.0f;

	{
		b2Timer timer;
		// Contacts are updated even when dt is 0; solving is what a zero step skips.
		m_contactManager.Collide();
		m_profile.collide = timer.GetMilliseconds();
	}

	// While a sub-stepped step is unfinished the island solve is left out, so the bodies are not
	// integrated twice for one step.
	if (m_stepComplete && step.dt > 0.0f)
	{
		b2Timer timer;
		Solve(step);
		m_profile.solve = timer.GetMilliseconds();
	}

	// Sensor overlaps follow the positions the solver produced, so their reports come in this step.
	for (b2Contact* c = m_contactManager.m_contactList; c; c = c->GetNext())
	{
		if (!c->IsEnabled())
			continue;
		if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
			c->Update(m_contactManager.m_contactListener);
	}

	// Runs after the island solve, because it needs the sweeps from old to new positions.
	if (m_continuousPhysics && step.dt > 0.0f)
	{
		b2Timer timer;
		SolveTOI(step);
		m_profile.solveTOI = timer.GetMilliseconds();
	}

	// A zero step leaves the old value, so the next real step still compares itself with the last
	// real one.
	if (step.dt > 0.0f)
		m_inv_dt0 = step.inv_dt;

	// With automatic clearing off, forces carry over to later steps until ClearForces is called.
	if (m_flags & e_clearForces)
		ClearForces();

	m_flags &= ~e_locked;
	m_profile.step = stepTimer.GetMilliseconds();
}

void b2World::ClearForces()
{
	for (b2Body* body = m_bodyList; body; body = body->GetNext())
	{
		body->m_force.SetZero();
		body->m_torque = 0.0f;
	}
}

// ---- island solve --------------------------------------------------------------------------------------

void b2World::Solve(const b2TimeStep& step)
{
	m_profile.solveInit = 0.0f;
	m_profile.solveVelocity = 0.0f;
	m_profile.solvePosition = 0.0f;

	// Sized for the whole world, so any single island fits and the arrays can be reused for each
	// one.
	b2Island island(m_bodyCount, m_contactManager.m_contactCount, m_jointCount, &m_stackAllocator,
		m_contactManager.m_contactListener);

	// The island flags mark what has been visited, so leftovers from earlier work must be cleared
	// before the search.
	for (b2Body* b = m_bodyList; b; b = b->m_next)
		b->m_flags &= ~b2Body::e_islandFlag;
	for (b2Contact* c = m_contactManager.m_contactList; c; c = c->m_next)
		c->m_flags &= ~b2Contact::e_islandFlag;
	for (b2Joint* j = m_jointList; j; j = j->m_next)
		j->m_islandFlag = false;

	// One slot per body is enough: a body is flagged as it is pushed, so it enters the stack at
	// most once per search.
	int32 stackSize = m_bodyCount;
	b2Body** stack = static_cast<b2Body**>(m_stackAllocator.Allocate(stackSize * int32(sizeof(b2Body*))));
	for (b2Body* seed = m_bodyList; seed; seed = seed->m_next)
	{
		if (seed->m_flags & b2Body::e_islandFlag)
			continue;
		// A sleeping body starts no island, but it can still be drawn into one by an awake
		// neighbour.
		if (!seed->IsAwake() || !seed->IsActive())
			continue;
		// Static bodies join when reached from a moving body and never act as a seed.
		if (seed->GetType() == b2_staticBody)
			continue;

		island.Clear();
		int32 stackCount = 0;
		stack[stackCount++] = seed;
		seed->m_flags |= b2Body::e_islandFlag;

		// Depth-first search over the constraint graph.
		while (stackCount > 0)
		{
			b2Body* b = stack[--stackCount];
			island.Add(b);
			// A sleeping body reached from an awake one must wake, or it would be solved as part
			// of the island while marked asleep.
			b->SetAwake(true);

			// Static bodies do not propagate islands.
			if (b->GetType() == b2_staticBody)
				continue;

			for (b2ContactEdge* ce = b->m_contactList; ce; ce = ce->next)
			{
				b2Contact* contact = ce->contact;
				if (contact->m_flags & b2Contact::e_islandFlag)
					continue;
				// A contact whose boxes overlap but whose shapes do not touch carries no force, so
				// it does not connect bodies.
				if (!contact->IsEnabled() || !contact->IsTouching())
					continue;
				// Sensors report overlaps without pushing, so they must not join islands.
				if (contact->m_fixtureA->m_isSensor || contact->m_fixtureB->m_isSensor)
					continue;

				island.Add(contact);
				contact->m_flags |= b2Contact::e_islandFlag;

				b2Body* other = ce->other;
				// The contact is added even when the other body is already in the island; only the
				// second push is skipped.
				if (other->m_flags & b2Body::e_islandFlag)
					continue;
				stack[stackCount++] = other;
				other->m_flags |= b2Body::e_islandFlag;
			}

			for (b2JointEdge* je = b->m_jointList; je; je = je->next)
			{
				if (je->joint->m_islandFlag)
					continue;
				b2Body* other = je->other;
				// A joint to an inactive body is left out entirely, and it stays unflagged.
				if (!other->IsActive())
					continue;

				island.Add(je->joint);
				je->joint->m_islandFlag = true;

				if (other->m_flags & b2Body::e_islandFlag)
					continue;
				stack[stackCount++] = other;
				other->m_flags |= b2Body::e_islandFlag;
			}
		}

		island.Solve(&m_profile, step, m_gravity, m_allowSleep);

		// Static bodies may join other islands.
		for (int32 i = 0; i < island.m_bodyCount; ++i)
		{
			// Clearing the flag lets the ground belong to every pile resting on it without merging
			// those piles into one island.
			b2Body* b = island.m_bodies[i];
			if (b->GetType() == b2_staticBody)
				b->m_flags &= ~b2Body::e_islandFlag;
		}
	}
	// Freed before the island's destructor runs, as the stack allocator requires the latest block
	// to go first.
	m_stackAllocator.Free(stack);

	{
		b2Timer timer;
		for (b2Body* b = m_bodyList; b; b = b->GetNext())
		{
			// Bodies that joined no island were not moved by the solver, so their proxies are
			// still right.
			if ((b->m_flags & b2Body::e_islandFlag) == 0)
				continue;
			if (b->GetType() == b2_staticBody)
				continue;
			b->SynchronizeFixtures();
		}
		// Follows the proxy updates, so new overlaps become contacts that the later time of impact
		// search can see.
		m_contactManager.FindNewContacts();
		m_profile.broadphase = timer.GetMilliseconds();
	}
}

// ---- time of impact ------------------------------------------------------------------------------------

void b2World::SolveTOI(const b2TimeStep& step)
{
	// Holds a small group around one impact. The joint capacity is 0, so joints take no part in
	// these sub-steps.
	b2Island island(2 * b2_maxTOIContacts, b2_maxTOIContacts, 0, &m_stackAllocator,
		m_contactManager.m_contactListener);

	// Resets the search at the start of a full step. When resuming a sub-stepped one, the sweep
	// times, counters and cached impacts must survive.
	if (m_stepComplete)
	{
		for (b2Body* b = m_bodyList; b; b = b->m_next)
		{
			b->m_flags &= ~b2Body::e_islandFlag;
			b->m_sweep.alpha0 = 0.0f;
		}
		for (b2Contact* c = m_contactManager.m_contactList; c; c = c->m_next)
		{
			c->m_flags &= ~(b2Contact::e_toiFlag | b2Contact::e_islandFlag);
			c->m_toiCount = 0;
			c->m_toi = 1.0f;
		}
	}

	for (;;)
	{
		// The earliest event.
		b2Contact* minContact = nullptr;
		// Times are fractions of the step. Starting at 1 with a strict comparison means a contact
		// with no impact before the end is never picked.
		float minAlpha = 1.0f;

		for (b2Contact* c = m_contactManager.m_contactList; c; c = c->m_next)
		{
			if (!c->IsEnabled())
				continue;
			// Past its sub-step budget: left for the rest of this step.
			if (c->m_toiCount > b2_maxSubSteps)
				continue;

			float alpha = 1.0f;
			// The time computed in an earlier pass still holds, because the flag is cleared
			// whenever a sub-step moves one of its dynamic bodies.
			if (c->m_flags & b2Contact::e_toiFlag)
			{
				alpha = c->m_toi;
			}
			else
			{
				b2Fixture* fA = c->GetFixtureA();
				b2Fixture* fB = c->GetFixtureB();
				if (fA->IsSensor() || fB->IsSensor())
					continue;

				b2Body* bA = fA->GetBody();
				b2Body* bB = fB->GetBody();
				b2BodyType typeA = bA->m_type;
				b2BodyType typeB = bB->m_type;

				// At least one body must be awake and able to move, otherwise nothing can hit.
				bool activeA = bA->IsAwake() && typeA != b2_staticBody;
				bool activeB = bB->IsAwake() && typeB != b2_staticBody;
				if (!activeA && !activeB)
					continue;

				// Continuous collision only for pairs with a bullet.
				if (!bA->IsBullet() && !bB->IsBullet())
					continue;

				// Bring both sweeps to the same time.
				float alpha0 = bA->m_sweep.alpha0;
				if (bA->m_sweep.alpha0 < bB->m_sweep.alpha0)
				{
					// The body that lags behind is moved forward along its sweep, since the impact
					// test needs both sweeps to cover the same interval.
					alpha0 = bB->m_sweep.alpha0;
					bA->m_sweep.Advance(alpha0);
				}
				else if (bB->m_sweep.alpha0 < bA->m_sweep.alpha0)
				{
					alpha0 = bA->m_sweep.alpha0;
					bB->m_sweep.Advance(alpha0);
				}

				int32 indexA = c->GetChildIndexA();
				int32 indexB = c->GetChildIndexB();

				b2TOIInput input;
				input.proxyA.Set(fA->GetShape(), indexA);
				input.proxyB.Set(fB->GetShape(), indexB);
				input.sweepA = bA->m_sweep;
				input.sweepB = bB->m_sweep;
				input.tMax = 1.0f;

				b2TOIOutput output;
				b2TimeOfImpact(&output, &input);

				// beta is a fraction of the time left after alpha0, so it is mapped back to the
				// whole step. With alpha0 = 0.5 and beta = 0.5, alpha is 0.5 + 0.5 * 0.5 = 0.75.
				float beta = output.t;
				if (output.state == b2TOIOutput::e_touching)
					alpha = b2Min(alpha0 + (1.0f - alpha0) * beta, 1.0f);
				else
					alpha = 1.0f;

				// Cached also when alpha is 1, which spares later passes the costly test for pairs
				// that do not meet.
				c->m_toi = alpha;
				c->m_flags |= b2Contact::e_toiFlag;
			}

			if (alpha < minAlpha)
			{
				minContact = c;
				minAlpha = alpha;
			}
		}

		// Nothing is left to hit, or the impact is so near the end of the step that no useful time
		// remains.
		if (minContact == nullptr || 1.0f - 10.0f * b2_epsilon < minAlpha)
		{
			m_stepComplete = true;
			break;
		}

		// Advance the bodies to the time of impact.
		b2Fixture* fA = minContact->GetFixtureA();
		b2Fixture* fB = minContact->GetFixtureB();
		b2Body* bA = fA->GetBody();
		b2Body* bB = fB->GetBody();

		// Saved so that both bodies can return to their full motion if the contact turns out not
		// to be real.
		b2Sweep backup1 = bA->m_sweep;
		b2Sweep backup2 = bB->m_sweep;

		bA->Advance(minAlpha);
		bB->Advance(minAlpha);

		// Recomputes the contact at the impact poses. The listener can disable it during this
		// call, which is why the state is tested again below.
		minContact->Update(m_contactManager.m_contactListener);
		minContact->m_flags &= ~b2Contact::e_toiFlag;
		// Counted even if the event is rejected, so a pair that keeps triggering runs into the
		// sub-step limit and the loop ends.
		++minContact->m_toiCount;

		if (!minContact->IsEnabled() || !minContact->IsTouching())
		{
			// Restore the sweeps.
			minContact->SetEnabled(false);
			// Restoring the sweep alone would leave the transform at the impact pose. The contact
			// stays disabled, so the next pass skips it and does not find the same event again.
			bA->m_sweep = backup1;
			bB->m_sweep = backup2;
			bA->SynchronizeTransform();
			bB->SynchronizeTransform();
			continue;
		}

		bA->SetAwake(true);
		bB->SetAwake(true);

		island.Clear();
		// The impacting pair is added first, ahead of any neighbours, so it always has room.
		island.Add(bA);
		island.Add(bB);
		island.Add(minContact);

		bA->m_flags |= b2Body::e_islandFlag;
		bB->m_flags |= b2Body::e_islandFlag;
		minContact->m_flags |= b2Contact::e_islandFlag;

		// The contacts of the two bodies join, up to the island's capacity.
		b2Body* bodies[2] = {bA, bB};
		for (int32 i = 0; i < 2; ++i)
		{
			b2Body* body = bodies[i];
			// Only dynamic bodies can be pushed by the impact, so contacts are not gathered from
			// static or kinematic ones.
			if (body->m_type != b2_dynamicBody)
				continue;
			for (b2ContactEdge* ce = body->m_contactList; ce; ce = ce->next)
			{
				if (island.m_bodyCount == island.m_bodyCapacity)
					break;
				if (island.m_contactCount == island.m_contactCapacity)
					break;

				b2Contact* contact = ce->contact;
				if (contact->m_flags & b2Contact::e_islandFlag)
					continue;

				b2Body* other = ce->other;
				// Two ordinary dynamic bodies are not solved together here; that pair is left to
				// the next regular step.
				if (other->m_type == b2_dynamicBody && !body->IsBullet() && !other->IsBullet())
					continue;

				bool sensorA = contact->m_fixtureA->m_isSensor;
				bool sensorB = contact->m_fixtureB->m_isSensor;
				if (sensorA || sensorB)
					continue;

				// Backed up before advancing, as the contact may not touch at the impact time.
				b2Sweep backup = other->m_sweep;
				// A body already in the island is at minAlpha, so it is not advanced again.
				if ((other->m_flags & b2Body::e_islandFlag) == 0)
					other->Advance(minAlpha);

				contact->Update(m_contactManager.m_contactListener);

				if (!contact->IsEnabled() || !contact->IsTouching())
				{
					// Undoes the trial advance, so a body that stays out of the island keeps its
					// full sweep.
					other->m_sweep = backup;
					other->SynchronizeTransform();
					continue;
				}

				contact->m_flags |= b2Contact::e_islandFlag;
				island.Add(contact);

				// The contact is wanted even if its other body is already in, but adding the body
				// twice would give it two slots and two sets of velocities.
				if (other->m_flags & b2Body::e_islandFlag)
					continue;

				other->m_flags |= b2Body::e_islandFlag;
				if (other->m_type != b2_staticBody)
					other->SetAwake(true);
				island.Add(other);
			}
		}

		b2TimeStep subStep;
		// Covers the time after the impact: with minAlpha = 0.75 and a step of 1/60, a quarter
		// remains, which is 1/240.
		subStep.dt = (1.0f - minAlpha) * step.dt;
		subStep.inv_dt = subStep.dt > 0.0f ? 1.0f / subStep.dt : 0.0f;
		subStep.dtRatio = 1.0f;
		subStep.positionIterations = 20;
		subStep.velocityIterations = step.velocityIterations;
		subStep.warmStarting = false;
		// Add recorded these indices when the two bodies joined above.
		island.SolveTOI(subStep, bA->m_islandIndex, bB->m_islandIndex);

		// Reset island flags and synchronize broad-phase proxies.
		for (int32 i = 0; i < island.m_bodyCount; ++i)
		{
			b2Body* body = island.m_bodies[i];
			body->m_flags &= ~b2Body::e_islandFlag;
			if (body->m_type != b2_dynamicBody)
				continue;
			// The body has moved, so its proxies must follow before FindNewContacts runs below.
			body->SynchronizeFixtures();
			// Invalidate the cached times of impact of its contacts.
			for (b2ContactEdge* ce = body->m_contactList; ce; ce = ce->next)
				ce->contact->m_flags &= ~(b2Contact::e_toiFlag | b2Contact::e_islandFlag);
		}

		// Contacts made by the new positions join the next search.
		m_contactManager.FindNewContacts();

		// In sub-stepping mode each Step call handles one impact. The false flag makes the next
		// call skip the island solve and carry on with this search.
		if (m_subStepping)
		{
			m_stepComplete = false;
			break;
		}
	}
}

// ---- queries ----------------------------------------------------------------------------------------------

namespace
{
// Adapts broad-phase hits to the user's callback. A fixture with several children is reported once
// for each child whose proxy is hit.
struct b2WorldQueryWrapper
{
	bool QueryCallback(int32 proxyId)
	{
		b2FixtureProxy* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
		// The callback's answer goes straight back to the broad-phase, which stops the query when
		// it is false.
		return callback->ReportFixture(proxy->fixture);
	}

	const b2BroadPhase* broadPhase;
	b2QueryCallback* callback;
};

// The broad-phase finds boxes the ray may cross; this adapter tests the actual shape child and
// reports real hits.
struct b2WorldRayCastWrapper
{
	float RayCastCallback(const b2RayCastInput& input, int32 proxyId)
	{
		b2FixtureProxy* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
		b2Fixture* fixture = proxy->fixture;
		int32 index = proxy->childIndex;
		b2RayCastOutput output;
		if (fixture->RayCast(&output, input, index))
		{
			float fraction = output.fraction;
			// Interpolates between the ray's ends: a fraction of 0.25 from x = 0 to x = 8 gives x
			// = 2.
			b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
			return callback->ReportFixture(fixture, point, output.normal, fraction);
		}
		// The box was crossed but the shape missed, so the ray keeps its present length and the
		// search goes on.
		return input.maxFraction;
	}

	const b2BroadPhase* broadPhase;
	b2RayCastCallback* callback;
};
}

// Reports fixtures whose broad-phase boxes overlap the area. The shapes themselves are not tested,
// so callers needing exact results must check further.
void b2World::QueryAABB(b2QueryCallback* callback, const b2AABB& aabb) const
{
	b2WorldQueryWrapper wrapper;
	wrapper.broadPhase = &m_contactManager.m_broadPhase;
	wrapper.callback = callback;
	m_contactManager.m_broadPhase.Query(&wrapper, aabb);
}

// Hits arrive in the order the broad-phase visits them, not by distance. The value the callback
// returns controls how far the ray still reaches.
void b2World::RayCast(b2RayCastCallback* callback, const b2Vec2& point1, const b2Vec2& point2) const
{
	b2WorldRayCastWrapper wrapper;
	wrapper.broadPhase = &m_contactManager.m_broadPhase;
	wrapper.callback = callback;
	b2RayCastInput input;
	// A fraction of 1 makes the ray end exactly at point2.
	input.maxFraction = 1.0f;
	input.p1 = point1;
	input.p2 = point2;
	m_contactManager.m_broadPhase.RayCast(&wrapper, input);
}
