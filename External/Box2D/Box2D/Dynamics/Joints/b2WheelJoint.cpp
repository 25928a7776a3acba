// Wheel joint solver: spring along the axis, motor, and point on the line.
#include "External/Box2D/Box2D/Dynamics/Joints/b2WheelJoint.h"

#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2TimeStep.h"

// Turns a world-space anchor and axis into joint data and solves the joint in three rows: a spring
// along the axis, a motor on relative rotation, and a constraint that holds B's anchor on the line
// through A's anchor. InitVelocityConstraints has to run first in a step, because it caches the
// indices, masses, axes and lever arms that both solve methods read. SolveVelocityConstraints then
// adds to the stored impulses, and these carry over to warm start the next step.
// SolvePositionConstraints removes the remaining drift off the line straight from the positions.
// Velocities and positions are read from the solver's arrays and written back there, not to the
// bodies.
void b2WheelJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor, const b2Vec2& axis)
{
	bodyA = bA;
	bodyB = bB;
	localAnchorA = bodyA->GetLocalPoint(anchor);
	localAnchorB = bodyB->GetLocalPoint(anchor);
	localAxisA = bodyA->GetLocalVector(axis);
}

b2WheelJoint::b2WheelJoint(const b2WheelJointDef* def) : b2Joint(def)
{
	m_localAnchorA = def->localAnchorA;
	m_localAnchorB = def->localAnchorB;
	// The axis is stored as given, without normalising, so the definition needs a unit vector for
	// translations and spring lengths to come out in world units.
	m_localXAxisA = def->localAxisA;
	// Crossing 1 with a vector turns it a quarter turn counterclockwise: axis (1, 0) gives (0, 1),
	// the direction in which the anchors may not separate.
	m_localYAxisA = b2Cross(1.0f, m_localXAxisA);

	// The impulses must start at zero, since the first warm start would otherwise apply leftover
	// values.
	m_mass = 0.0f;
	m_impulse = 0.0f;
	m_motorMass = 0.0f;
	m_motorImpulse = 0.0f;
	m_springMass = 0.0f;
	m_springImpulse = 0.0f;

	m_maxMotorTorque = def->maxMotorTorque;
	m_motorSpeed = def->motorSpeed;
	m_enableMotor = def->enableMotor;

	m_frequencyHz = def->frequencyHz;
	m_dampingRatio = def->dampingRatio;

	m_bias = 0.0f;
	m_gamma = 0.0f;

	m_ax.SetZero();
	m_ay.SetZero();
	m_sAx = m_sBx = m_sAy = m_sBy = 0.0f;
	m_indexA = m_indexB = 0;
	m_localCenterA.SetZero();
	m_localCenterB.SetZero();
	m_invMassA = m_invMassB = m_invIA = m_invIB = 0.0f;
}

void b2WheelJoint::InitVelocityConstraints(const b2SolverData& data)
{
	// Island indices address the solver's arrays for the current solve, so they are fetched again
	// here rather than kept from an earlier step.
	m_indexA = m_bodyA->m_islandIndex;
	m_indexB = m_bodyB->m_islandIndex;
	m_localCenterA = m_bodyA->m_sweep.localCenter;
	m_localCenterB = m_bodyB->m_sweep.localCenter;
	m_invMassA = m_bodyA->m_invMass;
	m_invMassB = m_bodyB->m_invMass;
	m_invIA = m_bodyA->m_invI;
	m_invIB = m_bodyB->m_invI;

	float mA = m_invMassA, mB = m_invMassB;
	float iA = m_invIA, iB = m_invIB;

	b2Vec2 cA = data.positions[m_indexA].c;
	float aA = data.positions[m_indexA].a;
	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	b2Vec2 cB = data.positions[m_indexB].c;
	float aB = data.positions[m_indexB].a;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	b2Rot qA(aA), qB(aB);
	// Anchors are stored relative to the body origin, but the solver moves centres of mass, so the
	// local centre is subtracted before rotating.
	b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
	b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
	// Runs from anchor A to anchor B in world space; its component along the axis is the spring's
	// stretch, and the one across it is the error.
	b2Vec2 d = cB + rB - cA - rA;

	// Point on line.
	{
		m_ay = b2Mul(qA, m_localYAxisA);
		// A's lever arm reaches to B's anchor (d + rA), not to its own, because the axis turns
		// with A and the force acts where B's anchor sits on the line.
		m_sAy = b2Cross(d + rA, m_ay);
		m_sBy = b2Cross(rB, m_ay);
		m_mass = mA + mB + iA * m_sAy * m_sAy + iB * m_sBy * m_sBy;
		// Stays zero when neither body can move, which makes the row apply no impulse instead of
		// dividing by zero.
		if (m_mass > 0.0f)
			m_mass = 1.0f / m_mass;
	}

	// Spring along the axis.
	m_springMass = 0.0f;
	m_bias = 0.0f;
	m_gamma = 0.0f;
	// A frequency of zero or less switches the spring off: its mass stays zero, and the axis along
	// the spring isn't refreshed.
	if (m_frequencyHz > 0.0f)
	{
		m_ax = b2Mul(qA, m_localXAxisA);
		m_sAx = b2Cross(d + rA, m_ax);
		m_sBx = b2Cross(rB, m_ax);

		float invMass = mA + mB + iA * m_sAx * m_sAx + iB * m_sBx * m_sBx;
		if (invMass > 0.0f)
		{
			m_springMass = 1.0f / invMass;
			float C = b2Dot(d, m_ax);
			// Converts hertz to radians per second; damping and stiffness are then scaled by the
			// effective mass, so the same frequency and ratio behave alike for light and heavy
			// bodies.
			float omega = 2.0f * b2_pi * m_frequencyHz;
			float damp = 2.0f * m_springMass * m_dampingRatio * omega;
			float k = m_springMass * omega * omega;
			float h = data.step.dt;
			// Soft constraint terms. With invMass 1, 2 Hz, ratio 0.7 and a step of 1/60, omega is
			// about 12.57, damp 17.6 and k 157.9, so gamma is 1 / 0.337, about 2.97. A stretch of
			// 0.1 then gives a bias of about 0.78, and the spring mass becomes 1 / 3.97, about
			// 0.25.
			m_gamma = h * (damp + h * k);
			if (m_gamma > 0.0f)
				m_gamma = 1.0f / m_gamma;
			m_bias = C * h * k * m_gamma;
			m_springMass = invMass + m_gamma;
			if (m_springMass > 0.0f)
				m_springMass = 1.0f / m_springMass;
		}
	}
	else
	{
		// Without this, warm starting would keep pushing with the impulse of a spring that is now
		// off.
		m_springImpulse = 0.0f;
	}

	// Rotational motor.
	if (m_enableMotor)
	{
		m_motorMass = iA + iB;
		if (m_motorMass > 0.0f)
			m_motorMass = 1.0f / m_motorMass;
	}
	else
	{
		m_motorMass = 0.0f;
		m_motorImpulse = 0.0f;
	}

	if (data.step.warmStarting)
	{
		// Impulses are force times time, so they are scaled by the ratio of the new step to the
		// last: half the step length, half the impulse.
		m_impulse *= data.step.dtRatio;
		m_springImpulse *= data.step.dtRatio;
		m_motorImpulse *= data.step.dtRatio;

		b2Vec2 P = m_impulse * m_ay + m_springImpulse * m_ax;
		float LA = m_impulse * m_sAy + m_springImpulse * m_sAx + m_motorImpulse;
		float LB = m_impulse * m_sBy + m_springImpulse * m_sBx + m_motorImpulse;

		// A receives the opposite of what B receives, so the joint adds no net linear momentum.
		vA -= m_invMassA * P;
		wA -= m_invIA * LA;
		vB += m_invMassB * P;
		wB += m_invIB * LB;
	}
	else
	{
		m_impulse = 0.0f;
		m_springImpulse = 0.0f;
		m_motorImpulse = 0.0f;
	}

	data.velocities[m_indexA].v = vA;
	data.velocities[m_indexA].w = wA;
	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
}

void b2WheelJoint::SolveVelocityConstraints(const b2SolverData& data)
{
	float mA = m_invMassA, mB = m_invMassB;
	float iA = m_invIA, iB = m_invIB;

	b2Vec2 vA = data.velocities[m_indexA].v;
	float wA = data.velocities[m_indexA].w;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	// Spring.
	{
		float Cdot = b2Dot(m_ax, vB - vA) + m_sBx * wB - m_sAx * wA;
		// The gamma term feeds the accumulated impulse back in, which lets the row yield like a
		// spring instead of stopping the motion outright.
		float impulse = -m_springMass * (Cdot + m_bias + m_gamma * m_springImpulse);
		m_springImpulse += impulse;

		b2Vec2 P = impulse * m_ax;
		float LA = impulse * m_sAx;
		float LB = impulse * m_sBx;
		vA -= mA * P;
		wA -= iA * LA;
		vB += mB * P;
		wB += iB * LB;
	}

	// Motor; a zero motor mass makes it inert.
	{
		float Cdot = wB - wA - m_motorSpeed;
		float impulse = -m_motorMass * Cdot;
		float oldImpulse = m_motorImpulse;
		float maxImpulse = data.step.dt * m_maxMotorTorque;
		// The total is clamped, not the single increment, so repeated iterations can't exceed the
		// torque limit. With a limit of 0.1, a total of 0.08 and a new impulse of 0.05, the total
		// becomes 0.1 and only 0.02 is applied.
		m_motorImpulse = b2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
		impulse = m_motorImpulse - oldImpulse;
		wA -= iA * impulse;
		wB += iB * impulse;
	}

	// Point on line.
	{
		// Solved last, so that a pass ends with the velocity across the line cancelled, whatever
		// the spring and motor did before. There is no clamp, since the line holds in both
		// directions.
		float Cdot = b2Dot(m_ay, vB - vA) + m_sBy * wB - m_sAy * wA;
		float impulse = -m_mass * Cdot;
		m_impulse += impulse;

		b2Vec2 P = impulse * m_ay;
		float LA = impulse * m_sAy;
		float LB = impulse * m_sBy;
		vA -= mA * P;
		wA -= iA * LA;
		vB += mB * P;
		wB += iB * LB;
	}

	data.velocities[m_indexA].v = vA;
	data.velocities[m_indexA].w = wA;
	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
}

// Recomputes the arms from the current positions, as earlier iterations may have moved the bodies.
// Only the error across the line is corrected; the spring and the motor act through velocity
// alone.
bool b2WheelJoint::SolvePositionConstraints(const b2SolverData& data)
{
	b2Vec2 cA = data.positions[m_indexA].c;
	float aA = data.positions[m_indexA].a;
	b2Vec2 cB = data.positions[m_indexB].c;
	float aB = data.positions[m_indexB].a;

	b2Rot qA(aA), qB(aB);
	b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
	b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
	b2Vec2 d = (cB - cA) + rB - rA;

	b2Vec2 ay = b2Mul(qA, m_localYAxisA);
	float sAy = b2Cross(d + rA, ay);
	float sBy = b2Cross(rB, ay);

	float C = b2Dot(d, ay);
	float k = m_invMassA + m_invMassB + m_invIA * sAy * sAy + m_invIB * sBy * sBy;
	// With two inverse masses of 1, no lever arms and C = 0.1, k is 2 and the impulse is -0.05: A
	// moves 0.05 up the normal, B 0.05 down, and the gap closes.
	float impulse = k != 0.0f ? -C / k : 0.0f;

	b2Vec2 P = impulse * ay;
	float LA = impulse * sAy;
	float LB = impulse * sBy;

	cA -= m_invMassA * P;
	aA -= m_invIA * LA;
	cB += m_invMassB * P;
	aB += m_invIB * LB;

	data.positions[m_indexA].c = cA;
	data.positions[m_indexA].a = aA;
	data.positions[m_indexB].c = cB;
	data.positions[m_indexB].a = aB;

	// Tests the error measured before this correction, so a pass that has just fixed a large error
	// still returns false.
	return b2Abs(C) <= b2_linearSlop;
}

b2Vec2 b2WheelJoint::GetAnchorA() const
{
	return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2WheelJoint::GetAnchorB() const
{
	return m_bodyB->GetWorldPoint(m_localAnchorB);
}

// Signed distance between the anchors along A's axis, taken from the body transforms; negative
// when B's anchor lies behind A's.
float b2WheelJoint::GetJointTranslation() const
{
	b2Vec2 pA = m_bodyA->GetWorldPoint(m_localAnchorA);
	b2Vec2 pB = m_bodyB->GetWorldPoint(m_localAnchorB);
	b2Vec2 axis = m_bodyA->GetWorldVector(m_localXAxisA);
	return b2Dot(pB - pA, axis);
}

// This is the relative angular velocity that the motor drives, not the rate at which the
// translation changes.
float b2WheelJoint::GetJointSpeed() const
{
	return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity;
}

// Wakes both bodies first, because a sleeping pair isn't solved and the change would have no
// effect until something else woke it.
void b2WheelJoint::EnableMotor(bool flag)
{
	m_bodyA->SetAwake(true);
	m_bodyB->SetAwake(true);
	m_enableMotor = flag;
}

void b2WheelJoint::SetMotorSpeed(float speed)
{
	m_bodyA->SetAwake(true);
	m_bodyB->SetAwake(true);
	m_motorSpeed = speed;
}

void b2WheelJoint::SetMaxMotorTorque(float torque)
{
	m_bodyA->SetAwake(true);
	m_bodyB->SetAwake(true);
	m_maxMotorTorque = torque;
}

// Writes the settings under the field names of b2WheelJointDef, with anchors and axis in local
// coordinates; accumulated impulses aren't included.
void b2WheelJoint::Dump()
{
	DumpHead("b2WheelJointDef");
	DumpVec("localAnchorA", m_localAnchorA);
	DumpVec("localAnchorB", m_localAnchorB);
	DumpVec("localAxisA", m_localXAxisA);
	DumpBool("enableMotor", m_enableMotor);
	DumpFloat("motorSpeed", m_motorSpeed);
	DumpFloat("maxMotorTorque", m_maxMotorTorque);
	DumpFloat("frequencyHz", m_frequencyHz);
	DumpFloat("dampingRatio", m_dampingRatio);
	DumpTail();
}
