// Prismatic joint: translation along one axis with the relative angle locked, a translation limit and a motor.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

// Declares the settings and the joint class for a slider between two bodies. The definition starts
// with limit and motor off, is filled in by the caller or from a world anchor and axis, and then
// feeds the constructor. The joint keeps its anchors and axis in body-local form and gathers
// impulses, which the reaction getters turn into forces by multiplying with the inverse time step.
struct b2PrismaticJointDef : public b2JointDef
{
	b2PrismaticJointDef()
	{
		type = e_prismaticJoint;
		localAnchorA.SetZero();
		localAnchorB.SetZero();
		localAxisA.Set(1.0f, 0.0f);
		referenceAngle = 0.0f;
		enableLimit = false;
		// Both ends start at zero, so switching the limit on without setting a range allows no
		// travel.
		lowerTranslation = 0.0f;
		upperTranslation = 0.0f;
		enableMotor = false;
		maxMotorForce = 0.0f;
		motorSpeed = 0.0f;
	}

	// Anchor and axis in world coordinates.
	void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor, const b2Vec2& axis);

	b2Vec2 localAnchorA;
	b2Vec2 localAnchorB;
	b2Vec2 localAxisA;
	float referenceAngle;
	bool enableLimit;
	float lowerTranslation;
	float upperTranslation;
	bool enableMotor;
	float maxMotorForce;
	float motorSpeed;
};

class b2PrismaticJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override;
	b2Vec2 GetAnchorB() const override;
	b2Vec2 GetReactionForce(float inv_dt) const override
	{
		// The sideways impulse acts along m_perp, while motor and limit share m_axis and are
		// summed. With inv_dt 60, m_impulse.x 0.1, m_impulse.z 0.2 and m_motorImpulse 0.3 the
		// result is 6 * m_perp + 30 * m_axis.
		return inv_dt * (m_impulse.x * m_perp + (m_motorImpulse + m_impulse.z) * m_axis);
	}
	float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse.y; }
	// Hands out a reference into the joint, so it must not be used after the joint is gone.
	const b2Vec2& GetLocalAnchorA() const { return m_localAnchorA; }
	const b2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
	const b2Vec2& GetLocalAxisA() const { return m_localXAxisA; }
	float GetReferenceAngle() const { return m_referenceAngle; }
	float GetJointTranslation() const;
	float GetJointSpeed() const;
	bool IsLimitEnabled() const { return m_enableLimit; }
	void EnableLimit(bool flag);
	float GetLowerLimit() const { return m_lowerTranslation; }
	float GetUpperLimit() const { return m_upperTranslation; }
	void SetLimits(float lower, float upper);
	bool IsMotorEnabled() const { return m_enableMotor; }
	void EnableMotor(bool flag);
	void SetMotorSpeed(float speed);
	float GetMotorSpeed() const { return m_motorSpeed; }
	void SetMaxMotorForce(float force);
	float GetMaxMotorForce() const { return m_maxMotorForce; }
	float GetMotorForce(float inv_dt) const { return inv_dt * m_motorImpulse; }
	float GetMotorImpulse() const { return m_motorImpulse; }
	b2LimitState GetLimitState() const { return m_limitState; }
	void Dump() override;

	explicit b2PrismaticJoint(const b2PrismaticJointDef* def);

protected:
	// b2GearJoint may read the protected state directly, so a change to these members can reach
	// that class too.
	friend class b2GearJoint;

	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData& data) override;

	b2Vec2 m_localAnchorA;
	b2Vec2 m_localAnchorB;
	b2Vec2 m_localXAxisA;
	b2Vec2 m_localYAxisA;
	float m_referenceAngle;
	// x is the impulse across the axis, y the angular one and z the limit part along the axis; the
	// motor part is kept apart in m_motorImpulse.
	b2Vec3 m_impulse;
	float m_motorImpulse;
	float m_lowerTranslation;
	float m_upperTranslation;
	float m_maxMotorForce;
	float m_motorSpeed;
	bool m_enableLimit;
	bool m_enableMotor;
	b2LimitState m_limitState;

	int32 m_indexA;
	int32 m_indexB;
	b2Vec2 m_localCenterA;
	b2Vec2 m_localCenterB;
	float m_invMassA;
	float m_invMassB;
	float m_invIA;
	float m_invIB;
	b2Vec2 m_axis, m_perp;
	float m_s1, m_s2;
	float m_a1, m_a2;
	b2Mat33 m_K;
	float m_motorMass;
};
