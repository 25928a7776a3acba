// Contact manager: new pairs, the per-step contact update and contact destruction.
#include "External/Box2D/Box2D/Dynamics/b2ContactManager.h"

#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"

// Keeps the contacts between fixtures in step with the broad-phase. FindNewContacts lets the
// broad-phase report pairs to AddPair, which filters them and links each new contact into the
// world list and the lists of its two bodies. Collide then walks the world list, dropping contacts
// that no longer qualify and updating those with an awake, non-static body. Destroy undoes the
// linking and is also called by bodies that lose fixtures or change state. The two default objects
// serve until others are set.
b2ContactFilter b2_defaultFilter;
b2ContactListener b2_defaultListener;

b2ContactManager::b2ContactManager()
{
	m_contactList = nullptr;
	m_contactCount = 0;
	m_contactFilter = &b2_defaultFilter;
	m_contactListener = &b2_defaultListener;
	// Must be set before the first contact is created or destroyed, as both operations pass it on.
	m_allocator = nullptr;
}

// Frees the contact together with its two embedded edges, so callers have to read any next pointer
// beforehand.
void b2ContactManager::Destroy(b2Contact* c)
{
	b2Fixture* fixtureA = c->GetFixtureA();
	b2Fixture* fixtureB = c->GetFixtureB();
	b2Body* bodyA = fixtureA->GetBody();
	b2Body* bodyB = fixtureB->GetBody();

	// Reported while the contact is still linked and intact, so the listener can inspect it.
	// Contacts that weren't touching end silently.
	if (m_contactListener && c->IsTouching())
		m_contactListener->EndContact(c);

	// World list.
	if (c->m_prev)
		c->m_prev->m_next = c->m_next;
	if (c->m_next)
		c->m_next->m_prev = c->m_prev;
	// Runs after the neighbours are joined; removing the head makes its successor the new head, or
	// null if it was the last.
	if (c == m_contactList)
		m_contactList = c->m_next;

	// Body A's list.
	if (c->m_nodeA.prev)
		c->m_nodeA.prev->next = c->m_nodeA.next;
	if (c->m_nodeA.next)
		c->m_nodeA.next->prev = c->m_nodeA.prev;
	if (&c->m_nodeA == bodyA->m_contactList)
		bodyA->m_contactList = c->m_nodeA.next;

	// Body B's list.
	if (c->m_nodeB.prev)
		c->m_nodeB.prev->next = c->m_nodeB.next;
	if (c->m_nodeB.next)
		c->m_nodeB.next->prev = c->m_nodeB.prev;
	if (&c->m_nodeB == bodyB->m_contactList)
		bodyB->m_contactList = c->m_nodeB.next;

	b2Contact::Destroy(c, m_allocator);
	--m_contactCount;
}

void b2ContactManager::Collide()
{
	b2Contact* c = m_contactList;
	while (c)
	{
		b2Fixture* fixtureA = c->GetFixtureA();
		b2Fixture* fixtureB = c->GetFixtureB();
		int32 indexA = c->GetChildIndexA();
		int32 indexB = c->GetChildIndexB();
		b2Body* bodyA = fixtureA->GetBody();
		b2Body* bodyB = fixtureB->GetBody();

		// Set when the filtering has to be repeated; the flag is cleared only if the contact
		// passes, so later steps skip the test.
		if (c->m_flags & b2Contact::e_filterFlag)
		{
			if (!bodyB->ShouldCollide(bodyA) || (m_contactFilter && !m_contactFilter->ShouldCollide(fixtureA, fixtureB)))
			{
				b2Contact* cNuke = c;
				c = cNuke->GetNext();
				Destroy(cNuke);
				continue;
			}
			c->m_flags &= ~b2Contact::e_filterFlag;
		}

		// A static body never counts as active here, even when its awake flag is set.
		bool activeA = bodyA->IsAwake() && bodyA->m_type != b2_staticBody;
		bool activeB = bodyB->IsAwake() && bodyB->m_type != b2_staticBody;
		// Contacts between resting bodies are kept as they are, without an overlap test or update,
		// until one of the bodies wakes.
		if (!activeA && !activeB)
		{
			c = c->GetNext();
			continue;
		}

		int32 proxyIdA = fixtureA->m_proxies[indexA].proxyId;
		int32 proxyIdB = fixtureB->m_proxies[indexB].proxyId;
		// Tests the broad-phase's enlarged boxes, so a contact can outlive actual touching; it is
		// removed only once these boxes part.
		if (!m_broadPhase.TestOverlap(proxyIdA, proxyIdB))
		{
			b2Contact* cNuke = c;
			c = cNuke->GetNext();
			Destroy(cNuke);
			continue;
		}

		c->Update(m_contactListener);
		c = c->GetNext();
	}
}

void b2ContactManager::FindNewContacts()
{
	m_broadPhase.UpdatePairs(this);
}

// Called back by the broad-phase with the user data of two proxies. The same pair may be reported
// again while its contact exists, so duplicates are searched for before anything is created.
void b2ContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB)
{
	b2FixtureProxy* proxyA = static_cast<b2FixtureProxy*>(proxyUserDataA);
	b2FixtureProxy* proxyB = static_cast<b2FixtureProxy*>(proxyUserDataB);

	b2Fixture* fixtureA = proxyA->fixture;
	b2Fixture* fixtureB = proxyB->fixture;
	int32 indexA = proxyA->childIndex;
	int32 indexB = proxyB->childIndex;
	b2Body* bodyA = fixtureA->GetBody();
	b2Body* bodyB = fixtureB->GetBody();

	// Fixtures of one body move together and don't collide with each other.
	if (bodyA == bodyB)
		return;

	// Already a contact for these two children?
	for (b2ContactEdge* edge = bodyB->GetContactList(); edge; edge = edge->next)
	{
		if (edge->other != bodyA)
			continue;
		b2Fixture* fA = edge->contact->GetFixtureA();
		b2Fixture* fB = edge->contact->GetFixtureB();
		int32 iA = edge->contact->GetChildIndexA();
		int32 iB = edge->contact->GetChildIndexB();
		if (fA == fixtureA && fB == fixtureB && iA == indexA && iB == indexB)
			return;
		// The contact may hold the pair in the opposite order, so the swapped match has to be
		// tested too.
		if (fA == fixtureB && fB == fixtureA && iA == indexB && iB == indexA)
			return;
	}

	if (!bodyB->ShouldCollide(bodyA))
		return;
	if (m_contactFilter && !m_contactFilter->ShouldCollide(fixtureA, fixtureB))
		return;

	b2Contact* c = b2Contact::Create(fixtureA, indexA, fixtureB, indexB, m_allocator);
	// Null means that no contact was made for this pair of shapes; nothing has been linked yet, so
	// returning leaves the lists unchanged.
	if (c == nullptr)
		return;

	// The contact may have swapped A and B.
	fixtureA = c->GetFixtureA();
	fixtureB = c->GetFixtureB();
	bodyA = fixtureA->GetBody();
	bodyB = fixtureB->GetBody();

	// New contacts go to the front of the list, so a contact added while the list is walked isn't
	// visited in that walk.
	c->m_prev = nullptr;
	c->m_next = m_contactList;
	if (m_contactList != nullptr)
		m_contactList->m_prev = c;
	m_contactList = c;

	c->m_nodeA.contact = c;
	// Each edge names the body at the other end, which lets a body find its neighbours without
	// looking into the contact.
	c->m_nodeA.other = bodyB;
	c->m_nodeA.prev = nullptr;
	c->m_nodeA.next = bodyA->m_contactList;
	if (bodyA->m_contactList != nullptr)
		bodyA->m_contactList->prev = &c->m_nodeA;
	bodyA->m_contactList = &c->m_nodeA;

	c->m_nodeB.contact = c;
	c->m_nodeB.other = bodyA;
	c->m_nodeB.prev = nullptr;
	c->m_nodeB.next = bodyB->m_contactList;
	if (bodyB->m_contactList != nullptr)
		bodyB->m_contactList->prev = &c->m_nodeB;
	bodyB->m_contactList = &c->m_nodeB;

	// A sensor contact wakes nothing.
	if (!fixtureA->IsSensor() && !fixtureB->IsSensor())
	{
		bodyA->SetAwake(true);
		bodyB->SetAwake(true);
	}

	++m_contactCount;
}
