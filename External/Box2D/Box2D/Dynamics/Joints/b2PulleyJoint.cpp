// Pulley joint solver. A side whose anchor is within 10 × the linear slop of its ground anchor has no
// direction and drops out for the step.
#include "External/Box2D/Box2D/Dynamics/Joints/b2PulleyJoint.h"

#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2TimeStep.h"

// Solves the rope-over-two-wheels constraint as a single scalar equation. InitVelocityConstraints
// must run first in a step: it caches masses, lever arms and side directions and applies last
// step's impulse. SolveVelocityConstraints then reuses that cache on each pass, while
// SolvePositionConstraints measures the geometry afresh and removes leftover length error. Body
// state is read from and written back to the arrays in b2SolverData, indexed by island index.
void b2PulleyJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& groundA, const b2Vec2& groundB,
	const b2Vec2& anchorA, const b2Vec2& anchorB, float r)
{
	bodyA = bA;
	bodyB = bB;
	groundAnchorA = groundA;
	groundAnchorB = groundB;
	localAnchorA = bodyA->GetLocalPoint(anchorA);
	localAnchorB = bodyB->GetLocalPoint(anchorB);
	// Lengths are measured from the present placement, so a joint built from this definition
	// starts without length error.
	lengthA = (anchorA - groundA).Length();
	lengthB = (anchorB - groundB).Length();
	ratio = r;
}

b2PulleyJoint::b2PulleyJoint(const b2PulleyJointDef* def) : b2Joint(def)
{
	m_groundAnchorA = def->groundAnchorA;
	m_groundAnchorB = def->groundAnchorB;
	m_localAnchorA = def->localAnchorA;
	m_localAnchorB = def->localAnchorB;
	m_lengthA = def->lengthA;
	m_lengthB = def->lengthB;
	m_ratio = def->ratio;
	// The total that the solver preserves. With lengths 3 and 4 and ratio 2 it is 11, so when side
	// A grows to 5, side B must shrink to 3.
	m_constant = def->lengthA + m_ratio * def->lengthB;
	m_impulse = 0.0f;
	m_indexA = m_indexB = 0;
	m_uA.SetZero();
	m_uB.SetZero();
	m_rA.SetZero();
	m_rB.SetZero();
	m_localCenterA.SetZero();
	m_localCenterB.SetZero();
	m_invMassA = m_invMassB = m_invIA = m_invIB = 0.0f;
	m_mass = 0.0f;
}

namespace
{
// Turns u into a unit direction, or into zero when the side is too short to have a stable one. The
// true length is returned in both cases, so a side that receives no impulse still counts in the
// length sum.
float NormalizeSide(b2Vec2& u)
{
	float length = u.Length();
	if (length > 10.0f * b2_linearSlop)
		u *= 1.0f / length;
	else
		u.SetZero();
	return length;
}
}

void b2PulleyJoint::InitVelocityConstraints(const b2SolverData& data)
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
	// Lever arms run from the centre of mass, not the body origin, because the solver positions
	// are centres of mass.
	m_rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
	m_rB = b2Mul(qB, m_localAnchorB - m_localCenterB);

	m_uA = cA + m_rA - m_groundAnchorA;
	m_uB = cB + m_rB - m_groundAnchorB;
	NormalizeSide(m_uA);
	NormalizeSide(m_uB);

	float ruA = b2Cross(m_rA, m_uA);
	float ruB = b2Cross(m_rB, m_uB);
	float mA = m_invMassA + m_invIA * ruA * ruA;
	float mB = m_invMassB + m_invIB * ruB * ruB;
	// Side B moves ratio times the impulse and is weighed by the ratio again, hence the square.
	// With inverse masses of 1, no rotation and ratio 2 the sum is 5 and m_mass becomes 0.2. A sum
	// of zero, when neither body can move, is left at zero to avoid the division.
	m_mass = mA + m_ratio * m_ratio * mB;
	if (m_mass > 0.0f)
		m_mass = 1.0f / m_mass;

	if (data.step.warmStarting)
	{
		// The stored impulse belongs to the previous step length, so it is rescaled before being
		// applied as a first guess.
		m_impulse *= data.step.dtRatio;
		b2Vec2 PA = -(m_impulse)*m_uA;
		b2Vec2 PB = (-m_ratio * m_impulse) * m_uB;
		vA += m_invMassA * PA;
		wA += m_invIA * b2Cross(m_rA, PA);
		vB += m_invMassB * PB;
		wB += m_invIB * b2Cross(m_rB, PB);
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

void b2PulleyJoint::SolveVelocityConstraints(const b2SolverData& data)
{
	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	b2Vec2 vpA = vA + b2Cross(wA, m_rA);
	b2Vec2 vpB = vB + b2Cross(wB, m_rB);

	// Rate of change of constant - lengthA - ratio * lengthB. With m_mass 0.2, ratio 2 and A
	// moving out at 1 while B rests, Cdot is -1 and the impulse 0.2; A slows to 0.8, B moves in at
	// 0.4, and the rate is zero.
	float Cdot = -b2Dot(m_uA, vpA) - m_ratio * b2Dot(m_uB, vpB);
	float impulse = -m_mass * Cdot;
	// The sum is not clamped, since the length equation holds in both directions.
	m_impulse += impulse;

	b2Vec2 PA = -impulse * m_uA;
	b2Vec2 PB = -m_ratio * impulse * m_uB;
	vA += m_invMassA * PA;
	wA += m_invIA * b2Cross(m_rA, PA);
	vB += m_invMassB * PB;
	wB += m_invIB * b2Cross(m_rB, PB);

	data.velocities[m_indexA].v = vA;
	data.velocities[m_indexA].w = wA;
	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
}

bool b2PulleyJoint::SolvePositionConstraints(const b2SolverData& data)
{
	b2Vec2 cA = data.positions[m_indexA].c;
	float aA = data.positions[m_indexA].a;
	b2Vec2 cB = data.positions[m_indexB].c;
	float aB = data.positions[m_indexB].a;

	b2Rot qA(aA), qB(aB);
	// Arms, directions and mass are rebuilt from the current positions because earlier position
	// passes may have moved the bodies.
	b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
	b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);

	b2Vec2 uA = cA + rA - m_groundAnchorA;
	b2Vec2 uB = cB + rB - m_groundAnchorB;
	float lengthA = NormalizeSide(uA);
	float lengthB = NormalizeSide(uB);

	float ruA = b2Cross(rA, uA);
	float ruB = b2Cross(rB, uB);
	float mA = m_invMassA + m_invIA * ruA * ruA;
	float mB = m_invMassB + m_invIB * ruB * ruB;
	float mass = mA + m_ratio * m_ratio * mB;
	if (mass > 0.0f)
		mass = 1.0f / mass;

	// With constant 11, lengths 5 and 4 and ratio 2, C is -2. A mass of 0.2 gives impulse 0.4,
	// which shortens A to 4.6 and B to 3.2, and 4.6 + 2 * 3.2 is 11 again.
	float C = m_constant - lengthA - m_ratio * lengthB;
	float linearError = b2Abs(C);
	float impulse = -mass * C;

	b2Vec2 PA = -impulse * uA;
	b2Vec2 PB = -m_ratio * impulse * uB;
	cA += m_invMassA * PA;
	aA += m_invIA * b2Cross(rA, PA);
	cB += m_invMassB * PB;
	aB += m_invIB * b2Cross(rB, PB);

	data.positions[m_indexA].c = cA;
	data.positions[m_indexA].a = aA;
	data.positions[m_indexB].c = cB;
	data.positions[m_indexB].a = aB;

	// Tests the error found before this correction, so success is reported by a pass that already
	// started within tolerance.
	return linearError < b2_linearSlop;
}

b2Vec2 b2PulleyJoint::GetAnchorA() const
{
	return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2PulleyJoint::GetAnchorB() const
{
	return m_bodyB->GetWorldPoint(m_localAnchorB);
}

float b2PulleyJoint::GetCurrentLengthA() const
{
	return b2Distance(m_bodyA->GetWorldPoint(m_localAnchorA), m_groundAnchorA);
}

float b2PulleyJoint::GetCurrentLengthB() const
{
	return b2Distance(m_bodyB->GetWorldPoint(m_localAnchorB), m_groundAnchorB);
}

void b2PulleyJoint::ShiftOrigin(const b2Vec2& newOrigin)
{
	// Ground anchors are the stored world-space points and must move with the origin; the body
	// anchors are local and stay. An anchor at (10, 5) with a new origin of (10, 0) becomes (0,
	// 5).
	m_groundAnchorA -= newOrigin;
	m_groundAnchorB -= newOrigin;
}

void b2PulleyJoint::Dump()
{
	DumpHead("b2PulleyJointDef");
	DumpVec("groundAnchorA", m_groundAnchorA);
	DumpVec("groundAnchorB", m_groundAnchorB);
	DumpVec("localAnchorA", m_localAnchorA);
	DumpVec("localAnchorB", m_localAnchorB);
	// Writes the defining lengths rather than the current ones; m_constant is left out because the
	// constructor derives it from them.
	DumpFloat("lengthA", m_lengthA);
	DumpFloat("lengthB", m_lengthB);
	DumpFloat("ratio", m_ratio);
	DumpTail();
}
