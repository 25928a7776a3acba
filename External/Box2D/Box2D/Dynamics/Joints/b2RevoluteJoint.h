// Revolute joint: a shared anchor point, with an angle limit and a motor.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

// Describes and declares a hinge between two bodies. The definition holds body-local anchors, a
// reference angle and motor and limit settings, both switched off at first. The constructor copies
// these into the joint, whose solver methods share the accumulated impulses and the per-step cache
// below. The getters report settings directly and derive forces from the impulses.
struct b2RevoluteJointDef : public b2JointDef
{
	b2RevoluteJointDef()
	{
		type = e_revoluteJoint;
		localAnchorA.Set(0.0f, 0.0f);
		localAnchorB.Set(0.0f, 0.0f);
		referenceAngle = 0.0f;
		lowerAngle = 0.0f;
		upperAngle = 0.0f;
		maxMotorTorque = 0.0f;
		motorSpeed = 0.0f;
		enableLimit = false;
		enableMotor = false;
	}

	// Anchor in world coordinates; the reference angle is the current relative angle.
	void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor);

	b2Vec2 localAnchorA;
	b2Vec2 localAnchorB;
	// Angle of B minus angle of A that counts as zero; the limits are measured from it. If B is at
	// 1.5 and A at 0.5 when the joint is set up, a later difference of 1.2 reads as a joint angle
	// of 0.2.
	float referenceAngle;
	bool enableLimit;
	float lowerAngle;
	float upperAngle;
	bool enableMotor;
	float motorSpeed;
	// Zero by default, which gives the motor no impulse to work with even when it is enabled.
	float maxMotorTorque;
};

class b2RevoluteJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override;
	b2Vec2 GetAnchorB() const override;
	b2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * b2Vec2(m_impulse.x, m_impulse.y); }
	// Covers the limit only; the motor's share comes from GetMotorTorque.
	float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse.z; }
	const b2Vec2& GetLocalAnchorA() const { return m_localAnchorA; }
	const b2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
	float GetReferenceAngle() const { return m_referenceAngle; }
	float GetJointAngle() const;
	float GetJointSpeed() const;
	bool IsLimitEnabled() const { return m_enableLimit; }
	void EnableLimit(bool flag);
	float GetLowerLimit() const { return m_lowerAngle; }
	float GetUpperLimit() const { return m_upperAngle; }
	void SetLimits(float lower, float upper);
	bool IsMotorEnabled() const { return m_enableMotor; }
	void EnableMotor(bool flag);
	void SetMotorSpeed(float speed);
	float GetMotorSpeed() const { return m_motorSpeed; }
	void SetMaxMotorTorque(float torque);
	float GetMaxMotorTorque() const { return m_maxMotorTorque; }
	float GetMotorTorque(float inv_dt) const { return inv_dt * m_motorImpulse; }
	float GetMotorImpulse() const { return m_motorImpulse; }
	b2LimitState GetLimitState() const { return m_limitState; }
	void Dump() override;

	explicit b2RevoluteJoint(const b2RevoluteJointDef* def);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData& data) override;

	b2Vec2 m_localAnchorA;
	b2Vec2 m_localAnchorB;
	// x and y hold the anchor in place, z is the limit impulse. They persist between steps for
	// warm starting.
	b2Vec3 m_impulse;
	float m_motorImpulse;

	bool m_enableMotor;
	float m_maxMotorTorque;
	float m_motorSpeed;

	bool m_enableLimit;
	float m_referenceAngle;
	float m_lowerAngle;
	float m_upperAngle;

	// From here on the values are refreshed by InitVelocityConstraints and mean nothing before it
	// has run in a step.
	int32 m_indexA;
	int32 m_indexB;
	b2Vec2 m_rA;
	b2Vec2 m_rB;
	b2Vec2 m_localCenterA;
	b2Vec2 m_localCenterB;
	float m_invMassA;
	float m_invMassB;
	float m_invIA;
	float m_invIB;
	b2Mat33 m_mass;  // effective mass of the point and angle constraints
	// Already inverted, unlike m_mass, which is solved against on each pass.
	float m_motorMass;
	// Kept from one step to the next, because a change of state decides whether the limit impulse
	// is cleared.
	b2LimitState m_limitState;
};
