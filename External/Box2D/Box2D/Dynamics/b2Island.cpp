// Island solve: integrate, solve velocities and positions of contacts and joints, report, and sleep.
#include "External/Box2D/Box2D/Dynamics/b2Island.h"

#include "External/Box2D/Box2D/Common/b2StackAllocator.h"
#include "External/Box2D/Box2D/Common/b2Timer.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2ContactSolver.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"

// Reserves every array up front at full capacity, since Add never grows them. The allocator must
// outlive the island.
b2Island::b2Island(int32 bodyCapacity, int32 contactCapacity, int32 jointCapacity, b2StackAllocator* allocator,
	b2ContactListener* listener)
{
	m_bodyCapacity = bodyCapacity;
	m_contactCapacity = contactCapacity;
	m_jointCapacity = jointCapacity;
	m_bodyCount = 0;
	m_contactCount = 0;
	m_jointCount = 0;

	m_allocator = allocator;
	m_listener = listener;

	// This order is mirrored in reverse by the destructor, because the stack allocator frees last
	// in, first out.
	m_bodies = static_cast<b2Body**>(m_allocator->Allocate(bodyCapacity * int32(sizeof(b2Body*))));
	m_contacts = static_cast<b2Contact**>(m_allocator->Allocate(contactCapacity * int32(sizeof(b2Contact*))));
	m_joints = static_cast<b2Joint**>(m_allocator->Allocate(jointCapacity * int32(sizeof(b2Joint*))));
	m_velocities = static_cast<b2Velocity*>(m_allocator->Allocate(m_bodyCapacity * int32(sizeof(b2Velocity))));
	m_positions = static_cast<b2Position*>(m_allocator->Allocate(m_bodyCapacity * int32(sizeof(b2Position))));
}

b2Island::~b2Island()
{
	// Last in, first out.
	m_allocator->Free(m_positions);
	m_allocator->Free(m_velocities);
	m_allocator->Free(m_joints);
	m_allocator->Free(m_contacts);
	m_allocator->Free(m_bodies);
}

namespace
{
// Caps a body's motion in one step to the run-time translation and rotation limits.
void CapMotion(b2Vec2& v, float& w, float h)
{
	// Comparing squares avoids a square root in the usual case. With a limit of 2, a translation
	// of length 4 gives a ratio of 0.5, which halves the velocity and keeps its direction.
	b2Vec2 translation = h * v;
	if (b2Dot(translation, translation) > b2_maxTranslationSquared)
	{
		float ratio = b2_maxTranslation / translation.Length();
		v *= ratio;
	}
	// The square covers both turning directions. The ratio uses the absolute value, so w keeps its
	// sign.
	float rotation = h * w;
	if (rotation * rotation > b2_maxRotationSquared)
	{
		float ratio = b2_maxRotation / b2Abs(rotation);
		w *= ratio;
	}
}
}

// Works on copies of the body state in m_positions and m_velocities, which the contact solver and
// joints share by index. Bodies get the result after the position iterations, and sleep is decided
// last.
bool b2Island::Solve(b2Profile* profile, const b2TimeStep& step, const b2Vec2& gravity, bool allowSleep)
{
	b2Timer timer;
	float h = step.dt;

	for (int32 i = 0; i < m_bodyCount; ++i)
	{
		b2Body* b = m_bodies[i];
		b2Vec2 c = b->m_sweep.c;
		float a = b->m_sweep.a;
		b2Vec2 v = b->m_linearVelocity;
		float w = b->m_angularVelocity;

		// Records the pose before the step as the start of the sweep, which the later time of
		// impact search moves along.
		b->m_sweep.c0 = b->m_sweep.c;
		b->m_sweep.a0 = b->m_sweep.a;

		// Forces, gravity and damping act on dynamic bodies alone; others keep the velocity they
		// were given.
		if (b->m_type == b2_dynamicBody)
		{
			// Velocity is updated before position, and the position update further down uses the
			// solved velocity.
			v += h * (b->m_gravityScale * gravity + b->m_invMass * b->m_force);
			w += h * b->m_invI * b->m_torque;
			// Pade approximation of the damping, stable for any damping and step.
			v *= 1.0f / (1.0f + h * b->m_linearDamping);
			// With h = 0.5 and a damping of 2 the factor is 1 / (1 + 1) = 0.5. For damping of zero
			// or more it never turns negative, so damping cannot reverse the motion.
			w *= 1.0f / (1.0f + h * b->m_angularDamping);
		}

		m_positions[i].c = c;
		m_positions[i].a = a;
		m_velocities[i].v = v;
		m_velocities[i].w = w;
	}

	timer.Reset();

	b2SolverData solverData;
	solverData.step = step;
	solverData.positions = m_positions;
	solverData.velocities = m_velocities;

	b2ContactSolverDef contactSolverDef;
	contactSolverDef.step = step;
	contactSolverDef.contacts = m_contacts;
	contactSolverDef.count = m_contactCount;
	contactSolverDef.positions = m_positions;
	contactSolverDef.velocities = m_velocities;
	contactSolverDef.allocator = m_allocator;

	b2ContactSolver contactSolver(&contactSolverDef);
	// Must precede warm starting and the iterations, which work on the constraints set up here.
	contactSolver.InitializeVelocityConstraints();
	if (step.warmStarting)
		contactSolver.WarmStart();
	// Joints are prepared after the contact warm start, so they see velocities that already
	// include those impulses.
	for (int32 i = 0; i < m_jointCount; ++i)
		m_joints[i]->InitVelocityConstraints(solverData);
	profile->solveInit += timer.GetMilliseconds();

	timer.Reset();
	for (int32 i = 0; i < step.velocityIterations; ++i)
	{
		// Joints go first and contacts last in each pass, so the contact solution has the final
		// word on the velocities.
		for (int32 j = 0; j < m_jointCount; ++j)
			m_joints[j]->SolveVelocityConstraints(solverData);
		contactSolver.SolveVelocityConstraints();
	}
	// Keeps the accumulated impulses in the contacts, where the next step's warm start can find
	// them.
	contactSolver.StoreImpulses();
	profile->solveVelocity += timer.GetMilliseconds();

	for (int32 i = 0; i < m_bodyCount; ++i)
	{
		b2Vec2 c = m_positions[i].c;
		float a = m_positions[i].a;
		b2Vec2 v = m_velocities[i].v;
		float w = m_velocities[i].w;
		// Capped before integrating, so the position moves by the limited velocity and the body
		// later receives that same velocity.
		CapMotion(v, w, h);
		c += h * v;
		a += h * w;
		m_positions[i].c = c;
		m_positions[i].a = a;
		m_velocities[i].v = v;
		m_velocities[i].w = w;
	}

	timer.Reset();
	bool positionSolved = false;
	// Corrects the remaining position error directly and stops as soon as one pass finds contacts
	// and joints within tolerance. With zero iterations positionSolved stays false and the island
	// cannot fall asleep.
	for (int32 i = 0; i < step.positionIterations; ++i)
	{
		bool contactsOkay = contactSolver.SolvePositionConstraints();
		bool jointsOkay = true;
		for (int32 j = 0; j < m_jointCount; ++j)
		{
			// Stored before combining, so that a joint that fails does not stop the later joints
			// from being solved through short-circuiting.
			bool jointOkay = m_joints[j]->SolvePositionConstraints(solverData);
			jointsOkay = jointsOkay && jointOkay;
		}
		if (contactsOkay && jointsOkay)
		{
			positionSolved = true;
			break;
		}
	}

	// Static bodies are never written.
	for (int32 i = 0; i < m_bodyCount; ++i)
	{
		b2Body* body = m_bodies[i];
		if (body->m_type == b2_staticBody)
			continue;
		body->m_sweep.c = m_positions[i].c;
		body->m_sweep.a = m_positions[i].a;
		body->m_linearVelocity = m_velocities[i].v;
		body->m_angularVelocity = m_velocities[i].w;
		body->SynchronizeTransform();
	}
	profile->solvePosition += timer.GetMilliseconds();

	// Runs while contactSolver is alive, since its constraints hold the impulses to report.
	Report(contactSolver.m_velocityConstraints);

	if (allowSleep)
	{
		// The island sleeps as a whole, so the smallest sleep time among its non-static bodies
		// decides.
		float minSleepTime = b2_maxFloat;
		const float linTolSqr = b2_linearSleepTolerance * b2_linearSleepTolerance;
		const float angTolSqr = b2_angularSleepTolerance * b2_angularSleepTolerance;

		for (int32 i = 0; i < m_bodyCount; ++i)
		{
			b2Body* b = m_bodies[i];
			if (b->GetType() == b2_staticBody)
				continue;
			// One body that is too fast or may not sleep sets the minimum to 0 and keeps the
			// entire island awake.
			if ((b->m_flags & b2Body::e_autoSleepFlag) == 0 || b->m_angularVelocity * b->m_angularVelocity > angTolSqr ||
				b2Dot(b->m_linearVelocity, b->m_linearVelocity) > linTolSqr)
			{
				b->m_sleepTime = 0.0f;
				minSleepTime = 0.0f;
			}
			else
			{
				b->m_sleepTime += h;
				minSleepTime = b2Min(minSleepTime, b->m_sleepTime);
			}
		}

		// An island whose positions are still unsolved stays awake, so it is not frozen with
		// visible errors.
		if (minSleepTime >= b2_timeToSleep && positionSolved)
		{
			for (int32 i = 0; i < m_bodyCount; ++i)
				m_bodies[i]->SetAwake(false);
		}
	}
	return positionSolved;
}

// Solves a small island from the moment of impact to the end of the step. The two indices are the
// m_islandIndex values of the impacting bodies. Gravity, forces and damping are not applied again,
// since Solve already did that for this step.
void b2Island::SolveTOI(const b2TimeStep& subStep, int32 toiIndexA, int32 toiIndexB)
{
	for (int32 i = 0; i < m_bodyCount; ++i)
	{
		b2Body* b = m_bodies[i];
		m_positions[i].c = b->m_sweep.c;
		m_positions[i].a = b->m_sweep.a;
		m_velocities[i].v = b->m_linearVelocity;
		m_velocities[i].w = b->m_angularVelocity;
	}

	b2ContactSolverDef contactSolverDef;
	contactSolverDef.contacts = m_contacts;
	contactSolverDef.count = m_contactCount;
	contactSolverDef.allocator = m_allocator;
	contactSolverDef.step = subStep;
	contactSolverDef.positions = m_positions;
	contactSolverDef.velocities = m_velocities;
	b2ContactSolver contactSolver(&contactSolverDef);

	// Position correction comes before the velocity solve here, so the velocity constraints are
	// built from the corrected positions.
	for (int32 i = 0; i < subStep.positionIterations; ++i)
	{
		if (contactSolver.SolveTOIPositionConstraints(toiIndexA, toiIndexB))
			break;
	}

	// The corrected positions become the sweeps' start for the rest of the step.
	m_bodies[toiIndexA]->m_sweep.c0 = m_positions[toiIndexA].c;
	m_bodies[toiIndexA]->m_sweep.a0 = m_positions[toiIndexA].a;
	m_bodies[toiIndexB]->m_sweep.c0 = m_positions[toiIndexB].c;
	m_bodies[toiIndexB]->m_sweep.a0 = m_positions[toiIndexB].a;

	// No warm starting; impulses are not stored.
	contactSolver.InitializeVelocityConstraints();
	for (int32 i = 0; i < subStep.velocityIterations; ++i)
		contactSolver.SolveVelocityConstraints();

	float h = subStep.dt;
	// The velocities are integrated over the remaining time only, and each body is written back at
	// once because no position pass follows.
	for (int32 i = 0; i < m_bodyCount; ++i)
	{
		b2Vec2 c = m_positions[i].c;
		float a = m_positions[i].a;
		b2Vec2 v = m_velocities[i].v;
		float w = m_velocities[i].w;
		CapMotion(v, w, h);
		c += h * v;
		a += h * w;
		m_positions[i].c = c;
		m_positions[i].a = a;
		m_velocities[i].v = v;
		m_velocities[i].w = w;

		b2Body* body = m_bodies[i];
		body->m_sweep.c = c;
		body->m_sweep.a = a;
		body->m_linearVelocity = v;
		body->m_angularVelocity = w;
		body->SynchronizeTransform();
	}

	Report(contactSolver.m_velocityConstraints);
}

// Passes the solved impulses to the listener. Constraint i must belong to contact i, which holds
// because the solver was given m_contacts in this same order.
void b2Island::Report(const b2ContactVelocityConstraint* constraints)
{
	if (m_listener == nullptr)
		return;
	for (int32 i = 0; i < m_contactCount; ++i)
	{
		b2Contact* c = m_contacts[i];
		const b2ContactVelocityConstraint* vc = constraints + i;
		b2ContactImpulse impulse;
		// Only the first count entries of the impulse arrays are filled.
		impulse.count = vc->pointCount;
		for (int32 j = 0; j < vc->pointCount; ++j)
		{
			impulse.normalImpulses[j] = vc->points[j].normalImpulse;
			impulse.tangentImpulses[j] = vc->points[j].tangentImpulse;
		}
		m_listener->PostSolve(c, &impulse);
	}
}
