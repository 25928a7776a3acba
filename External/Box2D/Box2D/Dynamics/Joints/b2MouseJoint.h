// Mouse joint: a soft spring pulling a point of body B towards a world target.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

struct b2MouseJointDef : public b2JointDef
{
	b2MouseJointDef()
	{
		type = e_mouseJoint;
		target.Set(0.0f, 0.0f);
		maxForce = 0.0f;
		frequencyHz = 5.0f;
		dampingRatio = 0.7f;
	}

	b2Vec2 target;  // world
	float maxForce;
	float frequencyHz;
	float dampingRatio;
};

class b2MouseJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override { return m_targetA; }
	b2Vec2 GetAnchorB() const override;
	b2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * m_impulse; }
	float GetReactionTorque(float inv_dt) const override { return inv_dt * 0.0f; }
	void SetTarget(const b2Vec2& target);
	const b2Vec2& GetTarget() const { return m_targetA; }
	void SetMaxForce(float force) { m_maxForce = force; }
	float GetMaxForce() const { return m_maxForce; }
	void SetFrequency(float hz) { m_frequencyHz = hz; }
	float GetFrequency() const { return m_frequencyHz; }
	void SetDampingRatio(float ratio) { m_dampingRatio = ratio; }
	float GetDampingRatio() const { return m_dampingRatio; }
	void Dump() override;
	void ShiftOrigin(const b2Vec2& newOrigin) override { m_targetA -= newOrigin; }

	explicit b2MouseJoint(const b2MouseJointDef* def);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData&) override { return true; }

	b2Vec2 m_localAnchorB;
	b2Vec2 m_targetA;
	float m_frequencyHz;
	float m_dampingRatio;
	float m_beta;

	b2Vec2 m_impulse;
	float m_maxForce;
	float m_gamma;

	int32 m_indexA;
	int32 m_indexB;
	b2Vec2 m_rB;
	b2Vec2 m_localCenterB;
	float m_invMassB;
	float m_invIB;
	b2Mat22 m_mass;
	b2Vec2 m_C;
};
