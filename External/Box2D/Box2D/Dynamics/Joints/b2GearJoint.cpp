// Gear joint solver.
#include "External/Box2D/Box2D/Dynamics/Joints/b2GearJoint.h"

#include "External/Box2D/Box2D/Dynamics/Joints/b2PrismaticJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RevoluteJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2TimeStep.h"

namespace
{
// Anchors, axis and reference angle of a coupled joint, and its current coordinate.
struct CoupledJoint
{
	// Both anchors are in the local coordinates of their own body.
	b2Vec2 localAnchorOnFixed;   // on the joint's body A (C or D)
	b2Vec2 localAnchorOnMoving;  // on the joint's body B (A or B)
	b2Vec2 localAxis;            // zero for a revolute joint
	float referenceAngle;
};

// Reads any joint that is not revolute as prismatic, so it depends on b2Joint::Create having
// turned other types away.
CoupledJoint Describe(b2Joint* joint)
{
	CoupledJoint c;
	if (joint->GetType() == e_revoluteJoint)
	{
		b2RevoluteJoint* revolute = static_cast<b2RevoluteJoint*>(joint);
		c.localAnchorOnFixed = revolute->GetLocalAnchorA();
		c.localAnchorOnMoving = revolute->GetLocalAnchorB();
		c.referenceAngle = revolute->GetReferenceAngle();
		c.localAxis.SetZero();
	}
	else
	{
		b2PrismaticJoint* prismatic = static_cast<b2PrismaticJoint*>(joint);
		c.localAnchorOnFixed = prismatic->GetLocalAnchorA();
		c.localAnchorOnMoving = prismatic->GetLocalAnchorB();
		c.referenceAngle = prismatic->GetReferenceAngle();
		c.localAxis = prismatic->GetLocalAxisA();
	}
	return c;
}
}

// Needs two non-null joints, each revolute or prismatic, as b2Joint::Create checks. The bodies set
// by the base constructor are replaced with the moving bodies of the coupled joints. The joint
// pointers are kept but not owned.
b2GearJoint::b2GearJoint(const b2GearJointDef* def) : b2Joint(def)
{
	m_joint1 = def->joint1;
	m_joint2 = def->joint2;
	m_typeA = m_joint1->GetType();
	m_typeB = m_joint2->GetType();

	float coordinateA, coordinateB;

	m_bodyC = m_joint1->GetBodyA();
	m_bodyA = m_joint1->GetBodyB();
	{
		b2Transform xfA = m_bodyA->m_xf;
		float aA = m_bodyA->m_sweep.a;
		b2Transform xfC = m_bodyC->m_xf;
		float aC = m_bodyC->m_sweep.a;
		CoupledJoint c = Describe(m_joint1);
		m_localAnchorC = c.localAnchorOnFixed;
		m_localAnchorA = c.localAnchorOnMoving;
		m_referenceAngleA = c.referenceAngle;
		m_localAxisC = c.localAxis;
		if (m_typeA == e_revoluteJoint)
		{
			// How far A has turned against C since the reference pose. With angles 1.5 and 0.3 and
			// a reference of 0.2, the coordinate is 1.0 radian.
			coordinateA = aA - aC - m_referenceAngleA;
		}
		else
		{
			b2Vec2 pC = m_localAnchorC;
			// Brings A's anchor into C's frame, where the axis is fixed, so the dot product below
			// gives the slide along the axis however C is turned.
			b2Vec2 pA = b2MulT(xfC.q, b2Mul(xfA.q, m_localAnchorA) + (xfA.p - xfC.p));
			coordinateA = b2Dot(pA - pC, m_localAxisC);
		}
	}

	m_bodyD = m_joint2->GetBodyA();
	m_bodyB = m_joint2->GetBodyB();
	{
		b2Transform xfB = m_bodyB->m_xf;
		float aB = m_bodyB->m_sweep.a;
		b2Transform xfD = m_bodyD->m_xf;
		float aD = m_bodyD->m_sweep.a;
		CoupledJoint c = Describe(m_joint2);
		m_localAnchorD = c.localAnchorOnFixed;
		m_localAnchorB = c.localAnchorOnMoving;
		m_referenceAngleB = c.referenceAngle;
		m_localAxisD = c.localAxis;
		if (m_typeB == e_revoluteJoint)
		{
			coordinateB = aB - aD - m_referenceAngleB;
		}
		else
		{
			b2Vec2 pD = m_localAnchorD;
			b2Vec2 pB = b2MulT(xfD.q, b2Mul(xfB.q, m_localAnchorB) + (xfB.p - xfD.p));
			coordinateB = b2Dot(pB - pD, m_localAxisD);
		}
	}

	m_ratio = def->ratio;
	// The starting pose sets the value to hold. With coordinates 1.0 and 0.5 and ratio 2 it is
	// 2.0; if B's coordinate rises to 0.75, A's must fall to 0.5.
	m_constant = coordinateA + m_ratio * coordinateB;
	m_impulse = 0.0f;

	m_indexA = m_indexB = m_indexC = m_indexD = 0;
	m_lcA.SetZero();
	m_lcB.SetZero();
	m_lcC.SetZero();
	m_lcD.SetZero();
	m_mA = m_mB = m_mC = m_mD = 0.0f;
	m_iA = m_iB = m_iC = m_iD = 0.0f;
	m_JvAC.SetZero();
	m_JvBD.SetZero();
	m_JwA = m_JwB = m_JwC = m_JwD = 0.0f;
	m_mass = 0.0f;
}

// Works out, for the current pose, how strongly each body's motion changes the combined
// coordinate, then the effective mass, and finally applies the stored impulse. It must run before
// the two solve methods, which use the indices, centres and masses cached here.
void b2GearJoint::InitVelocityConstraints(const b2SolverData& data)
{
	m_indexA = m_bodyA->m_islandIndex;
	m_indexB = m_bodyB->m_islandIndex;
	m_indexC = m_bodyC->m_islandIndex;
	m_indexD = m_bodyD->m_islandIndex;
	m_lcA = m_bodyA->m_sweep.localCenter;
	m_lcB = m_bodyB->m_sweep.localCenter;
	m_lcC = m_bodyC->m_sweep.localCenter;
	m_lcD = m_bodyD->m_sweep.localCenter;
	m_mA = m_bodyA->m_invMass;
	m_mB = m_bodyB->m_invMass;
	m_mC = m_bodyC->m_invMass;
	m_mD = m_bodyD->m_invMass;
	m_iA = m_bodyA->m_invI;
	m_iB = m_bodyB->m_invI;
	m_iC = m_bodyC->m_invI;
	m_iD = m_bodyD->m_invI;

	float aA = data.positions[m_indexA].a;
	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	float aB = data.positions[m_indexB].a;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;
	float aC = data.positions[m_indexC].a;
	b2Vec2 vC = data.velocities[m_indexC].v;
	float wC = data.velocities[m_indexC].w;
	float aD = data.positions[m_indexD].a;
	b2Vec2 vD = data.velocities[m_indexD].v;
	float wD = data.velocities[m_indexD].w;

	b2Rot qA(aA), qB(aB), qC(aC), qD(aD);

	m_mass = 0.0f;

	if (m_typeA == e_revoluteJoint)
	{
		// A revolute coordinate depends on angles alone, so there is no linear part and each
		// body's spin counts with weight 1.
		m_JvAC.SetZero();
		m_JwA = 1.0f;
		m_JwC = 1.0f;
		m_mass += m_iA + m_iC;
	}
	else
	{
		// The slide axis is attached to C, so C's rotation takes it to world space.
		b2Vec2 u = b2Mul(qC, m_localAxisC);
		b2Vec2 rC = b2Mul(qC, m_localAnchorC - m_lcC);
		b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_lcA);
		m_JvAC = u;
		// The cross product tells how fast a unit spin carries the anchor along the axis; it is
		// zero when the arm is parallel to the axis.
		m_JwC = b2Cross(rC, u);
		m_JwA = b2Cross(rA, u);
		m_mass += m_mC + m_mA + m_iC * m_JwC * m_JwC + m_iA * m_JwA * m_JwA;
	}

	if (m_typeB == e_revoluteJoint)
	{
		m_JvBD.SetZero();
		// The second coordinate enters the constraint multiplied by the ratio, so its weights
		// carry the ratio and its mass terms the ratio squared. Ratio 2 with inverse inertias 0.5
		// and 0.5 adds 4.
		m_JwB = m_ratio;
		m_JwD = m_ratio;
		m_mass += m_ratio * m_ratio * (m_iB + m_iD);
	}
	else
	{
		b2Vec2 u = b2Mul(qD, m_localAxisD);
		b2Vec2 rD = b2Mul(qD, m_localAnchorD - m_lcD);
		b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_lcB);
		m_JvBD = m_ratio * u;
		m_JwD = m_ratio * b2Cross(rD, u);
		m_JwB = m_ratio * b2Cross(rB, u);
		// Only the linear terms need the explicit square: m_JwD and m_JwB already contain the
		// ratio and are squared here.
		m_mass += m_ratio * m_ratio * (m_mD + m_mB) + m_iD * m_JwD * m_JwD + m_iB * m_JwB * m_JwB;
	}

	// Up to here m_mass summed inverse masses. It stays zero when no body can respond, which makes
	// every impulse zero instead of dividing by zero.
	m_mass = m_mass > 0.0f ? 1.0f / m_mass : 0.0f;

	if (data.step.warmStarting)
	{
		// A and B gain the impulse while C and D lose it, because each coordinate measures a
		// moving body against its reference body.
		vA += (m_mA * m_impulse) * m_JvAC;
		wA += m_iA * m_impulse * m_JwA;
		vB += (m_mB * m_impulse) * m_JvBD;
		wB += m_iB * m_impulse * m_JwB;
		vC -= (m_mC * m_impulse) * m_JvAC;
		wC -= m_iC * m_impulse * m_JwC;
		vD -= (m_mD * m_impulse) * m_JvBD;
		wD -= m_iD * m_impulse * m_JwD;
	}
	else
	{
		m_impulse = 0.0f;
	}

	data.velocities[m_indexA].v = vA;
	data.velocities[m_indexA].w = wA;
	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
	data.velocities[m_indexC].v = vC;
	data.velocities[m_indexC].w = wC;
	data.velocities[m_indexD].v = vD;
	data.velocities[m_indexD].w = wD;
}

void b2GearJoint::SolveVelocityConstraints(const b2SolverData& data)
{
	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;
	b2Vec2 vC = data.velocities[m_indexC].v;
	float wC = data.velocities[m_indexC].w;
	b2Vec2 vD = data.velocities[m_indexD].v;
	float wD = data.velocities[m_indexD].w;

	// Cdot is the rate at which the combined coordinate drifts. Take two revolute joints, ratio 2,
	// inverse inertia 1 for A and B and 0 for C and D, so m_mass is 1/5. With wA 3 and wB -1, Cdot
	// is 3 - 2 = 1 and the impulse -0.2. That gives wA 2.8 and wB -1.4, and the drift is 0.
	float Cdot = b2Dot(m_JvAC, vA - vC) + b2Dot(m_JvBD, vB - vD);
	Cdot += (m_JwA * wA - m_JwC * wC) + (m_JwB * wB - m_JwD * wD);

	float impulse = -m_mass * Cdot;
	m_impulse += impulse;

	vA += (m_mA * impulse) * m_JvAC;
	wA += m_iA * impulse * m_JwA;
	vB += (m_mB * impulse) * m_JvBD;
	wB += m_iB * impulse * m_JwB;
	vC -= (m_mC * impulse) * m_JvAC;
	wC -= m_iC * impulse * m_JwC;
	vD -= (m_mD * impulse) * m_JvBD;
	wD -= m_iD * impulse * m_JwD;

	data.velocities[m_indexA].v = vA;
	data.velocities[m_indexA].w = wA;
	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
	data.velocities[m_indexC].v = vC;
	data.velocities[m_indexC].w = wC;
	data.velocities[m_indexD].v = vD;
	data.velocities[m_indexD].w = wD;
}

// Repeats the setup of InitVelocityConstraints in local variables, since every pass moves the
// bodies and changes the axes and arms. The member versions used by the velocity solver stay as
// they were. Masses, indices and local centres still come from the cache.
bool b2GearJoint::SolvePositionConstraints(const b2SolverData& data)
{
	b2Vec2 cA = data.positions[m_indexA].c;
	float aA = data.positions[m_indexA].a;
	b2Vec2 cB = data.positions[m_indexB].c;
	float aB = data.positions[m_indexB].a;
	b2Vec2 cC = data.positions[m_indexC].c;
	float aC = data.positions[m_indexC].a;
	b2Vec2 cD = data.positions[m_indexD].c;
	float aD = data.positions[m_indexD].a;

	b2Rot qA(aA), qB(aB), qC(aC), qD(aD);

	float coordinateA, coordinateB;
	b2Vec2 JvAC, JvBD;
	float JwA, JwB, JwC, JwD;
	float mass = 0.0f;

	if (m_typeA == e_revoluteJoint)
	{
		JvAC.SetZero();
		JwA = 1.0f;
		JwC = 1.0f;
		mass += m_iA + m_iC;
		coordinateA = aA - aC - m_referenceAngleA;
	}
	else
	{
		b2Vec2 u = b2Mul(qC, m_localAxisC);
		b2Vec2 rC = b2Mul(qC, m_localAnchorC - m_lcC);
		b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_lcA);
		JvAC = u;
		JwC = b2Cross(rC, u);
		JwA = b2Cross(rA, u);
		mass += m_mC + m_mA + m_iC * JwC * JwC + m_iA * JwA * JwA;

		// The solver stores centres of mass, not body origins as used in the constructor, so both
		// anchors are measured from C's centre. The shift cancels in the difference, and the
		// coordinate matches the constructor's definition.
		b2Vec2 pC = m_localAnchorC - m_lcC;
		b2Vec2 pA = b2MulT(qC, rA + (cA - cC));
		coordinateA = b2Dot(pA - pC, m_localAxisC);
	}

	if (m_typeB == e_revoluteJoint)
	{
		JvBD.SetZero();
		JwB = m_ratio;
		JwD = m_ratio;
		mass += m_ratio * m_ratio * (m_iB + m_iD);
		coordinateB = aB - aD - m_referenceAngleB;
	}
	else
	{
		b2Vec2 u = b2Mul(qD, m_localAxisD);
		b2Vec2 rD = b2Mul(qD, m_localAnchorD - m_lcD);
		b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_lcB);
		JvBD = m_ratio * u;
		JwD = m_ratio * b2Cross(rD, u);
		JwB = m_ratio * b2Cross(rB, u);
		mass += m_ratio * m_ratio * (m_mD + m_mB) + m_iD * JwD * JwD + m_iB * JwB * JwB;

		b2Vec2 pD = m_localAnchorD - m_lcD;
		b2Vec2 pB = b2MulT(qD, rB + (cB - cD));
		coordinateB = b2Dot(pB - pD, m_localAxisD);
	}

	// The error against the starting pose: coordinates 1.2 and 0.5 with ratio 2 and constant 2.0
	// give 0.2.
	float C = (coordinateA + m_ratio * coordinateB) - m_constant;
	// Unlike m_mass, the local mass is still the inverse sum, so the error is divided by it: 0.2
	// with a sum of 5 gives -0.04.
	float impulse = mass > 0.0f ? -C / mass : 0.0f;

	cA += m_mA * impulse * JvAC;
	aA += m_iA * impulse * JwA;
	cB += m_mB * impulse * JvBD;
	aB += m_iB * impulse * JwB;
	cC -= m_mC * impulse * JvAC;
	aC -= m_iC * impulse * JwC;
	cD -= m_mD * impulse * JvBD;
	aD -= m_iD * impulse * JwD;

	data.positions[m_indexA].c = cA;
	data.positions[m_indexA].a = aA;
	data.positions[m_indexB].c = cB;
	data.positions[m_indexB].a = aB;
	data.positions[m_indexC].c = cC;
	data.positions[m_indexC].a = aC;
	data.positions[m_indexD].c = cD;
	data.positions[m_indexD].a = aD;

	// The coupled joints' own tolerances decide when the island is solved.
	return true;
}

// Both anchor getters report points on the moving bodies A and B, not on the reference bodies C
// and D.
b2Vec2 b2GearJoint::GetAnchorA() const
{
	return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2GearJoint::GetAnchorB() const
{
	return m_bodyB->GetWorldPoint(m_localAnchorB);
}

void b2GearJoint::Dump()
{
	DumpHead("b2GearJointDef");
	// Coupled joints are printed by index, so in the replayed code they must be created before
	// this gear.
	b2Log("  jd.joint1 = joints[%d];\n", m_joint1->m_index);
	b2Log("  jd.joint2 = joints[%d];\n", m_joint2->m_index);
	DumpFloat("ratio", m_ratio);
	DumpTail();
}
