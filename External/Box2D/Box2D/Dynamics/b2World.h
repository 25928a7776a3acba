// The 2D world: bodies, joints, contacts, the step with islands and continuous collision, and queries.
#pragma once

#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"
#include "External/Box2D/Box2D/Common/b2Math.h"
#include "External/Box2D/Box2D/Common/b2StackAllocator.h"
#include "External/Box2D/Box2D/Dynamics/b2ContactManager.h"
#include "External/Box2D/Box2D/Dynamics/b2TimeStep.h"
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"

// Holds the state of one simulation: body and joint list heads with their counts, the contact
// manager with its broad phase, two allocators, gravity and the solver switches. Callers set these
// up, create bodies and joints, then call Step for each advance in time; Solve and SolveTOI are
// private stages, matching Box2D's discrete solve followed by time-of-impact handling. The locked
// bit in m_flags guards the lists: while it is set, creating or destroying bodies and joints has
// no effect, so a callback that wants such a change must put it off.
struct b2AABB;
struct b2BodyDef;
struct b2JointDef;
class b2Body;
class b2Fixture;
class b2Joint;

class b2World
{
public:
	explicit b2World(const b2Vec2& gravity);
	~b2World();
	// Copying is ruled out because the world holds raw list pointers and its own allocators, which
	// two worlds could not share.
	b2World(const b2World&) = delete;
	b2World& operator=(const b2World&) = delete;

	void SetDestructionListener(b2DestructionListener* listener) { m_destructionListener = listener; }
	// The filter and the listener live in the contact manager, not in the world. Only the pointer
	// is stored, so the object must outlive its use here.
	void SetContactFilter(b2ContactFilter* filter) { m_contactManager.m_contactFilter = filter; }
	void SetContactListener(b2ContactListener* listener) { m_contactManager.m_contactListener = listener; }
	// The engine's answers about masses and triggers; none keeps density masses and no triggers.
	void SetOwnerHooks(const b2OwnerHooks* hooks) { m_ownerHooks = hooks; }
	const b2OwnerHooks* GetOwnerHooks() const { return m_ownerHooks; }

	// None while locked.
	b2Body* CreateBody(const b2BodyDef* def);
	// Nothing while locked.
	void DestroyBody(b2Body* body);
	// None while locked.
	b2Joint* CreateJoint(const b2JointDef* def);
	// Nothing while locked.
	void DestroyJoint(b2Joint* joint);

	void Step(float timeStep, int32 velocityIterations, int32 positionIterations);
	void ClearForces();

	void QueryAABB(b2QueryCallback* callback, const b2AABB& aabb) const;
	void RayCast(b2RayCastCallback* callback, const b2Vec2& point1, const b2Vec2& point2) const;

	b2Body* GetBodyList() { return m_bodyList; }
	const b2Body* GetBodyList() const { return m_bodyList; }
	b2Joint* GetJointList() { return m_jointList; }
	const b2Joint* GetJointList() const { return m_jointList; }
	b2Contact* GetContactList() { return m_contactManager.m_contactList; }
	const b2Contact* GetContactList() const { return m_contactManager.m_contactList; }
	int32 GetBodyCount() const { return m_bodyCount; }
	int32 GetJointCount() const { return m_jointCount; }
	int32 GetContactCount() const { return m_contactManager.m_contactCount; }
	int32 GetProxyCount() const { return m_contactManager.m_broadPhase.GetProxyCount(); }

	void SetAllowSleeping(bool flag);
	bool GetAllowSleeping() const { return m_allowSleep; }
	void SetWarmStarting(bool flag) { m_warmStarting = flag; }
	bool GetWarmStarting() const { return m_warmStarting; }
	void SetContinuousPhysics(bool flag) { m_continuousPhysics = flag; }
	bool GetContinuousPhysics() const { return m_continuousPhysics; }
	void SetSubStepping(bool flag) { m_subStepping = flag; }
	bool GetSubStepping() const { return m_subStepping; }
	void SetGravity(const b2Vec2& gravity) { m_gravity = gravity; }
	b2Vec2 GetGravity() const { return m_gravity; }
	bool IsLocked() const { return (m_flags & e_locked) == e_locked; }
	void SetAutoClearForces(bool flag)
	{
		if (flag)
			m_flags |= e_clearForces;
		else
			m_flags &= ~e_clearForces;
	}
	bool GetAutoClearForces() const { return (m_flags & e_clearForces) == e_clearForces; }
	const b2ContactManager& GetContactManager() const { return m_contactManager; }
	const b2Profile& GetProfile() const { return m_profile; }
	const b2StackAllocator& GetStackAllocator() const { return m_stackAllocator; }

private:
	friend class b2Body;
	friend class b2Fixture;
	friend class b2ContactManager;

	// Bits combined in m_flags. SetAutoClearForces changes its own bit alone, so 0x0006 with
	// e_clearForces removed becomes 0x0002 and the locked state survives.
	enum
	{
		e_newFixture = 0x0001,
		e_locked = 0x0002,
		e_clearForces = 0x0004
	};

	void Solve(const b2TimeStep& step);
	void SolveTOI(const b2TimeStep& step);

	// Declared ahead of m_contactManager, so by C++ member order both allocators are built before
	// it and destroyed after it.
	b2BlockAllocator m_blockAllocator;
	b2StackAllocator m_stackAllocator;

	int32 m_flags;
	b2ContactManager m_contactManager;

	// Head of the body list; m_bodyCount has to change together with it.
	b2Body* m_bodyList;
	b2Joint* m_jointList;
	int32 m_bodyCount;
	int32 m_jointCount;

	b2Vec2 m_gravity;
	bool m_allowSleep;

	b2DestructionListener* m_destructionListener;
	const b2OwnerHooks* m_ownerHooks;

	float m_inv_dt0;

	bool m_warmStarting;
	bool m_continuousPhysics;
	bool m_subStepping;
	bool m_stepComplete;

	b2Profile m_profile;
};
