// Wheel joint: a point on a line, a spring along the line and a rotational motor.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

// Holds the settings of a wheel joint and the joint's own state, which the solver refreshes step
// by step. The definition starts with a usable spring and the motor off, and Initialize fills in
// its bodies and local geometry from world coordinates. The joint copies these values on
// construction, after which the setters change the motor and spring while the anchors and axis
// have no setter. Reaction queries are derived from the impulses of the latest solve.
struct b2WheelJointDef : public b2JointDef
{
	b2WheelJointDef()
	{
		type = e_wheelJoint;
		localAnchorA.SetZero();
		localAnchorB.SetZero();
		// Unit x axis of body A, replaced when Initialize is called.
		localAxisA.Set(1.0f, 0.0f);
		enableMotor = false;
		maxMotorTorque = 0.0f;
		motorSpeed = 0.0f;
		// In hertz; zero turns the spring off and leaves B's anchor free to slide along the line.
		frequencyHz = 2.0f;
		// A ratio of 1 is critical damping, so 0.7 lets the spring overshoot slightly before it
		// settles.
		dampingRatio = 0.7f;
	}

	// Anchor and axis in world coordinates.
	void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor, const b2Vec2& axis);

	b2Vec2 localAnchorA;
	b2Vec2 localAnchorB;
	b2Vec2 localAxisA;
	bool enableMotor;
	float maxMotorTorque;
	float motorSpeed;
	float frequencyHz;
	float dampingRatio;
};

// Axis vectors and lever arms are cached per step, so the reaction getters describe the last solve
// rather than the bodies' present poses.
class b2WheelJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override;
	b2Vec2 GetAnchorB() const override;
	b2Vec2 GetReactionForce(float inv_dt) const override
	{
		// Dividing an impulse by the step gives a force: an impulse of 0.5 at inv_dt 60 is a force
		// of 30.
		return inv_dt * (m_impulse * m_ay + m_springImpulse * m_ax);
	}
	// Only the motor adds pure torque; the line and spring rows act as forces at the anchor.
	float GetReactionTorque(float inv_dt) const override { return inv_dt * m_motorImpulse; }
	const b2Vec2& GetLocalAnchorA() const { return m_localAnchorA; }
	const b2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
	const b2Vec2& GetLocalAxisA() const { return m_localXAxisA; }
	float GetJointTranslation() const;
	float GetJointSpeed() const;
	bool IsMotorEnabled() const { return m_enableMotor; }
	void EnableMotor(bool flag);
	void SetMotorSpeed(float speed);
	float GetMotorSpeed() const { return m_motorSpeed; }
	void SetMaxMotorTorque(float torque);
	float GetMaxMotorTorque() const { return m_maxMotorTorque; }
	float GetMotorTorque(float inv_dt) const { return inv_dt * m_motorImpulse; }
	// Read at the next InitVelocityConstraints; unlike the motor setters, this one doesn't wake
	// the bodies.
	void SetSpringFrequencyHz(float hz) { m_frequencyHz = hz; }
	float GetSpringFrequencyHz() const { return m_frequencyHz; }
	void SetSpringDampingRatio(float ratio) { m_dampingRatio = ratio; }
	float GetSpringDampingRatio() const { return m_dampingRatio; }
	float GetSpringImpulse() const { return m_springImpulse; }
	void Dump() override;

	explicit b2WheelJoint(const b2WheelJointDef* def);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData& data) override;

	float m_frequencyHz;
	float m_dampingRatio;

	b2Vec2 m_localAnchorA;
	b2Vec2 m_localAnchorB;
	b2Vec2 m_localXAxisA;
	b2Vec2 m_localYAxisA;

	// Accumulated over the iterations of a step and kept for warm starting the next one.
	float m_impulse;
	float m_motorImpulse;
	float m_springImpulse;

	float m_maxMotorTorque;
	float m_motorSpeed;
	bool m_enableMotor;

	// From here on, values are rebuilt by InitVelocityConstraints and are meaningful only during
	// the solve that follows it.
	int32 m_indexA;
	int32 m_indexB;
	b2Vec2 m_localCenterA;
	b2Vec2 m_localCenterB;
	float m_invMassA;
	float m_invMassB;
	float m_invIA;
	float m_invIB;

	b2Vec2 m_ax, m_ay;
	// Lever arms of the spring axis and the line normal about each body's centre of mass.
	float m_sAx, m_sBx;
	float m_sAy, m_sBy;

	// Effective masses, already inverted; zero disables the matching row.
	float m_mass;
	float m_motorMass;
	float m_springMass;

	// Spring softness: the bias pulls towards zero stretch, and gamma makes the row compliant.
	float m_bias;
	float m_gamma;
};
