// Distance joint solver.
#include "External/Box2D/Box2D/Dynamics/Joints/b2DistanceJoint.h"

#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2TimeStep.h"

// Holds two anchors at a set distance with impulses along the line between them, rigidly or as a
// spring when m_frequencyHz is above zero. InitVelocityConstraints must run first in a step, as it
// caches the indices, masses, arms and axis the two solve methods read. Velocity passes add to
// m_impulse, which the next step reuses for warm starting. Body state lives in the shared solver
// arrays, so each solve method copies it in, changes it and writes it back.
void b2DistanceJointDef::Initialize(b2Body* b1, b2Body* b2, const b2Vec2& anchor1, const b2Vec2& anchor2)
{
	bodyA = b1;
	bodyB = b2;
	localAnchorA = bodyA->GetLocalPoint(anchor1);
	localAnchorB = bodyB->GetLocalPoint(anchor2);
	length = (anchor2 - anchor1).Length();
}

b2DistanceJoint::b2DistanceJoint(const b2DistanceJointDef* def) : b2Joint(def)
{
	m_localAnchorA = def->localAnchorA;
	m_localAnchorB = def->localAnchorB;
	m_length = def->length;
	m_frequencyHz = def->frequencyHz;
	m_dampingRatio = def->dampingRatio;
	// This must start at zero, because the first warm start applies it before any solving.
	m_impulse = 0.0f;
	m_gamma = 0.0f;
	m_bias = 0.0f;
	m_indexA = m_indexB = 0;
	m_u.SetZero();
	m_rA.SetZero();
	m_rB.SetZero();
	m_localCenterA.SetZero();
	m_localCenterB.SetZero();
	m_invMassA = m_invMassB = m_invIA = m_invIB = 0.0f;
	m_mass = 0.0f;
}

void b2DistanceJoint::InitVelocityConstraints(const b2SolverData& data)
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

	// Anchors this close have no direction: the joint does nothing.
	float length = m_u.Length();
	if (length > b2_linearSlop)
		m_u *= 1.0f / length;
	else
		m_u.Set(0.0f, 0.0f);

	float crAu = b2Cross(m_rA, m_u);
	float crBu = b2Cross(m_rB, m_u);
	// This is the inverse effective mass along m_u. With inverse masses 1 and 0.5 and both anchors
	// at the centres it is 1.5, so m_mass is 0.667. It is zero when neither body can move, hence
	// the guard below.
	float invMass = m_invMassA + m_invIA * crAu * crAu + m_invMassB + m_invIB * crBu * crBu;
	m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

	if (m_frequencyHz > 0.0f)
	{
		// The rigid m_mass must already be known here, as it scales the spring's stiffness and
		// damping. The last argument is the stretch, positive when the anchors are too far apart.
		b2SoftCoefficients soft = b2ComputeSoft(m_mass, m_frequencyHz, m_dampingRatio, data.step.dt, length - m_length);
		m_gamma = soft.gamma;
		m_bias = soft.bias;
		invMass += m_gamma;
		m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;
	}
	else
	{
		m_gamma = 0.0f;
		m_bias = 0.0f;
	}

	if (data.step.warmStarting)
	{
		// Rescales last step's impulse to the new step length, so that a changing time step does
		// not push too hard or too weakly.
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

void b2DistanceJoint::SolveVelocityConstraints(const b2SolverData& data)
{
	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	b2Vec2 vpA = vA + b2Cross(wA, m_rA);
	b2Vec2 vpB = vB + b2Cross(wB, m_rB);
	float Cdot = b2Dot(m_u, vpB - vpA);

	// In the rigid case bias and gamma are zero, leaving -m_mass * Cdot. With m_mass 0.5 and
	// anchors parting at 2, the impulse is -1 and pulls them together. For a spring, the gamma
	// term makes the joint yield as the accumulated impulse grows.
	float impulse = -m_mass * (Cdot + m_bias + m_gamma * m_impulse);
	m_impulse += impulse;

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

bool b2DistanceJoint::SolvePositionConstraints(const b2SolverData& data)
{
	// A soft joint never projects positions.
	if (m_frequencyHz > 0.0f)
		return true;

	b2Vec2 cA = data.positions[m_indexA].c;
	float aA = data.positions[m_indexA].a;
	b2Vec2 cB = data.positions[m_indexB].c;
	float aB = data.positions[m_indexB].a;

	b2Rot qA(aA), qB(aB);
	// Arms and axis are rebuilt from the current positions because every pass moves the bodies;
	// m_mass is still the one from InitVelocityConstraints.
	b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
	b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
	b2Vec2 u = cB + rB - cA - rA;

	float length = u.Normalize();
	float C = length - m_length;
	// Caps what one pass may correct, so a large error is removed over several passes instead of
	// in one jump.
	C = b2Clamp(C, -b2_maxLinearCorrection, b2_maxLinearCorrection);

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

	// C was measured before this pass moved the bodies, so a pass that removes a large error still
	// returns false.
	return b2Abs(C) < b2_linearSlop;
}

b2Vec2 b2DistanceJoint::GetAnchorA() const
{
	return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2DistanceJoint::GetAnchorB() const
{
	return m_bodyB->GetWorldPoint(m_localAnchorB);
}

void b2DistanceJoint::Dump()
{
	DumpHead("b2DistanceJointDef");
	DumpVec("localAnchorA", m_localAnchorA);
	DumpVec("localAnchorB", m_localAnchorB);
	DumpFloat("length", m_length);
	DumpFloat("frequencyHz", m_frequencyHz);
	DumpFloat("dampingRatio", m_dampingRatio);
	DumpTail();
}
