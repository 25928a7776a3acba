// Motor joint: drives body B towards an offset from body A with limited force and torque.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

struct b2MotorJointDef : public b2JointDef
{
	b2MotorJointDef()
	{
		type = e_motorJoint;
		linearOffset.SetZero();
		angularOffset = 0.0f;
		maxForce = 1.0f;
		maxTorque = 1.0f;
		correctionFactor = 0.3f;
	}

	// Offsets from the bodies' current placement.
	void Initialize(b2Body* bodyA, b2Body* bodyB);

	b2Vec2 linearOffset;  // body A's frame
	float angularOffset;
	float maxForce;
	float maxTorque;
	float correctionFactor;
};

class b2MotorJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override;
	b2Vec2 GetAnchorB() const override;
	b2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * m_linearImpulse; }
	float GetReactionTorque(float inv_dt) const override { return inv_dt * m_angularImpulse; }
	void SetLinearOffset(const b2Vec2& linearOffset);
	const b2Vec2& GetLinearOffset() const { return m_linearOffset; }
	void SetAngularOffset(float angularOffset);
	float GetAngularOffset() const { return m_angularOffset; }
	void SetMaxForce(float force) { m_maxForce = force; }
	float GetMaxForce() const { return m_maxForce; }
	void SetMaxTorque(float torque) { m_maxTorque = torque; }
	float GetMaxTorque() const { return m_maxTorque; }
	void SetCorrectionFactor(float factor) { m_correctionFactor = factor; }
	float GetCorrectionFactor() const { return m_correctionFactor; }
	void Dump() override;

	explicit b2MotorJoint(const b2MotorJointDef* def);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData&) override { return true; }

	b2Vec2 m_linearOffset;
	float m_angularOffset;
	b2Vec2 m_linearImpulse;
	float m_angularImpulse;
	float m_maxForce;
	float m_maxTorque;
	float m_correctionFactor;

	int32 m_indexA;
	int32 m_indexB;
	b2Vec2 m_rA;
	b2Vec2 m_rB;
	b2Vec2 m_localCenterA;
	b2Vec2 m_localCenterB;
	b2Vec2 m_linearError;
	float m_angularError;
	float m_invMassA;
	float m_invMassB;
	float m_invIA;
	float m_invIB;
	b2Mat22 m_linearMass;
	float m_angularMass;
};
