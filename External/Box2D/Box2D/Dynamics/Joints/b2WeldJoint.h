// Weld joint: glues two bodies, rigidly or with a soft angle.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

// Describes and declares a joint that fixes both the relative position and the relative angle of
// two bodies. The definition gives local anchors, a reference angle and the spring settings for
// the angle. The joint stores them and gathers one three-part impulse, from which the reaction
// getters compute force and torque.
struct b2WeldJointDef : public b2JointDef
{
	b2WeldJointDef()
	{
		type = e_weldJoint;
		localAnchorA.Set(0.0f, 0.0f);
		localAnchorB.Set(0.0f, 0.0f);
		referenceAngle = 0.0f;
		// Zero frequency selects the rigid weld; a positive one makes the angle behave like a
		// damped spring.
		frequencyHz = 0.0f;
		dampingRatio = 0.0f;
	}

	void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor);

	b2Vec2 localAnchorA;
	b2Vec2 localAnchorB;
	float referenceAngle;
	float frequencyHz;
	float dampingRatio;
};

class b2WeldJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override;
	b2Vec2 GetAnchorB() const override;
	// With inv_dt 60 and an impulse of (0.1, 0.2) the force is (6, 12).
	b2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * b2Vec2(m_impulse.x, m_impulse.y); }
	float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse.z; }
	float GetReferenceAngle() const { return m_referenceAngle; }
	// Stores the value only and leaves the accumulated impulse as it is.
	void SetFrequency(float hz) { m_frequencyHz = hz; }
	float GetFrequency() const { return m_frequencyHz; }
	void SetDampingRatio(float ratio) { m_dampingRatio = ratio; }
	float GetDampingRatio() const { return m_dampingRatio; }
	void Dump() override;

	explicit b2WeldJoint(const b2WeldJointDef* def);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData& data) override;

	float m_frequencyHz;
	float m_dampingRatio;
	float m_bias;

	b2Vec2 m_localAnchorA;
	b2Vec2 m_localAnchorB;
	float m_referenceAngle;
	float m_gamma;
	// x and y belong to the anchor point, z to the angle.
	b2Vec3 m_impulse;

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
	b2Mat33 m_mass;
};
