// Revolute joint solver: point constraint, angle limit and motor.
#include "External/Box2D/Box2D/Dynamics/Joints/b2RevoluteJoint.h"

#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2TimeStep.h"

// Holds two bodies together at one point while leaving them free to turn, with an optional angle
// range and motor. Each step begins in InitVelocityConstraints, which caches the mass matrix,
// picks the limit state and applies the stored impulses. The velocity solver runs the motor first
// and then the point, together with the limit when one is active. The position solver corrects the
// angle before the point and relies on the limit state and motor mass chosen at the start. Setters
// wake the bodies so that changed settings take effect.
void b2RevoluteJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor)
{
	bodyA = bA;
	bodyB = bB;
	localAnchorA = bodyA->GetLocalPoint(anchor);
	localAnchorB = bodyB->GetLocalPoint(anchor);
	referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
}

b2RevoluteJoint::b2RevoluteJoint(const b2RevoluteJointDef* def) : b2Joint(def)
{
	m_localAnchorA = def->localAnchorA;
	m_localAnchorB = def->localAnchorB;
	m_referenceAngle = def->referenceAngle;

	m_impulse.SetZero();
	m_motorImpulse = 0.0f;

	// The range is copied as given, so the caller must supply a lower angle no greater than the
	// upper one.
	m_lowerAngle = def->lowerAngle;
	m_upperAngle = def->upperAngle;
	m_maxMotorTorque = def->maxMotorTorque;
	m_motorSpeed = def->motorSpeed;
	m_enableLimit = def->enableLimit;
	m_enableMotor = def->enableMotor;
	m_limitState = e_inactiveLimit;

	// Placeholders for the per-step cache; InitVelocityConstraints overwrites them before the
	// solvers read them.
	m_indexA = m_indexB = 0;
	m_rA.SetZero();
	m_rB.SetZero();
	m_localCenterA.SetZero();
	m_localCenterB.SetZero();
	m_invMassA = m_invMassB = m_invIA = m_invIB = 0.0f;
	m_mass.SetZero();
	m_motorMass = 0.0f;
}

void b2RevoluteJoint::InitVelocityConstraints(const b2SolverData& data)
{
	m_indexA = m_bodyA->m_islandIndex;
	m_indexB = m_bodyB->m_islandIndex;
	m_localCenterA = m_bodyA->m_sweep.localCenter;
	m_localCenterB = m_bodyB->m_sweep.localCenter;
	m_invMassA = m_bodyA->m_invMass;
	m_invMassB = m_bodyB->m_invMass;
	m_invIA = m_bodyA->m_invI;
	m_invIB = m_bodyB->m_invI;

	float aA = data.positions[m_indexA].a;
	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	float aB = data.positions[m_indexB].a;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	b2Rot qA(aA), qB(aB);
	m_rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
	m_rB = b2Mul(qB, m_localAnchorB - m_localCenterB);

	float mA = m_invMassA, mB = m_invMassB;
	float iA = m_invIA, iB = m_invIB;
	// With no inverse inertia on either side the relative angle cannot change. The angular row of
	// the matrix would then be all zeros and unsolvable, so motor and limit are skipped.
	bool fixedRotation = (iA + iB == 0.0f);

	// Symmetric matrix linking impulses to velocity change: x and y are the anchor point, z the
	// relative angle. With inverse masses 1, inverse inertias 0.5, m_rA (1, 0) and m_rB (-1, 0),
	// the diagonal is 2, 3, 1 and the other entries are zero.
	m_mass.ex.x = mA + mB + m_rA.y * m_rA.y * iA + m_rB.y * m_rB.y * iB;
	m_mass.ey.x = -m_rA.y * m_rA.x * iA - m_rB.y * m_rB.x * iB;
	m_mass.ez.x = -m_rA.y * iA - m_rB.y * iB;
	m_mass.ex.y = m_mass.ey.x;
	m_mass.ey.y = mA + mB + m_rA.x * m_rA.x * iA + m_rB.x * m_rB.x * iB;
	m_mass.ez.y = m_rA.x * iA + m_rB.x * iB;
	m_mass.ex.z = m_mass.ez.x;
	m_mass.ey.z = m_mass.ez.y;
	m_mass.ez.z = iA + iB;

	// Inverse of the angular term alone, used by the motor and by the limit correction in the
	// position solver. It stays zero when nothing can rotate.
	m_motorMass = iA + iB;
	if (m_motorMass > 0.0f)
		m_motorMass = 1.0f / m_motorMass;

	// Drops the stored motor impulse so that warm starting does not replay a motor that is no
	// longer active.
	if (!m_enableMotor || fixedRotation)
		m_motorImpulse = 0.0f;

	if (m_enableLimit && !fixedRotation)
	{
		float jointAngle = aB - aA - m_referenceAngle;
		// A range narrower than twice the slop is treated as a locked angle. The stored limit
		// impulse is kept here, because a lock may push either way.
		if (b2Abs(m_upperAngle - m_lowerAngle) < 2.0f * b2_angularSlop)
		{
			m_limitState = e_equalLimits;
		}
		else if (jointAngle <= m_lowerAngle)
		{
			// On first contact with this end, an impulse stored for another state could have the
			// wrong sign, so it is discarded. While the joint rests on the same end it is kept for
			// warm starting.
			if (m_limitState != e_atLowerLimit)
				m_impulse.z = 0.0f;
			m_limitState = e_atLowerLimit;
		}
		else if (jointAngle >= m_upperAngle)
		{
			if (m_limitState != e_atUpperLimit)
				m_impulse.z = 0.0f;
			m_limitState = e_atUpperLimit;
		}
		else
		{
			m_limitState = e_inactiveLimit;
			m_impulse.z = 0.0f;
		}
	}
	else
	{
		// m_impulse.z needs no reset for a limit that was switched off, since EnableLimit has
		// already cleared it.
		m_limitState = e_inactiveLimit;
	}

	if (data.step.warmStarting)
	{
		// Keeps the implied force steady when the step length changes: if the step doubles,
		// dtRatio is 2 and an impulse of 0.5 becomes 1.0.
		m_impulse *= data.step.dtRatio;
		m_motorImpulse *= data.step.dtRatio;
		b2Vec2 P(m_impulse.x, m_impulse.y);
		// Body A takes the opposite of what B receives, which conserves momentum; every impulse in
		// this solver follows that sign.
		vA -= mA * P;
		wA -= iA * (b2Cross(m_rA, P) + m_motorImpulse + m_impulse.z);
		vB += mB * P;
		wB += iB * (b2Cross(m_rB, P) + m_motorImpulse + m_impulse.z);
	}
	else
	{
		m_impulse.SetZero();
		m_motorImpulse = 0.0f;
	}

	data.velocities[m_indexA].v = vA;
	data.velocities[m_indexA].w = wA;
	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
}

void b2RevoluteJoint::SolveVelocityConstraints(const b2SolverData& data)
{
	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	float mA = m_invMassA, mB = m_invMassB;
	float iA = m_invIA, iB = m_invIB;
	bool fixedRotation = (iA + iB == 0.0f);

	// The motor goes first so that the point and limit constraints, solved after it, have the last
	// word. With equal limits there is no free angle left to drive.
	if (m_enableMotor && m_limitState != e_equalLimits && !fixedRotation)
	{
		float Cdot = wB - wA - m_motorSpeed;
		float impulse = -m_motorMass * Cdot;
		float oldImpulse = m_motorImpulse;
		float maxImpulse = data.step.dt * m_maxMotorTorque;
		// The running total is clamped, not the single increment, so that later passes can take
		// back an excess. With torque 10 and dt 0.1 the bound is 1; a total of 0.8 plus 0.5
		// becomes 1.0, and only 0.2 is applied.
		m_motorImpulse = b2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
		impulse = m_motorImpulse - oldImpulse;
		wA -= iA * impulse;
		wB += iB * impulse;
	}

	if (m_enableLimit && m_limitState != e_inactiveLimit && !fixedRotation)
	{
		b2Vec2 Cdot1 = vB + b2Cross(wB, m_rB) - vA - b2Cross(wA, m_rA);
		float Cdot2 = wB - wA;
		b2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

		// Point and angle are solved as one system, because an impulse at the anchor also turns
		// the bodies.
		b2Vec3 impulse = -m_mass.Solve33(Cdot);

		if (m_limitState == e_equalLimits)
		{
			m_impulse += impulse;
		}
		else if (m_limitState == e_atLowerLimit || m_limitState == e_atUpperLimit)
		{
			float newImpulse = m_impulse.z + impulse.z;
			// A limit can only push back into the range: the total must be non-negative at the
			// lower end and non-positive at the upper end.
			bool clamps = m_limitState == e_atLowerLimit ? newImpulse < 0.0f : newImpulse > 0.0f;
			if (clamps)
			{
				// The limit lets go, so its whole total is removed and the point is solved again
				// on its own. Taking away m_impulse.z changes the anchor velocity by -m_impulse.z
				// times the ez column, and the added term makes up for that. A stored 0.3 thus
				// gives an applied impulse.z of -0.3.
				b2Vec2 rhs = -Cdot1 + m_impulse.z * b2Vec2(m_mass.ez.x, m_mass.ez.y);
				b2Vec2 reduced = m_mass.Solve22(rhs);
				impulse.x = reduced.x;
				impulse.y = reduced.y;
				impulse.z = -m_impulse.z;
				m_impulse.x += reduced.x;
				m_impulse.y += reduced.y;
				m_impulse.z = 0.0f;
			}
			else
			{
				m_impulse += impulse;
			}
		}

		b2Vec2 P(impulse.x, impulse.y);
		vA -= mA * P;
		wA -= iA * (b2Cross(m_rA, P) + impulse.z);
		vB += mB * P;
		wB += iB * (b2Cross(m_rB, P) + impulse.z);
	}
	else
	{
		b2Vec2 Cdot = vB + b2Cross(wB, m_rB) - vA - b2Cross(wA, m_rA);
		// Uses only the upper left 2x2 block, leaving the angle free.
		b2Vec2 impulse = m_mass.Solve22(-Cdot);
		m_impulse.x += impulse.x;
		m_impulse.y += impulse.y;
		vA -= mA * impulse;
		wA -= iA * b2Cross(m_rA, impulse);
		vB += mB * impulse;
		wB += iB * b2Cross(m_rB, impulse);
	}

	data.velocities[m_indexA].v = vA;
	data.velocities[m_indexA].w = wA;
	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
}

bool b2RevoluteJoint::SolvePositionConstraints(const b2SolverData& data)
{
	b2Vec2 cA = data.positions[m_indexA].c;
	float aA = data.positions[m_indexA].a;
	b2Vec2 cB = data.positions[m_indexB].c;
	float aB = data.positions[m_indexB].a;

	float angularError = 0.0f;
	float positionError = 0.0f;
	bool fixedRotation = (m_invIA + m_invIB == 0.0f);

	// Angle limit.
	if (m_enableLimit && m_limitState != e_inactiveLimit && !fixedRotation)
	{
		// The limit state is the one chosen in InitVelocityConstraints; it is not re-evaluated as
		// the angle moves.
		float angle = aB - aA - m_referenceAngle;
		float limitImpulse = 0.0f;

		if (m_limitState == e_equalLimits)
		{
			float C = b2Clamp(angle - m_lowerAngle, -b2_maxAngularCorrection, b2_maxAngularCorrection);
			limitImpulse = -m_motorMass * C;
			angularError = b2Abs(C);
		}
		else if (m_limitState == e_atLowerLimit)
		{
			float C = angle - m_lowerAngle;
			// Positive only when the angle is below the range; a negative value passes the final
			// tolerance test.
			angularError = -C;
			// A violation is corrected only down to the slop, which keeps the joint touching its
			// limit instead of flickering on and off. The clamp bounds the turn per pass and
			// forbids pulling towards the limit.
			C = b2Clamp(C + b2_angularSlop, -b2_maxAngularCorrection, 0.0f);
			limitImpulse = -m_motorMass * C;
		}
		else if (m_limitState == e_atUpperLimit)
		{
			float C = angle - m_upperAngle;
			angularError = C;
			C = b2Clamp(C - b2_angularSlop, 0.0f, b2_maxAngularCorrection);
			limitImpulse = -m_motorMass * C;
		}

		aA -= m_invIA * limitImpulse;
		aB += m_invIB * limitImpulse;
	}

	// Point-to-point.
	{
		// Rotations are taken after the limit correction, so the point is solved with the angles
		// just changed.
		b2Rot qA(aA), qB(aB);
		b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
		b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);

		b2Vec2 C = cB + rB - cA - rA;
		positionError = C.Length();

		float mA = m_invMassA, mB = m_invMassB;
		float iA = m_invIA, iB = m_invIB;

		// Built from the fresh arms, since m_mass still describes the pose at the start of the
		// step.
		b2Mat22 K;
		K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
		K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
		K.ey.x = K.ex.y;
		K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;

		b2Vec2 impulse = -K.Solve(C);

		cA -= mA * impulse;
		aA -= iA * b2Cross(rA, impulse);
		cB += mB * impulse;
		aB += iB * b2Cross(rB, impulse);
	}

	data.positions[m_indexA].c = cA;
	data.positions[m_indexA].a = aA;
	data.positions[m_indexB].c = cB;
	data.positions[m_indexB].a = aB;

	// Both errors were measured before their corrections, so a pass that repairs a large error
	// still asks for another.
	return positionError <= b2_linearSlop && angularError <= b2_angularSlop;
}

b2Vec2 b2RevoluteJoint::GetAnchorA() const
{
	return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2RevoluteJoint::GetAnchorB() const
{
	return m_bodyB->GetWorldPoint(m_localAnchorB);
}

float b2RevoluteJoint::GetJointAngle() const
{
	// Reads the body sweeps, not the solver arrays, and is zero when the relative angle equals the
	// reference angle.
	return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_referenceAngle;
}

float b2RevoluteJoint::GetJointSpeed() const
{
	return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity;
}

void b2RevoluteJoint::EnableMotor(bool flag)
{
	// A sleeping pair is not simulated, so both bodies are woken for the new setting to act.
	m_bodyA->SetAwake(true);
	m_bodyB->SetAwake(true);
	m_enableMotor = flag;
}

void b2RevoluteJoint::SetMotorSpeed(float speed)
{
	m_bodyA->SetAwake(true);
	m_bodyB->SetAwake(true);
	m_motorSpeed = speed;
}

void b2RevoluteJoint::SetMaxMotorTorque(float torque)
{
	m_bodyA->SetAwake(true);
	m_bodyB->SetAwake(true);
	m_maxMotorTorque = torque;
}

void b2RevoluteJoint::EnableLimit(bool flag)
{
	// An unchanged flag neither wakes the bodies nor loses the stored impulse, so repeated calls
	// are cheap.
	if (flag != m_enableLimit)
	{
		m_bodyA->SetAwake(true);
		m_bodyB->SetAwake(true);
		m_enableLimit = flag;
		m_impulse.z = 0.0f;
	}
}

void b2RevoluteJoint::SetLimits(float lower, float upper)
{
	if (lower != m_lowerAngle || upper != m_upperAngle)
	{
		m_bodyA->SetAwake(true);
		m_bodyB->SetAwake(true);
		// The stored impulse was built against the old range and would give a wrong first guess
		// for the new one.
		m_impulse.z = 0.0f;
		m_lowerAngle = lower;
		m_upperAngle = upper;
	}
}

void b2RevoluteJoint::Dump()
{
	// Writes the settings under the definition's field names; accumulated impulses and cached
	// solver values are left out.
	DumpHead("b2RevoluteJointDef");
	DumpVec("localAnchorA", m_localAnchorA);
	DumpVec("localAnchorB", m_localAnchorB);
	DumpFloat("referenceAngle", m_referenceAngle);
	DumpBool("enableLimit", m_enableLimit);
	DumpFloat("lowerAngle", m_lowerAngle);
	DumpFloat("upperAngle", m_upperAngle);
	DumpBool("enableMotor", m_enableMotor);
	DumpFloat("motorSpeed", m_motorSpeed);
	DumpFloat("maxMotorTorque", m_maxMotorTorque);
	DumpTail();
}
