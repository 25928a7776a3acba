// Gear joint: couples two revolute or prismatic joints so coordinate A + ratio × coordinate B stays constant.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

struct b2GearJointDef : public b2JointDef
{
	b2GearJointDef()
	{
		type = e_gearJoint;
		joint1 = nullptr;
		joint2 = nullptr;
		ratio = 1.0f;
	}

	b2Joint* joint1;  // revolute or prismatic
	b2Joint* joint2;  // revolute or prismatic
	float ratio;
};

class b2GearJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override;
	b2Vec2 GetAnchorB() const override;
	b2Vec2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_JvBD; }
	float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse * m_JwB; }
	b2Joint* GetJoint1() { return m_joint1; }
	b2Joint* GetJoint2() { return m_joint2; }
	void SetRatio(float ratio) { m_ratio = ratio; }
	float GetRatio() const { return m_ratio; }
	void Dump() override;

	explicit b2GearJoint(const b2GearJointDef* data);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData& data) override;

	b2Joint* m_joint1;
	b2Joint* m_joint2;

	b2JointType m_typeA;
	b2JointType m_typeB;

	// Body A is joint1's body B, body C joint1's body A; body B is joint2's body B, body D joint2's body A.
	b2Body* m_bodyC;
	b2Body* m_bodyD;

	b2Vec2 m_localAnchorA;
	b2Vec2 m_localAnchorB;
	b2Vec2 m_localAnchorC;
	b2Vec2 m_localAnchorD;

	b2Vec2 m_localAxisC;
	b2Vec2 m_localAxisD;

	float m_referenceAngleA;
	float m_referenceAngleB;

	float m_constant;
	float m_ratio;
	float m_impulse;

	int32 m_indexA, m_indexB, m_indexC, m_indexD;
	b2Vec2 m_lcA, m_lcB, m_lcC, m_lcD;
	float m_mA, m_mB, m_mC, m_mD;
	float m_iA, m_iB, m_iC, m_iD;
	b2Vec2 m_JvAC, m_JvBD;
	float m_JwA, m_JwB, m_JwC, m_JwD;
	float m_mass;
};
