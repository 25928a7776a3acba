// Rope joint solver: acts only at its maximum length.
#include "External/Box2D/Box2D/Dynamics/Joints/b2RopeJoint.h"

#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2TimeStep.h"

// Keeps two anchors from moving further apart than a set length and leaves them free when closer.
// InitVelocityConstraints measures the span, caches its direction and effective mass and applies
// the stored impulse. The velocity solver then allows pulling only, and the position solver
// shortens what is still too long, using the mass cached at the start of the step.
b2RopeJoint::b2RopeJoint(const b2RopeJointDef* def) : b2Joint(def)
{
	m_localAnchorA = def->localAnchorA;
	m_localAnchorB = def->localAnchorB;
	m_maxLength = def->maxLength;
	m_mass = 0.0f;
	m_impulse = 0.0f;
	m_state = e_inactiveLimit;
	m_length = 0.0f;
	m_indexA = m_indexB = 0;
	m_u.SetZero();
	m_rA.SetZero();
	m_rB.SetZero();
	m_localCenterA.SetZero();
	m_localCenterB.SetZero();
	m_invMassA = m_invMassB = m_invIA = m_invIB = 0.0f;
}

void b2RopeJoint::InitVelocityConstraints(const b2SolverData& data)
{
	m_indexA = m_bodyA->m_islandIndex;
	m_indexB = m_bodyB->m_islandIndex;
	m_localCenterA = m_bodyA->m_sweep.localCenter;
	m_localCenterB = m_bodyB->m_sweep.localCenter;
	m_invMassA = m_bodyA->m_invMass;
	m_invMassB = m_bodyB->m_invMass;
	m_invIA = m_bodyA->m_invI;
	m_invIB = m_bodyB->m_invI;

	b2Vec2 cA = data.positions[m_indexA].c;
	float aA = data.positions[m_indexA].a;
	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	b2Vec2 cB = data.positions[m_indexB].c;
	float aB = data.positions[m_indexB].a;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	b2Rot qA(aA), qB(aB);
	m_rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
	m_rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
	m_u = cB + m_rB - cA - m_rA;

	m_length = m_u.Length();
	float C = m_length - m_maxLength;
	// Reported through GetLimitState; the solvers work from the lengths themselves.
	m_state = C > 0.0f ? e_atUpperLimit : e_inactiveLimit;

	if (m_length > b2_linearSlop)
	{
		m_u *= 1.0f / m_length;
	}
	else
	{
		m_u.SetZero();
		// Nearly coincident anchors give no direction. With mass and impulse at zero both solvers
		// apply nothing in this step, and the velocities need no write-back because they are still
		// unchanged.
		m_mass = 0.0f;
		m_impulse = 0.0f;
		return;
	}

	float crA = b2Cross(m_rA, m_u);
	float crB = b2Cross(m_rB, m_u);
	// Inverse mass felt along the rope, including how easily each body turns about its centre.
	// Zero means that neither body can move, and the mass is then zero too.
	float invMass = m_invMassA + m_invIA * crA * crA + m_invMassB + m_invIB * crB * crB;
	m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

	if (data.step.warmStarting)
	{
		// Rescales the stored impulse to the new step length before applying it as a first guess.
		m_impulse *= data.step.dtRatio;
		b2Vec2 P = m_impulse * m_u;
		vA -= m_invMassA * P;
		wA -= m_invIA * b2Cross(m_rA, P);
		vB += m_invMassB * P;
		wB += m_invIB * b2Cross(m_rB, P);
	}
	else
	{
		m_impulse = 0.0f;
	}

	data.velocities[m_indexA].v = vA;
	data.velocities[m_indexA].w = wA;
	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
}

void b2RopeJoint::SolveVelocityConstraints(const b2SolverData& data)
{
	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	b2Vec2 vpA = vA + b2Cross(wA, m_rA);
	b2Vec2 vpB = vB + b2Cross(wB, m_rB);
	float C = m_length - m_maxLength;
	float Cdot = b2Dot(m_u, vpB - vpA);

	// Predictive: the rope may still close the gap within this step.
	if (C < 0.0f)
		Cdot += data.step.inv_dt * C;

	float impulse = -m_mass * Cdot;
	float oldImpulse = m_impulse;
	// The total may not rise above zero: a negative impulse pulls the anchors together, and a rope
	// cannot push. Only the difference from the old total is applied, so later passes can ease an
	// earlier pull.
	m_impulse = b2Min(0.0f, m_impulse + impulse);
	impulse = m_impulse - oldImpulse;

	b2Vec2 P = impulse * m_u;
	vA -= m_invMassA * P;
	wA -= m_invIA * b2Cross(m_rA, P);
	vB += m_invMassB * P;
	wB += m_invIB * b2Cross(m_rB, P);

	data.velocities[m_indexA].v = vA;
	data.velocities[m_indexA].w = wA;
	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
}

bool b2RopeJoint::SolvePositionConstraints(const b2SolverData& data)
{
	b2Vec2 cA = data.positions[m_indexA].c;
	float aA = data.positions[m_indexA].a;
	b2Vec2 cB = data.positions[m_indexB].c;
	float aB = data.positions[m_indexB].a;

	b2Rot qA(aA), qB(aB);
	b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
	b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
	b2Vec2 u = cB + rB - cA - rA;

	// Normalize returns the length from before scaling, so u becomes the direction while the
	// length is kept.
	float length = u.Normalize();
	float C = length - m_maxLength;
	// The lower bound leaves a slack rope alone; the upper one limits how far a single pass may
	// move the bodies, to avoid overshoot.
	C = b2Clamp(C, 0.0f, b2_maxLinearCorrection);

	float impulse = -m_mass * C;
	b2Vec2 P = impulse * u;
	cA -= m_invMassA * P;
	aA -= m_invIA * b2Cross(rA, P);
	cB += m_invMassB * P;
	aB += m_invIB * b2Cross(rB, P);

	data.positions[m_indexA].c = cA;
	data.positions[m_indexA].a = aA;
	data.positions[m_indexB].c = cB;
	data.positions[m_indexB].a = aB;

	// Judges the unclamped length from before the correction, so a rope shorter than its maximum
	// passes at once.
	return length - m_maxLength < b2_linearSlop;
}

void b2RopeJoint::Dump()
{
	DumpHead("b2RopeJointDef");
	DumpVec("localAnchorA", m_localAnchorA);
	DumpVec("localAnchorB", m_localAnchorB);
	DumpFloat("maxLength", m_maxLength);
	DumpTail();
}
